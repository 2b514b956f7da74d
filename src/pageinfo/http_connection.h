// One connection of the HEAD client: a socket, TLS on it for https addresses, and
// a receive buffer from which header lines are taken byte by byte. It closes its
// socket when the last thread that holds it lets go, also when a killed thread
// unwinds.
#pragma once

#include <cstddef>

#include "pmtypes.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// Environment variable naming a PEM file whose certificates replace the system's
// trust anchors for https (the system's store is used when it is not set).
constexpr const char* kTrustAnchorsVariable = "LUMIVANE_CA_FILE";

// Frees the calling thread's state in the TLS library (error queue, random
// generators) when it goes out of scope; the library would free it only after the
// thread has been reported ended. A thread that may speak TLS declares one first
// in its procedure, so that it is released last, after the thread's connections
// have gone, also when the thread is killed.
class ThreadTlsState {
 public:
  ThreadTlsState() = default;
  ~ThreadTlsState();
  ThreadTlsState(const ThreadTlsState&) = delete;
  ThreadTlsState& operator=(const ThreadTlsState&) = delete;
};

class HttpConnection {
 public:
  explicit HttpConnection(int socket);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  int socket() const { return socket_; }

  // Speaks TLS from now on: handshake, then the server's certificate chain is
  // checked against the trust anchors and its name against host. 1 or 0.
  int StartTls(const char* host, ULONG timeoutMs);
  // Sends all bytes; 1 or 0. A TLS connection waits at most timeoutMs each time
  // the socket is not ready.
  int Send(const char* data, size_t length, ULONG timeoutMs);
  // The next received byte; 0 when the peer has closed or the receive failed.
  int ReceiveByte(char* byte, ULONG timeoutMs);

 private:
  int Fill(ULONG timeoutMs);
  // Waits until the socket can be read (forWrite false) or written.
  int WaitSocket(bool forWrite, ULONG timeoutMs);

  int socket_;
  SSL_CTX* context_ = nullptr;
  SSL* tls_ = nullptr;
  char buffer_[4096];
  size_t next_ = 0;
  size_t end_ = 0;
};
