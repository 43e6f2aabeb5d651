#pragma once

// The replaceable global allocation functions of a test program that counts or fails its
// allocations, each in terms of the program's own `allocate(std::size_t)`, which the one file
// that includes this defines before it.

#include <cstddef>
#include <cstdlib>
#include <new>

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
