#include "http_net_threads.h"

#include <cstring>
#include <exception>
#include <mutex>

#include "http_connection.h"
#include "http_header_block.h"
#include "pmdos.h"
#include "request_threads.h"
#include "thread_handoff.h"
#include "thread_start.h"

namespace {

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

struct ConnectJob : NetJob {
  ConnectPlan plan{};
  std::shared_ptr<HttpConnection> result;

  void Run() override { result = HttpConnection::Open(plan); }
};

struct ReceiveJob : NetJob {
  std::shared_ptr<HttpConnection> connection;
  HeaderBlockReader reader;
  int ok = 0;

  // Takes bytes until the empty line; bytes after it (a HEAD answer has none)
  // are left unread.
  void Run() override {
    char buffer[4096];
    while (!reader.ended() && !reader.overrun()) {
      const size_t n = connection->Receive(buffer, sizeof buffer, kHttpTimeoutMs);
      if (n == 0) return;
      reader.Take(buffer, n);
    }
    ok = reader.complete();
  }
};

}  // namespace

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
  const ResponseHeaders& headers = job->reader.headers();
  request->statusCode = headers.statusCode;
  std::memcpy(request->location, headers.location, sizeof request->location);
  std::memcpy(request->headerText, headers.headerText, sizeof request->headerText);
  if (headers.hasLastModified) std::memcpy(request->lastModified, headers.lastModified, sizeof request->lastModified);
  return 1;
}
