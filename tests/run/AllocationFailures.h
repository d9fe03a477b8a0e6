#pragma once

// From the next call on, the count-th allocation by operator new on the
// calling thread throws std::bad_alloc, and with `always` every one after it
// too, as when memory has run out; a negative count lets every allocation
// through again. For the tests of what a run does when memory cannot be had:
// the test binary replaces the global operator new.
void FailAllocationsAfter(long count, bool always = true);
