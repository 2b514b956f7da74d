// Waiting in tests: a test never sleeps for a time it guesses, it waits for the
// condition it needs, with a deadline so that a fault fails the test instead of
// hanging it.
#pragma once

#include <chrono>
#include <functional>

#include "pmwin.h"

namespace testenv {

// Tests wait this long by default: far beyond what any step takes on a busy machine
// (a program started, a page loaded), well under ctest's time-out.
inline constexpr std::chrono::milliseconds kEventuallyTimeout = std::chrono::seconds(30);

// Checks condition until it holds, for at most timeout; true when it held. Between
// checks, whileWaiting runs; by default a pause that grows from 1 to 16 ms, so that
// a quick condition is seen at once and a costly one (a process started to ask)
// does not run back to back. The deadline is
// not scaled by PM_TIME_SCALE: tests set it to shorten the program's own waits, and
// a test's deadline shortened with them would fail on a loaded machine.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kEventuallyTimeout,
                const std::function<void()>& whileWaiting = {});

// Eventually on a thread with a message queue: dispatches the queue's messages and
// the toolkit's events while it waits (WM_QUIT is taken and dropped). In
// lumivane_test_windows, which every test with windows links.
bool EventuallyDispatching(HAB hab, const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = kEventuallyTimeout);

}  // namespace testenv
