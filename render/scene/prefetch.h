#pragma once
// Prefetch: asks the processor early for every cache line of an object that a walk over many
// objects lying apart in memory (a crowd's bodies and frames) is about to read. It changes
// nothing but when memory is read.

#include <cstddef>

template <typename T>
void Prefetch(const T& object) {
    const char* bytes = reinterpret_cast<const char*>(&object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64) __builtin_prefetch(bytes + offset);
}
