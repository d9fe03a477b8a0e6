#pragma once

#include <functional>
#include <new>
#include <system_error>
#include <thread>

// Starts one thread of a run with the given body; false, and nothing
// started, when the system refuses one (a process or memory limit). A run
// goes on with the threads it got. Tests give their own, to refuse some.
using ThreadStarter = std::function<bool(std::thread& thread, std::function<void()> body)>;

inline bool StartSystemThread(std::thread& thread, std::function<void()> body) {
    try {
        thread = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
