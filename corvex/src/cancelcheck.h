#pragma once

#include "gmpmemory.h"

#include <corvex/corvex_global.h>

#include <cstddef>
#include <functional>
#include <new>

namespace Pelko::Corvex::detail {

// Steps between two looks at the cancel flag: a few milliseconds of work.
constexpr std::size_t cancelBatch = 4096;

// Thrown out of the work on a cancel, and caught where it began.
struct Cancelled
{
};

// Counts steps and asks isCancelled (which may be empty) once every cancelBatch of them; once it said
// true, the work stays cancelled. At every step, memory that ran out under GMP (served from its reserve)
// stops the work with std::bad_alloc, thrown here rather than through GMP.
class CancelCheck
{
public:
    explicit CancelCheck(std::function<bool()> const& isCancelled)
        : m_isCancelled(isCancelled)
    {
    }
    // Counts a step; true once cancelled.
    bool due()
    {
        memory();
        if (!m_cancelled && ++m_steps % cancelBatch == 0 && m_isCancelled)
            m_cancelled = m_isCancelled();
        return m_cancelled;
    }
    // Counts a step; throws Cancelled once cancelled.
    void operator()()
    {
        if (due())
            throw Cancelled();
    }
    // Asks at once.
    void now()
    {
        memory();
        if (!m_cancelled && m_isCancelled)
            m_cancelled = m_isCancelled();
        if (m_cancelled)
            throw Cancelled();
    }
    // Throws std::bad_alloc where GMP had to take from its reserve.
    static void memory()
    {
        if (gmpMemoryShort())
            throw std::bad_alloc();
    }

private:
    std::function<bool()> const& m_isCancelled;
    std::size_t m_steps = 0;
    bool m_cancelled = false;
};

// Work stopped early hands what it built to a thread of its own to free. For tests: waits until all handed
// over so far is freed.
CORVEX_EXPORT void waitForFreeing();

} // namespace Pelko::Corvex::detail
