#pragma once

#include "gmpmemory.h"

#include <corvex/cancellooks.h>
#include <corvex/corvex_global.h>

#include <new>

namespace Pelko::Corvex::detail {

// The exact ground's work leaves by exception, caught where it began: Cancelled on a cancel, std::bad_alloc
// where memory ran out. Its steps are counted by CancelLooks (asking every CancelLooks::stepBatch of them);
// at every step, memory that ran out under GMP (served from its reserve) stops the work, thrown here rather
// than through GMP.
struct Cancelled
{
};

// Throws std::bad_alloc where GMP had to take from its reserve.
inline void memory()
{
    if (gmpMemoryShort())
        throw std::bad_alloc();
}

// Counts a step; true once cancelled.
inline bool due(CancelLooks& cancel)
{
    memory();
    return cancel();
}

// Counts a step; throws Cancelled once cancelled.
inline void step(CancelLooks& cancel)
{
    if (due(cancel))
        throw Cancelled();
}

// Work stopped early hands what it built to a thread of its own to free. For tests: waits until all handed
// over so far is freed.
CORVEX_EXPORT void waitForFreeing();

} // namespace Pelko::Corvex::detail
