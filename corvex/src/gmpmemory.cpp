#include "gmpmemory.h"

#include <gmp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace Pelko::Corvex::detail {

namespace {

// The reserve: blocks laid end to end, each a header and its bytes, first fit, free neighbours joined as
// the search passes them. It serves only while memory has run out, so a plain walk is quick enough.
constexpr std::size_t unit = alignof(std::max_align_t);

struct alignas(unit) Header
{
    std::size_t size = 0; // the block's bytes, header included
    bool used = false;
};

constexpr std::size_t reserveBytes = gmpReserveBytes / unit * unit;

// Zero pages until used: the process pays for the address space only.
alignas(unit) unsigned char reserve[reserveBytes];
std::mutex reserveMutex;
bool reserveLaidOut = false;

Header* at(std::size_t offset)
{
    return reinterpret_cast<Header*>(reserve + offset);
}

bool inReserve(void const* p)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    const auto begin = reinterpret_cast<std::uintptr_t>(reserve);
    return address >= begin && address < begin + reserveBytes;
}

void* takeFromReserve(std::size_t size)
{
    if (size > reserveBytes)
        return nullptr;
    const std::size_t need = sizeof(Header) + (std::max<std::size_t>(size, 1) + unit - 1) / unit * unit;
    std::lock_guard<std::mutex> lock(reserveMutex);
    if (!reserveLaidOut) {
        *at(0) = Header { reserveBytes, false };
        reserveLaidOut = true;
    }
    for (std::size_t offset = 0; offset < reserveBytes; offset += at(offset)->size) {
        Header* block = at(offset);
        if (block->used)
            continue;
        while (offset + block->size < reserveBytes && !at(offset + block->size)->used)
            block->size += at(offset + block->size)->size;
        if (block->size < need)
            continue;
        if (block->size - need >= 2 * sizeof(Header)) {
            *at(offset + need) = Header { block->size - need, false };
            block->size = need;
        }
        block->used = true;
        return block + 1;
    }
    return nullptr;
}

void giveToReserve(void* p)
{
    std::lock_guard<std::mutex> lock(reserveMutex);
    (static_cast<Header*>(p) - 1)->used = false;
}

thread_local bool memoryShort = false;
std::atomic<long> failAfter { -1 };

// Whether the test hook makes this allocation fail.
bool hookedFailure()
{
    long n = failAfter.load();
    while (n >= 0 && !failAfter.compare_exchange_weak(n, n - 1)) { }
    return n == 0;
}

// From the reserve, the thread told. Should the reserve itself run dry (a step holding thousands of times
// the most seen, or other threads' GMP numbers taking it meanwhile), the request waits for memory to come
// back, as the freeing thread or another gives it: GMP has no way to be told no, and anything else would end
// the process.
void* fromReserve(std::size_t size)
{
    memoryShort = true;
    for (;;) {
        if (void* p = takeFromReserve(size))
            return p;
        if (void* p = std::malloc(size))
            return p;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void* allocate(std::size_t size)
{
    if (!hookedFailure())
        if (void* p = std::malloc(std::max<std::size_t>(size, 1)))
            return p;
    return fromReserve(size);
}

void* reallocate(void* p, std::size_t oldSize, std::size_t size)
{
    if (!inReserve(p)) {
        if (!hookedFailure())
            if (void* q = std::realloc(p, std::max<std::size_t>(size, 1)))
                return q;
        void* q = fromReserve(size);
        if (p) {
            std::memcpy(q, p, std::min(oldSize, size));
            std::free(p);
        }
        return q;
    }
    void* q = hookedFailure() ? nullptr : std::malloc(std::max<std::size_t>(size, 1));
    if (!q)
        q = fromReserve(size);
    std::memcpy(q, p, std::min(oldSize, size));
    giveToReserve(p);
    return q;
}

void release(void* p, std::size_t)
{
    if (inReserve(p))
        giveToReserve(p);
    else
        std::free(p);
}

} // namespace

void useGmpMemory()
{
    static std::once_flag once;
    std::call_once(once, [] { mp_set_memory_functions(allocate, reallocate, release); });
}

bool gmpMemoryShort()
{
    return memoryShort;
}

void clearGmpMemoryShort()
{
    memoryShort = false;
}

long failGmpAllocation(long n)
{
    return failAfter.exchange(n);
}

} // namespace Pelko::Corvex::detail
