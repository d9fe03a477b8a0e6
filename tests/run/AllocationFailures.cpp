/*
 * Replaces the global operator new and delete, so that a chosen allocation can be made to fail.
 * The forms of new here draw on one countdown per thread, set by FailAllocationsAfter; at zero
 * they throw std::bad_alloc, or return null where nothrow is asked for. The deletes pass memory to
 * free and leave the countdown alone.
 */
#include "tests/run/AllocationFailures.h"

#include <cstdlib>
#include <new>

namespace {

// Negative means no failure is pending, and it is not counted down; with 2, two allocations go
// through and the third fails.
thread_local long gAllocationsLeft = -1;
thread_local bool gAlways = true;

void* Allocate(std::size_t size) {
    if (gAllocationsLeft == 0) {
        // Disarmed before the throw, so just this one fails; otherwise the count stays at 0 and
        // later ones fail too.
        if (!gAlways) gAllocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (gAllocationsLeft > 0) --gAllocationsLeft;
    // malloc(0) may return null, which the next check would take for exhausted memory.
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void FailAllocationsAfter(long count, bool always) {
    gAllocationsLeft = count;
    gAlways = always;
}

// Every form, so that whatever allocates is freed by its own kind.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (gAllocationsLeft == 0) {
        if (!gAlways) gAllocationsLeft = -1;
        throw std::bad_alloc();
    }
    if (gAllocationsLeft > 0) --gAllocationsLeft;
    const auto align = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
    // 16 give 35 / 16 * 16 = 32.
    void* memory = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
