/*
 * Routes every replaced operator new through one stall check before malloc, with the flags as the
 * handshake between the stalled thread and its controller.
 */
#include "tests/stall_on_allocation.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace stall {

thread_local bool neverStalls = false;
std::atomic<bool> armed = false;
std::atomic<bool> stalled = false;
std::atomic<bool> released = false;

namespace {

void stallOnce() {
    bool wasArmed = true;
    // The exchange disarms as it claims the stall, so racing threads cannot both stop; an exempt
    // thread leaves it armed.
    if (!neverStalls && armed.compare_exchange_strong(wasArmed, false)) {
        stalled = true;
        stalled.notify_all();
        // Returns at once if already released; otherwise the releaser must notify after storing
        // true.
        released.wait(false);
    }
}

}  // namespace

}  // namespace stall

void* operator new(std::size_t size) {
    stall::stallOnce();
    // malloc(0) may return null, which would wrongly throw.
    if (void* const block = std::malloc(std::max<std::size_t>(size, 1))) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t /*size*/) noexcept {
    std::free(block);
}
