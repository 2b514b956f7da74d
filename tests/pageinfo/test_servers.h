// Servers for the HEAD client's tests, all on loopback ports chosen at run time:
// nginx and tinyproxy from the system as child processes of the test, and small
// scripted servers on threads of the test for the hostile cases.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_listener.h"

namespace testnet {

// The full path of an installed program (PATH, /usr/sbin, /sbin), or "" when it is
// not installed.
std::string FindProgram(const std::string& name);

// Runs a program and waits for it; its exit status (-1 when it could not start).
int RunProgram(const std::vector<std::string>& argv, const std::string& logPath);

// A child process that is stopped (SIGTERM, then SIGKILL) and reaped at the end.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool Start(const std::vector<std::string>& argv, const std::string& logPath);
  bool Running();
  // Waits up to `seconds` for the child to end by itself and gives its wait status
  // (as waitpid does); false when it did not end in time (it is stopped then).
  bool WaitForExit(double seconds, int* status);
  void Stop();

 private:
  pid_t pid_ = -1;
};

// A test CA and a certificate for "localhost" (no IP address) signed by it.
struct TestCertificates {
  std::string caFile, certFile, keyFile;
};
// Makes them in dir with the openssl program; false (and a message in *error) when
// that fails.
bool MakeTestCertificates(const std::string& dir, TestCertificates* out, std::string* error);

// nginx with a plain and a TLS server on loopback. Its root holds page.html
// (Last-Modified fixed at Sun, 06 Nov 1994 08:49:37 GMT), redirects and a loop.
class Nginx {
 public:
  // Starts nginx under dir; on failure error() tells why.
  Nginx(const std::string& dir, const TestCertificates& certificates);
  ~Nginx();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  int tlsPort() const { return tlsPort_; }
  // The requests nginx has logged: "request line|Host|User-Agent" each.
  std::vector<std::string> Requests() const;
  // Waits until the log holds line at least `times` times (nginx logs a request
  // after answering it).
  bool WaitForRequest(const std::string& line, int times = 1) const;

 private:
  std::string dir_, error_;
  int port_ = 0, tlsPort_ = 0;
  ChildProcess process_;
};

// tinyproxy on loopback, logging every request it forwards.
class Tinyproxy {
 public:
  explicit Tinyproxy(const std::string& dir);
  ~Tinyproxy();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int port() const { return port_; }
  std::string Log() const;

 private:
  std::string dir_, error_;
  int port_ = 0;
  ChildProcess process_;
};

// A server on a thread of the test: each accepted connection is handed to the
// script with the request bytes read up to the first empty line. The script may
// write and return; the connection is closed after it. Stop() (or the destructor)
// wakes a script waiting in HoldUntilPeerCloses and ends the thread.
class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedServer& server, int fd, const std::string& request)>;
  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  int port() const { return listener_.port(); }
  void Stop();

  // Writes all bytes; false when the peer has gone.
  bool Write(int fd, const std::string& bytes);
  // Waits until the peer closes the connection (true) or the server stops (false).
  bool HoldUntilPeerCloses(int fd);

  int accepted() const { return accepted_.load(); }
  // Connections whose peer closed them while the script held them.
  int closedByPeer() const { return closedByPeer_.load(); }
  std::vector<std::string> requests() const;

 private:
  void Serve();

  Script script_;
  testenv::LoopbackListener listener_;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<int> accepted_{0};
  std::atomic<int> closedByPeer_{0};
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

// Scripts: answer every request with the same bytes; hold every connection until
// the peer closes it.
ScriptedServer::Script Answer(std::string response);
ScriptedServer::Script NeverAnswer();

// The number of open file descriptors of this process.
int OpenDescriptorCount();

}  // namespace testnet
