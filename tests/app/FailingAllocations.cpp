#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace plevo::testing {
namespace {

// 0: nothing fails.
std::atomic<std::size_t> gFailFrom{0};
std::atomic<std::size_t> gFailures{0};

} // namespace

FailAllocationsFrom::FailAllocationsFrom(std::size_t bytes)
    : previous_(gFailFrom.exchange(bytes))
{
}

FailAllocationsFrom::~FailAllocationsFrom() { gFailFrom.store(previous_); }

std::size_t FailAllocationsFrom::Failures() { return gFailures.load(); }

} // namespace plevo::testing

// The replaceable allocation functions of the whole program, Qt's libraries
// included; the array forms and the nothrow forms of the library call these.
void* operator new(std::size_t size)
{
    const std::size_t from = plevo::testing::gFailFrom.load(std::memory_order_relaxed);
    if (from != 0 && size >= from) {
        plevo::testing::gFailures.fetch_add(1);
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
