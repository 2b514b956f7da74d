// Anchor blocks, message queues, and the bridge that runs work on the main thread.
// Windows live on the main thread (Qt widgets must); other threads reach them by
// handing a job to the main thread and waiting for it.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "pmwidget.h"
#include "queue_internal.h"
#include "wait_internal.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

// The tables live to the very end of the process: a thread of the layer may still
// end (and forget its queue) while the process's static objects are destroyed.
std::mutex queuesMutex;
std::map<std::thread::id, PmQueue*>& queuesByThread() {
  static auto* m = new std::map<std::thread::id, PmQueue*>;
  return *m;
}
std::map<HMQ, PmQueue*>& queuesByHandle() {
  static auto* m = new std::map<HMQ, PmQueue*>;
  return *m;
}
std::atomic<ULONG> nextAnchor{0x100};
std::atomic<ULONG> nextQueue{0x1000};
PmQueue* mainQueue = nullptr;

// One piece of work handed to the main thread.
struct Job {
  std::function<void()> fn;
  std::thread::id requester;
  enum State { Pending, Taken, Done, Cancelled } state = Pending;
  std::mutex m;
  std::condition_variable cv;
};

// The threads whose requests the main thread is carrying out, innermost last, and
// whether a window procedure is handling a message that thread sent.
struct Requester {
  std::thread::id thread;
  bool inSentMessage = false;
};
std::vector<Requester>& requesters() {
  static std::vector<Requester> v;
  return v;
}

const QEvent::Type jobEventType = static_cast<QEvent::Type>(QEvent::User + 417);

// Qt's event queue orders a post before its delivery with locks that
// ThreadSanitizer cannot see (Qt is not built for it): the post and the delivery
// of each event say so themselves, or everything a job carries would look
// unordered.
void MarkPosted([[maybe_unused]] QEvent* event) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(event);
#endif
}
void MarkDelivered([[maybe_unused]] QEvent* event) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(event);
#endif
}

class JobEvent : public QEvent {
 public:
  explicit JobEvent(std::shared_ptr<Job> job) : QEvent(jobEventType), job_(std::move(job)) {}
  std::shared_ptr<Job> job_;
};

class Invoker : public QObject {
 public:
  bool event(QEvent* e) override {
    MarkDelivered(e);
    if (e->type() != jobEventType) return QObject::event(e);
    RunJob(static_cast<JobEvent*>(e)->job_);
    return true;
  }
  static void RunJob(const std::shared_ptr<Job>& job) {
    {
      std::lock_guard<std::mutex> lock(job->m);
      if (job->state != Job::Pending) return;
      job->state = Job::Taken;
    }
    requesters().push_back({job->requester});
    job->fn();
    requesters().pop_back();
    {
      std::lock_guard<std::mutex> lock(job->m);
      job->state = Job::Done;
    }
    job->cv.notify_all();
  }
};

Invoker* invoker = nullptr;

int qtArgc = 1;
char qtArg0[] = "lumivane";
char* qtArgv[] = {qtArg0, nullptr};

}  // namespace

bool PmIsMainThread() { return syscall(SYS_gettid) == getpid(); }

void PmEnsureApplication() {
  if (!PmIsMainThread()) return;
  if (!QCoreApplication::instance()) {
    // Lives as long as the process: widgets of every later WinInitialize use it.
    PmCreateApplication(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  if (!invoker) invoker = new Invoker();
}

bool PmHasApplication() { return QCoreApplication::instance() != nullptr && invoker != nullptr; }

void PmWakeMainThread() {
  if (!QCoreApplication::instance()) return;
  if (auto* d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread())) d->wakeUp();
}

namespace {

// Requests of other processes waiting for the main thread. Besides its event loop,
// the main thread takes them while it waits for another process's answer itself.
// The table lives to the end of the process, as the queue tables do: a listener
// that never got its answer may still hand over a request during exit.
std::mutex peerJobsMutex;
std::deque<std::shared_ptr<Job>>& peerJobs() {
  static auto* q = new std::deque<std::shared_ptr<Job>>;
  return *q;
}
int peerJobsFd = -1;  // readable while requests of peers wait; made once, kept open

// Waits for a job handed to the main thread; false when the caller was killed
// before the main thread took it.
bool AwaitJob(const std::shared_ptr<Job>& job) {
  std::unique_lock<std::mutex> lock(job->m);
  // A killed caller gives up a job the main thread has not taken yet (its
  // parameters may point into the caller's stack); a taken job is waited for.
  bool cancelled = PmWaitKillable(lock, job->cv, [&] { return job->state == Job::Done; }, [&] {
    if (job->state != Job::Pending) return false;
    job->state = Job::Cancelled;
    return true;
  });
  return !cancelled;
}

std::shared_ptr<Job> MakeJob(const std::function<void()>& fn) {
  auto job = std::make_shared<Job>();
  job->fn = fn;
  job->requester = std::this_thread::get_id();
  return job;
}

// Out of line, so that what the sanitizer reports of Qt's queue names PostJob,
// which its suppressions match (tests/support/tsan.supp).
[[gnu::noinline]] void PostToQtQueue(QEvent* event) { QCoreApplication::postEvent(invoker, event); }

void PostJob(const std::shared_ptr<Job>& job) {
  auto* event = new JobEvent(job);
  MarkPosted(event);
  PostToQtQueue(event);
}

}  // namespace

bool PmRunOnMainThread(const std::function<void()>& fn) {
  if (PmIsMainThread()) {
    PmEnsureApplication();
    fn();
    return true;
  }
  if (!PmHasApplication()) return false;
  auto job = MakeJob(fn);
  PostJob(job);
  return AwaitJob(job);
}

int PmPeerRequestFd() {
  static std::once_flag once;
  std::call_once(once, [] { peerJobsFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); });
  return peerJobsFd;
}

void PmServePeerRequests() {
  uint64_t count = 0;
  if (PmPeerRequestFd() >= 0) (void)!read(PmPeerRequestFd(), &count, sizeof(count));
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::lock_guard<std::mutex> lock(peerJobsMutex);
      if (peerJobs().empty()) return;
      job = std::move(peerJobs().front());
      peerJobs().pop_front();
    }
    Invoker::RunJob(job);
  }
}

bool PmRunOnMainThreadForPeer(const std::function<void()>& fn) {
  if (PmIsMainThread()) return PmRunOnMainThread(fn);
  if (!PmHasApplication() || PmPeerRequestFd() < 0) return false;
  auto job = MakeJob(fn);
  {
    std::lock_guard<std::mutex> lock(peerJobsMutex);
    peerJobs().push_back(job);
  }
  uint64_t one = 1;
  (void)!write(PmPeerRequestFd(), &one, sizeof(one));
  // The event loop takes it when the main thread is not waiting for a peer.
  PmPostToMainThread(PmServePeerRequests);
  return AwaitJob(job);
}

void PmPostToMainThread(const std::function<void()>& fn) {
  if (!PmHasApplication()) return;
  PostJob(MakeJob(fn));
}

std::thread::id PmCurrentRequester() {
  return requesters().empty() ? std::this_thread::get_id() : requesters().back().thread;
}

std::thread::id PmCurrentWindowCreator() {
  if (requesters().empty() || requesters().back().inSentMessage) return std::this_thread::get_id();
  return requesters().back().thread;
}

PmSentMessageScope::PmSentMessageScope() : outer(!requesters().empty() && requesters().back().inSentMessage) {
  if (!requesters().empty()) requesters().back().inSentMessage = true;
}

PmSentMessageScope::~PmSentMessageScope() {
  if (!requesters().empty()) requesters().back().inSentMessage = outer;
}

// ---- Anchor blocks and queues --------------------------------------------------------

HAB WinInitialize(ULONG) {
  if (PmIsMainThread()) PmEnsureApplication();
  return nextAnchor++;
}

BOOL WinTerminate(HAB hab) { return hab != 0; }

HMQ WinCreateMsgQueue(HAB hab, LONG) {
  if (hab == 0) return 0;
  PmWatchThreadEnds();
  std::lock_guard<std::mutex> lock(queuesMutex);
  auto it = queuesByThread().find(std::this_thread::get_id());
  if (it != queuesByThread().end()) return it->second->hmq;  // one queue per thread
  auto* q = new PmQueue();
  q->hmq = nextQueue++;
  q->hab = hab;
  q->thread = std::this_thread::get_id();
  q->isMain = PmIsMainThread();
  queuesByThread()[q->thread] = q;
  queuesByHandle()[q->hmq] = q;
  if (q->isMain) {
    PmEnsureApplication();
    mainQueue = q;
  }
  return q->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
  PmQueue* q = nullptr;
  {
    std::lock_guard<std::mutex> lock(queuesMutex);
    auto it = queuesByHandle().find(hmq);
    if (it == queuesByHandle().end()) return FALSE;
    q = it->second;
    queuesByHandle().erase(it);
    queuesByThread().erase(q->thread);
    if (q == mainQueue) mainQueue = nullptr;
  }
  delete q;
  return TRUE;
}

void PmForgetQueueOfThread(std::thread::id thread) {
  HMQ hmq = 0;
  {
    std::lock_guard<std::mutex> lock(queuesMutex);
    auto it = queuesByThread().find(thread);
    if (it == queuesByThread().end() || it->second->isMain) return;
    hmq = it->second->hmq;
  }
  WinDestroyMsgQueue(hmq);
}

PmQueue* PmCurrentQueue() {
  std::lock_guard<std::mutex> lock(queuesMutex);
  auto it = queuesByThread().find(std::this_thread::get_id());
  return it == queuesByThread().end() ? nullptr : it->second;
}

bool PmPostToQueue(HMQ hmq, const QMSG& msg) {
  std::unique_lock<std::mutex> lock(queuesMutex);
  PmQueue* q = nullptr;
  if (hmq == 0) {
    q = mainQueue;
  } else {
    auto it = queuesByHandle().find(hmq);
    if (it != queuesByHandle().end()) q = it->second;
  }
  if (!q) return false;
  {
    std::lock_guard<std::mutex> ql(q->m);
    q->posted.push_back(msg);
  }
  bool isMain = q->isMain;
  q->cv.notify_all();
  lock.unlock();
  if (isMain) {
    // Wakes WinGetMsg, and dispatches from inside a modal loop that Qt runs.
    PmPostToMainThread(PmDispatchPostedInQtModal);
    PmWakeMainThread();
  }
  return true;
}

HMQ PmMainQueueHandle() {
  std::lock_guard<std::mutex> lock(queuesMutex);
  return mainQueue ? mainQueue->hmq : 0;
}
