#pragma once

#include <cstddef>

namespace plevo::testing {

// While one lives, every allocation of at least `bytes` through operator new
// fails with std::bad_alloc, as when memory runs out for a large list or
// text; smaller ones go on as usual. The app test program replaces the global
// operator new for this (FailingAllocations.cpp); with none alive it behaves
// as the standard one.
class FailAllocationsFrom {
public:
    explicit FailAllocationsFrom(std::size_t bytes);
    ~FailAllocationsFrom();
    FailAllocationsFrom(const FailAllocationsFrom&) = delete;
    FailAllocationsFrom& operator=(const FailAllocationsFrom&) = delete;

    // How many allocations failed so far.
    static std::size_t Failures();

private:
    std::size_t previous_;
};

} // namespace plevo::testing
