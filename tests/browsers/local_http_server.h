// A small HTTP server on 127.0.0.1 for the browser tests: canned answers by path,
// and a path that sends half a page and then stalls until the server stops. Each
// connection is served on a thread of its own: a real browser opens connections
// ahead of its requests and may leave them idle.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testenv {

class LocalHttpServer {
 public:
  LocalHttpServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 16);
    thread_ = std::thread([this] { Run(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    thread_.join();
    close(fd_);
    // Connections still waiting for a request, or stalled, end here; each
    // descriptor is closed only after its thread, so none is reused under it.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (int c : clients_) shutdown(c, SHUT_RDWR);
    }
    for (std::thread& t : workers_) t.join();
    for (int c : clients_) close(c);
  }
  // Answers `path` with a whole response (status line, headers and body).
  void Route(const std::string& path, const std::string& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = response;
  }
  // Answers `path` with these bytes and then keeps the connection open, silent.
  void Stall(const std::string& path, const std::string& first) {
    std::lock_guard<std::mutex> lock(mutex_);
    stalls_[path] = first;
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_; }
  // The requests that asked for `path`.
  int requests(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    return perPath_.count(path) ? perPath_[path] : 0;
  }

  static std::string Html(const std::string& body, const char* status = "200 OK") {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      clients_.push_back(c);
      workers_.emplace_back([this, c] { Serve(c); });
    }
  }
  void Serve(int c) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(c, buf, sizeof(buf), 0);
      if (n <= 0) return;
      request.append(buf, static_cast<size_t>(n));
    }
    ++requests_;
    size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    std::string path = sp1 == std::string::npos || sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string answer;
    bool stall = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++perPath_[path];
      if (stalls_.count(path)) {
        answer = stalls_[path];
        stall = true;
      } else if (routes_.count(path)) {
        answer = routes_[path];
      } else {
        answer = Html("<title>Not Found</title>nothing here", "404 Not Found");
      }
    }
    send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
    // The answer ends with the connection; a stalled one stays open, silent.
    if (!stall) shutdown(c, SHUT_RDWR);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::string> routes_, stalls_;
  std::vector<int> clients_;
  std::vector<std::thread> workers_;
  std::map<std::string, int> perPath_;
};

}  // namespace testenv
