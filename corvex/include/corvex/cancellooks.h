#pragma once

#include <cstddef>
#include <functional>

namespace Pelko::Corvex {

// Whether long work is cancelled, asked of whoever may cancel it once per `every` units of work counted in,
// so that the looks cost nothing beside the work between them; once it said so the work stays cancelled.
// It asks anything with `bool isCancelled() const` (a progress callback), or a function; given none (a
// null pointer, an empty function) it never cancels and counts nothing. It keeps a pointer to what it
// asks, which must outlive it.
class CancelLooks
{
public:
    // Items passed over in memory between two looks: a few milliseconds of work.
    static constexpr std::size_t batch = 65536;
    // Rows written to a database between two looks: as long as a batch passed over in memory.
    static constexpr std::size_t rowBatch = 4096;
    // Steps of exact geometry between two looks (each a few exact comparisons or crossings, or an event of
    // a sweep): a few milliseconds of work.
    static constexpr std::size_t stepBatch = 4096;

    // With askFirst, the first count asks at once: for work that should not start once cancelled.
    template<class Asked>
    explicit CancelLooks(const Asked* asked, std::size_t every = batch, bool askFirst = false)
        : m_ask(asked ? &askObject<Asked> : nullptr)
        , m_asked(asked)
        , m_every(every)
        , m_units(askFirst ? every - 1 : 0)
    {
    }
    explicit CancelLooks(std::nullptr_t, std::size_t every = batch, bool askFirst = false)
        : m_every(every)
        , m_units(askFirst ? every - 1 : 0)
    {
    }
    explicit CancelLooks(const std::function<bool()>& isCancelled, std::size_t every = batch,
                         bool askFirst = false)
        : m_ask(isCancelled ? &askFunction : nullptr)
        , m_asked(&isCancelled)
        , m_every(every)
        , m_units(askFirst ? every - 1 : 0)
    {
    }
    // A function made for the call would be gone before the looks.
    CancelLooks(std::function<bool()>&&, std::size_t = batch, bool = false) = delete;

    // Counts units of work done; true once cancelled.
    [[nodiscard]] bool operator()(std::size_t units = 1)
    {
        if (m_cancelled || !m_ask)
            return m_cancelled;
        m_units += units;
        if (m_units < m_every)
            return false;
        m_units %= m_every;
        return now();
    }
    // Asks at once; true once cancelled.
    bool now() { return m_cancelled = m_cancelled || (m_ask && m_ask(m_asked)); }
    bool cancelled() const { return m_cancelled; }

private:
    template<class Asked> static bool askObject(const void* asked)
    {
        return static_cast<const Asked*>(asked)->isCancelled();
    }
    static bool askFunction(const void* asked)
    {
        return (*static_cast<const std::function<bool()>*>(asked))();
    }

    bool (*m_ask)(const void*) = nullptr;
    const void* m_asked = nullptr;
    std::size_t m_every;
    std::size_t m_units;
    bool m_cancelled = false;
};

} // namespace Pelko::Corvex
