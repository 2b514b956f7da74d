// Waits of the window family that a kill request of the dos family ends.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// Waits on cv until done() holds. When the calling thread is asked to end while
// it waits, giveUp() is called under the lock: when it returns true the thread
// unwinds (the dos family's kill) and this returns true; when false the wait goes
// on until done(). Returns false once done() holds.
bool PmWaitKillable(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    const std::function<bool()>& done, const std::function<bool()>& giveUp);
