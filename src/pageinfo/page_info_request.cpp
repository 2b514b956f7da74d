#include "page_info_request.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "http_connection.h"
#include "page_age.h"
#include "pmdos.h"
#include "pmwin.h"
#include "request_threads.h"
#include "text.h"
#include "thread_handoff.h"
#include "thread_start.h"

struct PageInfoJob {
  std::mutex mutex;
  bool revoked = false;
  bool finished = false;
  TID thread = 0;
  HeadRequest request{};
  PageInfoReport report = nullptr;
  void* context = nullptr;
};

namespace {

ThreadHandoff<PageInfoJob>& Handoff() {
  static ThreadHandoff<PageInfoJob> handoff;
  return handoff;
}

// The worker's message queue, for the failure message box, released also when
// the worker is killed.
struct MessageQueue {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ~MessageQueue() {
    if (hmq) WinDestroyMsgQueue(hmq);
    if (hab) WinTerminate(hab);
  }
};

void PageInfoWorker(ULONG key) {
  ThreadTlsState tlsState;
  std::shared_ptr<PageInfoJob> job = Handoff().Take(key);
  if (!job) return;
  struct Finish {
    PageInfoJob& job;
    ~Finish() {
      std::lock_guard<std::mutex> lock(job.mutex);
      job.finished = true;
    }
  } finish{*job};
  MessageQueue queue;

  // The request record is this worker's own: a stopped worker may still be
  // unwinding while its successor runs.
  HeadRequest& request = job->request;
  request.lastModified[0] = '\0';
  request.headerText[0] = '\0';
  PageInfoResult result{};
  if (HttpHead(&request)) {
    if (request.lastModified[0] != '\0')
      PageAgeText(request.lastModified, result.ageText, sizeof result.ageText);
    else
      std::snprintf(result.ageText, sizeof result.ageText, "Date Not Published");
    std::memcpy(result.headerText, request.headerText, sizeof result.headerText);
  } else {
    std::snprintf(result.ageText, sizeof result.ageText, "error");
  }
  std::lock_guard<std::mutex> lock(job->mutex);
  if (!job->revoked && job->report) job->report(job->context, result);
}

}  // namespace

int AcceptPageUrl(const char* address, char* copy, size_t size) {
  if (address == nullptr || copy == nullptr || size == 0) return 0;
  if (StartsWithNoCase(address, "file:///")) return 0;
  if (std::strlen(address) <= 7) return 0;
  size_t length = 0;
  while (address[length] != '\0' && address[length] != '?' && length < 799 && length + 1 < size) ++length;
  std::memcpy(copy, address, length);
  copy[length] = '\0';
  return 1;
}

int StartPageInfoRequest(PageInfoWork* work, const char* address, const HeadRequest& settings,
                         PageInfoReport report, void* context) {
  StopPageInfoRequest(work);
  auto job = std::make_shared<PageInfoJob>();
  job->request = settings;
  std::snprintf(job->request.url, sizeof job->request.url, "%s", address ? address : "");
  job->request.netThread = 0;
  job->request.socket = 0;
  job->report = report;
  job->context = context;

  const ULONG key = Handoff().Put(job);
  const TID tid = StartRequestThread(PageInfoWorker, key, kThreadStack);
  if (tid == 0) {
    Handoff().Take(key);
    return 0;
  }
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    job->thread = tid;
  }
  work->job = std::move(job);
  return 1;
}

void StopPageInfoRequest(PageInfoWork* work) {
  if (!work->job) return;
  std::shared_ptr<PageInfoJob> job = std::move(work->job);
  TID running = 0;
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    job->revoked = true;
    if (!job->finished) running = job->thread;
  }
  // The worker unwinds at its next wait, in the network or in a pause, and its
  // connection closes as it unwinds.
  if (running) DosKillThread(running);
}

TID PageInfoWorkerThread(const PageInfoWork& work) {
  if (!work.job) return 0;
  std::lock_guard<std::mutex> lock(work.job->mutex);
  return work.job->finished ? 0 : work.job->thread;
}
