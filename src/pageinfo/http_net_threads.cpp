#include "http_net_threads.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include "http_connection.h"
#include "pmdos.h"
#include "text.h"
#include "pmnet.h"
#include "request_threads.h"
#include "thread_handoff.h"
#include "thread_start.h"

namespace {

// The proxy's answer to CONNECT is a short header block.
constexpr size_t kMaxTunnelReplyBytes = 64 * 1024;

// What a network thread and its caller share. The thread posts `done` only while
// the caller still waits; the caller marks the job abandoned before it closes the
// semaphore, so a late thread never posts a closed (or reused) semaphore.
struct NetJob {
  virtual ~NetJob() = default;
  virtual void Run() = 0;
  std::mutex mutex;
  bool abandoned = false;
  bool finished = false;
  HEV done = 0;
};

ThreadHandoff<NetJob>& Handoff() {
  static ThreadHandoff<NetJob> handoff;
  return handoff;
}

void NetThreadMain(ULONG key) {
  ThreadTlsState tlsState;
  std::shared_ptr<NetJob> job = Handoff().Take(key);
  if (!job) return;
  job->Run();
  std::lock_guard<std::mutex> lock(job->mutex);
  job->finished = true;
  if (!job->abandoned) DosPostEventSem(job->done);
}

// Starts the job's thread and waits for it up to the time-out. Whatever way the
// wait ends, also when the waiting thread is killed and unwinds, the job is
// abandoned, an unfinished thread is killed and the semaphore closed. When the
// thread finished its step, or when the waiting thread is itself being stopped,
// the wait also lasts until the thread has ended, so that nothing of the request
// outlives it; only a thread that overran its time-out is left to end on its own.
bool RunNetThread(HeadRequest* request, const std::shared_ptr<NetJob>& job, ULONG stack) {
  if (DosCreateEventSem(nullptr, &job->done, 0, FALSE) != NO_ERROR) return false;
  struct Cleanup {
    HeadRequest* request;
    const std::shared_ptr<NetJob>& job;
    TID tid = 0;
    ~Cleanup() {
      bool finished;
      {
        std::lock_guard<std::mutex> lock(job->mutex);
        job->abandoned = true;
        finished = job->finished;
      }
      if (tid != 0 && !finished) DosKillThread(tid);
      // Unwinding from a kill: the layer's waits do not unwind twice.
      if (tid != 0 && std::uncaught_exceptions() > 0) {
        TID ended = tid;
        DosWaitThread(&ended, DCWW_WAIT);
      }
      DosCloseEventSem(job->done);
      request->netThread = 0;
    }
  } cleanup{request, job};

  const ULONG key = Handoff().Put(job);
  cleanup.tid = StartRequestThread(NetThreadMain, key, stack);
  if (cleanup.tid == 0) {
    Handoff().Take(key);
    return false;
  }
  request->netThread = cleanup.tid;
  DosWaitEventSem(job->done, kHttpTimeoutMs);
  bool finished;
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    finished = job->finished;
  }
  if (finished) {
    // Only its last steps are left: dropping its references, freeing its TLS state.
    TID ended = cleanup.tid;
    DosWaitThread(&ended, DCWW_WAIT);
  }
  return finished;
}

bool IsDottedAddress(const char* host) {
  if (*host == '\0') return false;
  for (const char* p = host; *p; ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '.') return false;
  return true;
}

// The status code of a status line ("HTTP/1.0 302 Found" gives 302), 0 when the
// line has none.
LONG StatusOf(const char* line, int length) {
  if (length < 10 || !StartsWithNoCase(line, "HTTP/")) return 0;
  const long code = std::strtol(line + 9, nullptr, 10);
  return (code >= 100 && code <= 999) ? static_cast<LONG>(code) : 0;
}

// Asks the proxy for a tunnel to plan.tunnelTo; 1 when it answers with 2xx.
int OpenTunnel(HttpConnection& connection, const ConnectPlan& plan) {
  char text[512];
  const int length = std::snprintf(text, sizeof text,
                                   "CONNECT %s HTTP/1.0\r\nHost: %s\r\nUser-Agent: Lumivane 2.0\r\n\r\n",
                                   plan.tunnelTo, plan.tunnelTo);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof text) return 0;
  if (!connection.Send(text, static_cast<size_t>(length), kHttpTimeoutMs)) return 0;
  size_t budget = kMaxTunnelReplyBytes;
  char line[1024];
  const int first = ReadLine(connection, line, &budget);
  const LONG status = StatusOf(line, first);
  if (status < 200 || status > 299) return 0;
  for (;;) {
    const int n = ReadLine(connection, line, &budget);
    if (n < 0) return 0;
    if (n == 0) return 1;
  }
}

struct ConnectJob : NetJob {
  ConnectPlan plan{};
  std::shared_ptr<HttpConnection> result;

  void Run() override {
    if (plan.port <= 0) return;
    pmnet::sock_init();
    in_addr address{};
    if (IsDottedAddress(plan.host)) {
      address.s_addr = pmnet::inet_addr(plan.host);
      if (address.s_addr == INADDR_NONE) return;
    } else {
      hostent* host = pmnet::gethostbyname(plan.host);
      if (!host || !host->h_addr_list[0]) return;
      std::memcpy(&address, host->h_addr_list[0], sizeof address);
    }
    pmnet::SocketGuard socket(pmnet::socket(AF_INET, SOCK_STREAM, 0));
    if (socket.get() < 0) return;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(plan.port));
    server.sin_addr = address;
    if (pmnet::connect(socket.get(), reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) return;
    auto connection = std::make_shared<HttpConnection>(socket.release());
    if (plan.tunnel && !OpenTunnel(*connection, plan)) return;
    if (plan.tls && !connection->StartTls(plan.tlsHost, kHttpTimeoutMs)) return;
    result = std::move(connection);
  }
};

struct ReceiveJob : NetJob {
  std::shared_ptr<HttpConnection> connection;
  ResponseHeaders headers{};
  int ok = 0;

  void Run() override { ok = ReadHeaderBlock(*connection, &headers); }
};

// Copies a header's value: the text after the colon, without the blanks around it.
void CopyValue(const char* value, char* out, size_t size) {
  while (*value == ' ' || *value == '\t') ++value;
  size_t length = std::strlen(value);
  while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\t')) --length;
  if (length >= size) length = size - 1;
  std::memcpy(out, value, length);
  out[length] = '\0';
}

}  // namespace

int ReadLine(HttpConnection& connection, char* buffer, size_t* budget) {
  size_t stored = 0;
  char byte;
  for (;;) {
    if (*budget == 0) return -1;
    if (!connection.ReceiveByte(&byte, kHttpTimeoutMs)) return -1;
    --*budget;
    if (byte == '\n') break;
    if (stored < 1023) buffer[stored++] = byte;
  }
  if (stored > 0 && buffer[stored - 1] == '\r') --stored;
  buffer[stored] = '\0';
  return static_cast<int>(stored);
}

int ReadHeaderBlock(HttpConnection& connection, ResponseHeaders* headers) {
  size_t budget = kMaxHeaderBytes;
  char line[1024];
  for (;;) {
    const int length = ReadLine(connection, line, &budget);
    if (length < 0) return 0;
    if (StartsWithNoCase(line, "HTTP/")) {
      headers->statusCode = StatusOf(line, length);
    } else if (StartsWithNoCase(line, "location:")) {
      CopyValue(line + 9, headers->location, sizeof headers->location);
    } else if (StartsWithNoCase(line, "last-modified:")) {
      CopyValue(line + 14, headers->lastModified, sizeof headers->lastModified);
      headers->hasLastModified = true;
    }
    const size_t kept = std::strlen(headers->headerText);
    const size_t added = std::strlen(line);
    if (kept + added + 2 < sizeof headers->headerText) {
      if (kept > 0) std::memcpy(headers->headerText + kept, "\r\n", 2);
      const size_t at = kept > 0 ? kept + 2 : 0;
      std::memcpy(headers->headerText + at, line, added + 1);
    }
    if (length == 0) break;
  }
  return headers->statusCode != 0;
}

std::shared_ptr<HttpConnection> ConnectWithTimeout(HeadRequest* request, const ConnectPlan& plan) {
  auto job = std::make_shared<ConnectJob>();
  job->plan = plan;
  if (!RunNetThread(request, job, kConnectThreadStack)) return nullptr;
  return std::move(job->result);
}

int ReadHeadersWithTimeout(HeadRequest* request, const std::shared_ptr<HttpConnection>& connection) {
  request->statusCode = 0;
  request->location[0] = '\0';
  request->headerText[0] = '\0';
  auto job = std::make_shared<ReceiveJob>();
  job->connection = connection;
  const bool finished = RunNetThread(request, job, kThreadStack);
  // The thread lets go of the connection as it ends; the caller's reference
  // closes it.
  if (!finished || !job->ok) return 0;
  const ResponseHeaders& headers = job->headers;
  request->statusCode = headers.statusCode;
  std::memcpy(request->location, headers.location, sizeof request->location);
  std::memcpy(request->headerText, headers.headerText, sizeof request->headerText);
  if (headers.hasLastModified) std::memcpy(request->lastModified, headers.lastModified, sizeof request->lastModified);
  return 1;
}
