#pragma once

// An operator new for a test program that stalls one thread at will: once `armed`, the first
// allocation made by a thread that is not marked `neverStalls` sets `stalled` and waits until
// `released` is set. Every other allocation is malloc's.

#include <atomic>

namespace stall {

extern thread_local bool neverStalls;
extern std::atomic<bool> armed;
extern std::atomic<bool> stalled;
extern std::atomic<bool> released;

}  // namespace stall
