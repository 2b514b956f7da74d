// A listening socket on 127.0.0.1 at a port the system chose, for the servers that
// tests and benchmarks run on threads of their own.
#pragma once

namespace testenv {

class LoopbackListener {
 public:
  // backlog: connections the kernel keeps waiting for accept. fd() is -1 (and
  // port() 0) when the socket could not be opened.
  explicit LoopbackListener(int backlog = 16);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int fd() const { return fd_; }
  int port() const { return port_; }
  // The next connection (close-on-exec), or -1.
  int Accept();
  // Closes the socket now: later connects to the port are refused.
  void Close();

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace testenv
