#include "test_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "eventually.h"
#include "loopback_listener.h"
#include "test_env.h"

namespace testnet {
namespace {

// Starts argv[0] with stdin from /dev/null and stdout and stderr appended to
// logPath; the child's pid, or -1. The child is killed when the test process ends,
// also when the test crashes before it could stop its servers.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // In the child only calls that are safe after fork, up to exec.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
  execv(args[0], args.data());
  _exit(127);
}

// A loopback port that was free a moment ago.
int FreePort() { return testenv::LoopbackListener().port(); }

bool Accepts(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return ok;
}

// Starts a server on fresh ports until one run stays up and accepts on all of
// them (another test may take a port between the check and the start).
bool StartListening(ChildProcess& process, const std::function<std::vector<std::string>(const std::vector<int>&)>& argvFor,
                    int portCount, const std::string& logPath, std::vector<int>* ports) {
  for (int round = 0; round < 5; ++round) {
    ports->clear();
    for (int i = 0; i < portCount; ++i) ports->push_back(FreePort());
    if (!process.Start(argvFor(*ports), logPath)) return false;
    const bool up = testenv::Eventually([&] {
      if (!process.Running()) return true;
      for (int port : *ports)
        if (!Accepts(port)) return false;
      return true;
    });
    if (up && process.Running()) return true;
    process.Stop();
  }
  return false;
}

std::string Missing(const std::string& program) {
  return program + " is not installed; scripts/install-deps installs it (scripts/packages.txt)";
}

}  // namespace

std::string FindProgram(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin:/usr/bin:/bin";
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const std::string& logPath) {
  Stop();
  pid_ = Spawn(argv, logPath);
  return pid_ > 0;
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

bool ChildProcess::WaitForExit(double seconds, int* status) {
  if (pid_ <= 0) return false;
  const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  if (!testenv::Eventually([&] { return waitpid(pid_, status, WNOHANG) == pid_; }, timeout)) {
    Stop();
    return false;
  }
  pid_ = -1;
  return true;
}

void ChildProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status;
  const bool ended = testenv::Eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(10));
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

int RunProgram(const std::vector<std::string>& argv, const std::string& logPath) {
  const pid_t pid = Spawn(argv, logPath);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MakeTestCertificates(const std::string& dir, TestCertificates* out, std::string* error) {
  const std::string openssl = FindProgram("openssl");
  if (openssl.empty()) {
    *error = Missing("openssl");
    return false;
  }
  out->caFile = dir + "/ca.pem";
  out->certFile = dir + "/server.pem";
  out->keyFile = dir + "/server.key";
  const std::string log = dir + "/openssl.log";
  testenv::WriteFile(dir + "/server.ext",
                     "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  const std::vector<std::vector<std::string>> steps = {
      {openssl, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       dir + "/ca.key", "-out", out->caFile, "-days", "2", "-subj", "/CN=Lumivane Test CA", "-addext",
       "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
      {openssl, "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
       out->keyFile, "-out", dir + "/server.csr", "-subj", "/CN=localhost"},
      {openssl, "x509", "-req", "-in", dir + "/server.csr", "-CA", out->caFile, "-CAkey", dir + "/ca.key",
       "-CAcreateserial", "-out", out->certFile, "-days", "2", "-extfile", dir + "/server.ext"},
  };
  for (const auto& step : steps) {
    if (RunProgram(step, log) != 0) {
      *error = "openssl failed: " + testenv::ReadFile(log);
      return false;
    }
  }
  return true;
}

Nginx::Nginx(const std::string& dir, const TestCertificates& certificates) : dir_(dir + "/nginx") {
  const std::string nginx = FindProgram("nginx");
  if (nginx.empty()) {
    error_ = Missing("nginx");
    return;
  }
  std::filesystem::create_directories(dir_ + "/www");
  std::filesystem::create_directories(dir_ + "/tmp");
  const std::string page = dir_ + "/www/page.html";
  testenv::WriteFile(page, "<html><title>Page</title></html>\n");
  utimbuf times{784111777, 784111777};  // Sun, 06 Nov 1994 08:49:37 GMT
  utime(page.c_str(), &times);
  std::filesystem::copy_file(page, dir_ + "/www/index.html");
  utime((dir_ + "/www/index.html").c_str(), &times);
  testenv::WriteFile(dir_ + "/www/today.html", "<html><title>Today</title></html>\n");

  auto argvFor = [&](const std::vector<int>& ports) {
    const std::string port = std::to_string(ports[0]);
    const std::string tlsPort = std::to_string(ports[1]);
    std::ostringstream conf;
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << dir_ << "/nginx.pid;\nerror_log " << dir_ << "/error.log;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n"
         << "  log_format probe '$request|$http_host|$http_user_agent';\n"
         << "  access_log " << dir_ << "/access.log probe;\n"
         << "  client_body_temp_path " << dir_ << "/tmp/body;\n"
         << "  proxy_temp_path " << dir_ << "/tmp/proxy;\n"
         << "  fastcgi_temp_path " << dir_ << "/tmp/fastcgi;\n"
         << "  uwsgi_temp_path " << dir_ << "/tmp/uwsgi;\n"
         << "  scgi_temp_path " << dir_ << "/tmp/scgi;\n"
         << "  server {\n"
         << "    listen 127.0.0.1:" << port << ";\n"
         << "    listen 127.0.0.1:" << tlsPort << " ssl;\n"
         << "    ssl_certificate " << certificates.certFile << ";\n"
         << "    ssl_certificate_key " << certificates.keyFile << ";\n"
         << "    server_name localhost;\n"
         << "    root " << dir_ << "/www;\n"
         << "    location = /absolute { return 302 http://localhost:" << port << "/page.html; }\n"
         << "    location = /moved { return 301 http://localhost:" << port << "/page.html; }\n"
         << "    location = /relative { absolute_redirect off; return 302 /page.html; }\n"
         << "    location = /tls-relative { absolute_redirect off; return 302 /page.html; }\n"
         << "    location = /twice { absolute_redirect off; return 302 /absolute; }\n"
         << "  }\n"
         << "}\n";
    testenv::WriteFile(dir_ + "/nginx.conf", conf.str());
    return std::vector<std::string>{nginx, "-p", dir_, "-c", dir_ + "/nginx.conf", "-e", dir_ + "/error.log"};
  };
  std::vector<int> ports;
  if (!StartListening(process_, argvFor, 2, dir_ + "/stdout.log", &ports)) {
    error_ = "nginx did not start: " + testenv::ReadFile(dir_ + "/error.log") + testenv::ReadFile(dir_ + "/stdout.log");
    return;
  }
  port_ = ports[0];
  tlsPort_ = ports[1];
}

Nginx::~Nginx() { process_.Stop(); }

std::vector<std::string> Nginx::Requests() const {
  std::vector<std::string> lines;
  std::istringstream log(testenv::ReadFile(dir_ + "/access.log"));
  std::string line;
  while (std::getline(log, line)) lines.push_back(line);
  return lines;
}

bool Nginx::WaitForRequest(const std::string& line, int times) const {
  return testenv::Eventually([&] {
    const std::vector<std::string> lines = Requests();
    return std::count(lines.begin(), lines.end(), line) >= times;
  });
}

Tinyproxy::Tinyproxy(const std::string& dir) : dir_(dir + "/tinyproxy") {
  const std::string tinyproxy = FindProgram("tinyproxy");
  if (tinyproxy.empty()) {
    error_ = Missing("tinyproxy");
    return;
  }
  std::filesystem::create_directories(dir_);
  auto argvFor = [&](const std::vector<int>& ports) {
    std::ostringstream conf;
    conf << "Port " << ports[0] << "\nListen 127.0.0.1\nTimeout 30\n"
         << "LogFile \"" << dir_ << "/tinyproxy.log\"\nLogLevel Info\n"
         << "PidFile \"" << dir_ << "/tinyproxy.pid\"\nMaxClients 16\nAllow 127.0.0.1\n"
         << "ViaProxyName \"testproxy\"\n";
    testenv::WriteFile(dir_ + "/tinyproxy.conf", conf.str());
    return std::vector<std::string>{tinyproxy, "-d", "-c", dir_ + "/tinyproxy.conf"};
  };
  std::vector<int> ports;
  if (!StartListening(process_, argvFor, 1, dir_ + "/stdout.log", &ports)) {
    error_ = "tinyproxy did not start: " + testenv::ReadFile(dir_ + "/stdout.log") + Log();
    return;
  }
  port_ = ports[0];
}

Tinyproxy::~Tinyproxy() { process_.Stop(); }

std::string Tinyproxy::Log() const { return testenv::ReadFile(dir_ + "/tinyproxy.log"); }

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
  if (pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
  Stop();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void ScriptedServer::Stop() {
  if (stopping_.exchange(true)) return;
  const char byte = 1;
  if (::write(wake_[1], &byte, 1) < 0) {
  }
  if (thread_.joinable()) thread_.join();
}

bool ScriptedServer::Write(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

bool ScriptedServer::HoldUntilPeerCloses(int fd) {
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return false;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      closedByPeer_++;
      return true;
    }
  }
}

std::vector<std::string> ScriptedServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void ScriptedServer::Serve() {
  while (!stopping_) {
    pollfd fds[2] = {{listener_.fd(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    const int fd = listener_.Accept();
    if (fd < 0) continue;
    accepted_++;
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd in[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(in, 2, 100) <= 0) continue;
      if (in[1].revents) break;
      char buffer[4096];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
    }
    if (!stopping_) script_(*this, fd, request);
    ::close(fd);
  }
}

ScriptedServer::Script Answer(std::string response) {
  return [response](ScriptedServer& server, int fd, const std::string&) { server.Write(fd, response); };
}

ScriptedServer::Script NeverAnswer() {
  return [](ScriptedServer& server, int fd, const std::string&) { server.HoldUntilPeerCloses(fd); };
}

int OpenDescriptorCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

}  // namespace testnet
