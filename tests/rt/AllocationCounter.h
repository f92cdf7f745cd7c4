#pragma once

#include <cstddef>

/** Counts heap allocations and blocking calls made by the calling thread
    while a Scope is alive. The counting replaces the global operator new and
    delete, malloc and friends, and the mutex and condition-variable waits of
    this test executable. */
namespace rtcheck
{
struct Counts
{
    std::size_t allocations = 0, blockingCalls = 0;
};

class Scope
{
public:
    Scope();
    ~Scope();
    Counts counts() const;
};
} // namespace rtcheck
