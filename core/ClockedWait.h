#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

// A caller's wait for the results of its threads: it wakes when told or
// after waitMilliseconds, and runs onWaiting (with the lock released) once
// every waitMilliseconds of waiting, so results that come one after another
// cannot keep it from serving the window. Returns onWaiting's answer (true:
// stop), false when it was not run.
template <class TOnWaiting>
bool WaitByClock(std::unique_lock<std::mutex>& lock, std::condition_variable& ready, int waitMilliseconds,
                 std::chrono::steady_clock::time_point& lastRun, TOnWaiting&& onWaiting) {
    const auto interval = std::chrono::milliseconds(std::max(waitMilliseconds, 1));
    ready.wait_for(lock, interval);
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRun < interval) return false;
    lastRun = now;
    lock.unlock();
    const bool stop = onWaiting();
    lock.lock();
    return stop;
}
