// One HEAD exchange on loopback against a server thread of this program: the
// client's own cost (two threads per attempt, connect, send, header parsing), and
// the reading of a header block with a 1 MB line.
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "http_head.h"
#include "loopback_listener.h"

namespace {

// Answers every connection with the same bytes after reading the request.
class AnsweringServer {
 public:
  explicit AnsweringServer(std::string response) : response_(std::move(response)), listener_(64) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~AnsweringServer() {
    stop_ = true;
    ::shutdown(listener_.fd(), SHUT_RDWR);
    thread_.join();
  }
  int port() const { return listener_.port(); }

 private:
  void Serve() {
    while (!stop_) {
      const int fd = listener_.Accept();
      if (fd < 0) continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      size_t sent = 0;
      while (sent < response_.size()) {
        const ssize_t n = ::send(fd, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(fd);
    }
  }
  std::string response_;
  testenv::LoopbackListener listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void Run(benchmark::State& state, const std::string& response) {
  AnsweringServer server(response);
  for (auto _ : state) {
    HeadRequest request{};
    std::snprintf(request.url, sizeof request.url, "http://127.0.0.1:%d/page.html", server.port());
    if (HttpHead(&request) != 1) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(request.lastModified);
  }
}

void BM_HeadExchange(benchmark::State& state) {
  Run(state, "HTTP/1.0 200 OK\r\nServer: bench\r\nLast-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n");
}
BENCHMARK(BM_HeadExchange)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_HeadExchangeWithOneMegabyteLine(benchmark::State& state) {
  Run(state, "HTTP/1.0 200 OK\r\nX-Big: " + std::string(1 << 20, 'b') + "\r\n\r\n");
  state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_HeadExchangeWithOneMegabyteLine)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
