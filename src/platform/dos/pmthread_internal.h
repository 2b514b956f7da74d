// Thread services for the layer's own families (windows, sockets, ipc); program code
// never includes this header.
//
// Killing: DosKillThread marks the target and wakes whatever layer wait it sits in.
// Every wait built on the calls below checks the mark and throws ThreadUnwind, which
// unwinds the thread to its entry wrapper: destructors run and RAII guards release
// their locks. So a family that blocks a thread (message queues, modal loops, socket
// calls) waits through WaitCondition or PollKillable, and checks CheckThreadKill in
// long loops of its own.
//
// Time: every time-out the layer waits for is scaled by PM_TIME_SCALE (ScaledDeadline).
#pragma once

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "pmtypes.h"

namespace pm {

// Thrown by a wait of a thread that is being killed or that called
// DosExit(EXIT_THREAD); caught only by the entry wrapper of a thread made by
// DosCreateThread. It derives from nothing, so catch (const std::exception&) never
// swallows it; a catch (...) on the way must rethrow.
struct ThreadUnwind {};

// Throws ThreadUnwind when the calling thread has a kill pending. Does nothing inside
// a NoKillScope, while an exception is already unwinding the thread (a destructor
// that waits must not throw), and on threads the layer did not start.
void CheckThreadKill();

// PM_TIME_SCALE, a positive number (default 1); read at each call so that tests may
// set it before they start.
double TimeScale();
// msec milliseconds scaled by PM_TIME_SCALE.
std::chrono::steady_clock::duration ScaledDuration(ULONG msec);
// The moment a wait of msec milliseconds (scaled) started now ends;
// SEM_INDEFINITE_WAIT gives time_point::max(), a wait without end.
std::chrono::steady_clock::time_point ScaledDeadline(ULONG msec);

// Waits on cv until pred() holds (returns true) or the deadline passes (returns
// pred() then). The lock is held on entry and on return, pred() is called with it
// held. A kill request wakes the wait: ThreadUnwind is thrown with the lock still
// held, so the caller's unique_lock releases it while unwinding.
bool WaitCondition(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                   std::chrono::steady_clock::time_point deadline, const std::function<bool()>& pred);

// poll() that a kill request wakes (ThreadUnwind is thrown then). Interrupted
// system calls are resumed with the time left. Returns what poll returns: the
// number of ready descriptors, 0 at the deadline, -1 with errno on failure.
int PollKillable(pollfd* fds, nfds_t count, std::chrono::steady_clock::time_point deadline);

// Called on a layer thread when it ends, normally, by DosExit or killed, after its
// entry has returned or unwound and before DosWaitThread sees it end (the window
// family closes the windows and message boxes of that thread here). Callbacks run
// inside a NoKillScope. Threads the layer adopted run them when they exit, except
// the main thread, whose end is the end of the process.
using ThreadEndCallback = std::function<void(TID tid)>;
int AddThreadEndCallback(ThreadEndCallback callback);
void RemoveThreadEndCallback(int id);

// While one lives on a thread, its waits do not throw ThreadUnwind: a kill request
// stays pending and ends the thread at its first wait after the scope.
class NoKillScope {
 public:
  NoKillScope();
  ~NoKillScope();
  NoKillScope(const NoKillScope&) = delete;
  NoKillScope& operator=(const NoKillScope&) = delete;
};

}  // namespace pm
