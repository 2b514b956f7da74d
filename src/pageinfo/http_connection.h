// One connection of the HEAD client, carried by libcurl: name lookup, connect, the
// proxy's CONNECT tunnel and TLS with the server's certificate checked. The request
// and the response then pass through it as plain bytes, so what goes on the wire is
// ours byte for byte. It runs on the calling thread and every wait happens in the
// layer (pmnet::select), where DosKillThread ends it: a stopped request ends at
// once, and its connection closes as the thread unwinds.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "http_address.h"
#include "pmtypes.h"

typedef void CURL;
typedef void CURLM;
struct CurlLibrary;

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

// Where a connection goes.
struct ConnectPlan {
  // The server, or the proxy that a plain request goes through.
  char host[kHostValueLength + 1];
  int port;  // 0: no valid port, the connect fails
  // https: TLS with host's certificate checked.
  bool tls;
  // https through the proxy: a CONNECT tunnel to host:port from this proxy.
  bool tunnel;
  char proxyHost[kHostValueLength + 1];
  int proxyPort;
};

// A time-out kept across several waits: each wait of the layer is given what is
// left of it. Scaled by PM_TIME_SCALE, as the layer's waits are.
class WaitDeadline {
 public:
  explicit WaitDeadline(ULONG timeoutMs);
  // Milliseconds left as the layer counts them; 0 once the deadline has passed.
  long Left() const;
  // Real milliseconds as the layer counts them.
  long LayerMs(double realMs) const;

 private:
  double scale_;
  std::chrono::steady_clock::time_point end_;
};

class HttpConnection {
 public:
  // Connects as the plan says within timeoutMs; null when the lookup, the
  // connect, the tunnel or the TLS handshake fails or takes longer.
  static std::unique_ptr<HttpConnection> Open(const ConnectPlan& plan, ULONG timeoutMs);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  int socket() const { return socket_; }

  // Sends all bytes before the deadline; 1 or 0.
  int Send(const char* data, size_t length, const WaitDeadline& deadline);
  // Receives up to size bytes: their number, or 0 when the peer has closed, the
  // receive failed or nothing came before the deadline.
  size_t Receive(char* buffer, size_t size, const WaitDeadline& deadline);

 private:
  HttpConnection() = default;
  int Connect(const ConnectPlan& plan, const WaitDeadline& deadline);
  int RunUntilConnected(const WaitDeadline& deadline);
  static int OnSocket(CURL* easy, int socket, int what, void* self, void* socketData);

  const CurlLibrary* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  // The sockets libcurl waits on while it connects, with what it waits for.
  std::vector<std::pair<int, int>> watched_;
  int socket_ = -1;
};
