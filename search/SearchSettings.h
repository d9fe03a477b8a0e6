#pragma once

#include "search/ThreadStarter.h"

// How a run searches; set by its caller. Whatever these say, a run records
// the same solutions in the same order with the same messages.
struct SearchSettings {
    // Leave every branch that some equation shows cannot hold a solution;
    // off, every selection is visited and tested.
    bool Prune = true;
    // Threads one search may use (at least 1).
    int Threads = 1;
    // Split a search over the threads even when it is too small to gain (tests).
    bool ForceSplit = false;
    // Starts each thread of a split search; empty: the system's (see ThreadStarter).
    ThreadStarter StartThread;
};
