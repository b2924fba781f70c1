#include "countedarrangement.h"

#include <CGAL/Surface_sweep_2.h>
#include <CGAL/Surface_sweep_2/Arr_construction_event.h>
#include <CGAL/Surface_sweep_2/Arr_construction_ss_visitor.h>
#include <CGAL/Surface_sweep_2/Arr_construction_subcurve.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

namespace Pelko::Corvex::detail {

// CGAL's aggregated construction of an empty arrangement, stopped between events on a cancel or once the
// points handled and those waiting in the queue (curve ends and crossings found so far, each a vertex to be)
// pass the bound. A stop leaves the sweep as it is, its events, curves and the arrangement's records all
// still allocated: freeing them takes as long as making them, and is left to whoever frees the sweep.
namespace {

using Event = CGAL::Arr_construction_event<Traits, Arrangement, Arrangement::Allocator>;
using Subcurve = CGAL::Arr_construction_subcurve<Traits, Event, Arrangement::Allocator>;
using Helper = Arrangement::Topology_traits::Construction_helper<Event, Subcurve>;

enum class Stop { No, Cancelled, TooLarge };

// Thrown between two events to leave the sweep at once.
struct Stopped
{
    Stop why;
};

class ArrangementConstruction : public CGAL::Arr_construction_ss_visitor<Helper, ArrangementConstruction>
{
    using Base = CGAL::Arr_construction_ss_visitor<Helper, ArrangementConstruction>;

public:
    ArrangementConstruction(Arrangement* arrangement, CancelLooks& cancel, std::size_t mostVertices)
        : Base(arrangement)
        , m_cancel(cancel)
        , m_mostVertices(mostVertices)
    {
    }

    // The number of events waiting, told by the sweep.
    void setQueued(std::function<std::size_t()> queued) { m_queued = std::move(queued); }

    // An event whose handling is done stays queued where the sweep is left: it goes with the others.
    bool after_handle_event(Event* event, typename Base::Status_line_iterator iter, bool flag)
    {
        const bool done = Base::after_handle_event(event, iter, flag);
        ++m_handled;
        if (due(m_cancel))
            throw Stopped { Stop::Cancelled };
        // The event handled is still queued.
        if (m_mostVertices > 0 && m_handled + m_queued() - 1 > m_mostVertices)
            throw Stopped { Stop::TooLarge };
        return done;
    }

private:
    CancelLooks& m_cancel;
    std::size_t m_mostVertices;
    std::function<std::size_t()> m_queued;
    std::size_t m_handled = 0;
};

class ArrangementSweep : public CGAL::Surface_sweep_2::Surface_sweep_2<ArrangementConstruction>
{
    using Base = CGAL::Surface_sweep_2::Surface_sweep_2<ArrangementConstruction>;

public:
    ArrangementSweep(Traits const* traits, ArrangementConstruction* visitor)
        : Base(traits, visitor)
    {
    }

    // The events in the queue, the current one included.
    std::size_t queued() const { return this->m_queue->size(); }

    // As Base::sweep, but looking at the cancel flag while the curves are queued, and at the bound once
    // they are. Stopped or failed, the sweep is left as it is for its destructor to free.
    Stop run(std::vector<Curve> const& curves, CancelLooks& cancel, std::size_t mostVertices)
    {
        this->m_visitor->before_sweep();
        const auto n = static_cast<unsigned>(curves.size());
        this->m_num_of_subCurves = n;
        this->_init_structures();
        // From here on, however it ends (memory running out, or the geometry failing, too), the curves go
        // with the sweep.
        m_left = true;
        try {
            for (; m_queuedCurves < n; ++m_queuedCurves) {
                if (due(cancel))
                    return Stop::Cancelled;
                // The curve's record is made (copying no memory) before its ends are queued.
                try {
                    this->_init_curve(curves[m_queuedCurves], m_queuedCurves);
                } catch (...) {
                    ++m_queuedCurves;
                    throw;
                }
            }
            if (mostVertices > 0 && queued() > mostVertices)
                return Stop::TooLarge;
            this->_sweep();
        } catch (Stopped const& stopped) {
            return stopped.why;
        }
        m_left = false;
        this->_complete_sweep();
        this->m_visitor->after_sweep();
        return Stop::No;
    }

    ~ArrangementSweep() override
    {
        if (m_left)
            abandon();
    }

private:
    // Whether the sweep was left before it completed, and the curves queued by then.
    bool m_left = false;
    unsigned m_queuedCurves = 0;

    // Frees what the sweep made, as completing it would have, the events with the sweep; and closes the
    // arrangement's records so that it can be freed.
    void abandon()
    {
        this->m_statusLine.clear();
        for (unsigned i = 0; i < m_queuedCurves; ++i)
            std::allocator_traits<Subcurve_alloc>::destroy(this->m_subCurveAlloc, this->m_subCurves + i);
        if (this->m_num_of_subCurves > 0)
            this->m_subCurveAlloc.deallocate(this->m_subCurves, this->m_num_of_subCurves);
        this->m_num_of_subCurves = 0;
        for (Subcurve* overlap : this->m_overlap_subCurves) {
            std::allocator_traits<Subcurve_alloc>::destroy(this->m_subCurveAlloc, overlap);
            this->m_subCurveAlloc.deallocate(overlap, 1);
        }
        this->m_overlap_subCurves.clear();
        this->m_queue->clear();
        this->m_visitor->after_sweep();
    }
};

// The sweep with its visitor, which the sweep's destructor still reaches.
struct Sweeping : SweepRecords
{
    Sweeping(Arrangement& arrangement, CancelLooks& cancel, std::size_t mostVertices)
        : visitor(&arrangement, cancel, mostVertices)
        , sweep(arrangement.geometry_traits(), &visitor)
    {
        visitor.setQueued([this] { return sweep.queued(); });
    }
    // CGAL's sweep may throw from its destructor where its assertions are on (debug builds): that ends the
    // program here, as it would through a pointer to the sweep.
    ~Sweeping() noexcept override { }

    ArrangementConstruction visitor;
    ArrangementSweep sweep;
};

// Frees what the work built on a thread of its own: all of it where the work stopped early (a cancel, too
// large), the sweep of a finished arrangement, the arrangement of every ring check. Freeing millions of
// records takes as long as making them, which a cancel does not wait for. One at a time, joined at exit so
// that nothing is still being freed while the program's statics go; where no thread can be had they are
// freed at once. The records hold nothing another thread uses but counted references, which CGAL counts
// atomically once a second thread runs.
class Reaper
{
public:
    static void free(std::unique_ptr<Built> built) noexcept
    {
        try {
            instance().push(built);
        } catch (...) {
            // Freed here, as it goes out of scope.
        }
    }

    // Waits until all that was handed over is freed.
    static void drain()
    {
        Reaper& reaper = instance();
        std::unique_lock<std::mutex> lock(reaper.m_mutex);
        reaper.m_idle.wait(lock, [&] { return reaper.m_queue.empty() && !reaper.m_freeing; });
    }

private:
    static Reaper& instance()
    {
        static Reaper reaper;
        return reaper;
    }
    Reaper() = default;
    ~Reaper()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }
    void push(std::unique_ptr<Built>& built)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_queue.push_back(std::move(built));
        m_wake.notify_one();
    }
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::unique_ptr<Built> next = std::move(m_queue.front());
            m_queue.pop_front();
            m_freeing = true;
            lock.unlock();
            next.reset();
            lock.lock();
            m_freeing = false;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_freeing = false;
    std::deque<std::unique_ptr<Built>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

void build(Built& built, CancelLooks& cancel, std::size_t mostVertices)
{
    if (built.curves.size() >= std::numeric_limits<unsigned>::max())
        throw Invalid();
    auto sweeping = std::make_unique<Sweeping>(built.arrangement, cancel, mostVertices);
    ArrangementSweep& sweep = sweeping->sweep;
    built.sweep = std::move(sweeping);
    switch (sweep.run(built.curves, cancel, mostVertices)) {
    case Stop::Cancelled:
        throw Cancelled();
    case Stop::TooLarge:
        throw TooLarge();
    case Stop::No:
        break;
    }
}

void freeLater(std::unique_ptr<Built> built) noexcept
{
    Reaper::free(std::move(built));
}

void freeSweepLater(Built& built)
{
    // A record of its own, apart from the arrangement: moving the pointers and the curves' vector copies
    // nothing.
    struct Swept : Built
    {
        explicit Swept(Built& built)
        {
            curves = std::move(built.curves);
            sweep = std::move(built.sweep);
        }
    };
    Reaper::free(std::make_unique<Swept>(built));
}

void waitForFreeing()
{
    Reaper::drain();
}

Counts signedCounts(ExactPoint const& from, ExactPoint const& to, Counts counts)
{
    if (CGAL::compare_xy(from, to) == CGAL::SMALLER)
        return counts;
    counts.ground = -counts.ground;
    counts.ring = -counts.ring;
    return counts;
}

// Every face's winding, walking from the unbounded face; Invalid where two ways round disagree.
void walkWindings(Arrangement& arrangement, CancelLooks& cancel)
{
    std::vector<Face> queue { arrangement.unbounded_face() };
    queue.front()->data().reached = true;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        step(cancel);
        const Counts winding = queue[i]->data().winding;
        forEachHalfedge(queue[i], [&](Halfedge h) {
            // The face lies on the left of h: on the left of the curve when h runs left to right.
            Counts const& counts = h->curve().data();
            const Counts across
                = h->direction() == CGAL::ARR_LEFT_TO_RIGHT ? winding - counts : winding + counts;
            FaceData& next = h->twin()->face()->data();
            if (!next.reached) {
                next.reached = true;
                next.winding = across;
                queue.push_back(h->twin()->face());
            } else if (!(next.winding == across)) {
                throw Invalid();
            }
        });
    }
}

// The pair of doubles that is the exact point, if there is one.
std::optional<Point> asDoubles(ExactPoint const& p)
{
    auto const& approx = p.approx();
    if (approx.x().is_point() && approx.y().is_point())
        return Point(approx.x().inf() + 0.0, approx.y().inf() + 0.0); // no -0
    const double x = CGAL::to_double(p.x()), y = CGAL::to_double(p.y());
    if (Kernel::FT(x) == p.x() && Kernel::FT(y) == p.y())
        return Point(x, y);
    return std::nullopt;
}

} // namespace Pelko::Corvex::detail
