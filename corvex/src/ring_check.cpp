#include "cancelcheck.h"
#include "countedarrangement.h"
#include "ringcheck_exact.h"

#include <corvex/exactplane.h>
#include <corvex/ringcheck.h>
#include <corvex/sortunlesscancelled.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace Pelko::Corvex {

namespace {

using detail::due;

std::uint64_t edgeKey(unsigned a, unsigned b)
{
    return static_cast<std::uint64_t>(std::min(a, b)) << 32 | std::max(a, b);
}

// Whether the simple loop turns counterclockwise: told at its least corner, where it cannot go straight.
bool turnsCounterclockwise(const std::vector<Point>& points, const unsigned* loop, std::size_t n)
{
    std::size_t least = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (planeLess(points[loop[i]], points[loop[least]]))
            least = i;
    return turning(points[loop[(least + n - 1) % n]], points[loop[least]], points[loop[(least + 1) % n]]) > 0;
}

// Whether each loop the ring makes between two passes through a corner turns counterclockwise. The ring
// is cut into them at its corners passed more than once, the last loop closed first.
bool loopsTurnCounterclockwise(const std::vector<Point>& points, const std::vector<unsigned>& ring)
{
    std::vector<unsigned> sorted = ring;
    std::sort(sorted.begin(), sorted.end());
    std::unordered_map<unsigned, std::size_t> at;
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] == sorted[i - 1])
            at.emplace(sorted[i], ~std::size_t(0));
    if (at.empty())
        return turnsCounterclockwise(points, ring.data(), ring.size());
    at.emplace(ring[0], ~std::size_t(0));
    std::vector<unsigned> stack;
    for (std::size_t i = 0; i <= ring.size(); ++i) {
        const unsigned v = ring[i % ring.size()];
        const auto found = at.find(v);
        if (found != at.end() && found->second != ~std::size_t(0)) {
            const std::size_t from = found->second;
            if (!turnsCounterclockwise(points, stack.data() + from, stack.size() - from))
                return false;
            for (std::size_t k = from + 1; k < stack.size(); ++k) {
                const auto inside = at.find(stack[k]);
                if (inside != at.end())
                    inside->second = ~std::size_t(0);
            }
            stack.resize(from + 1);
            continue;
        }
        if (found != at.end())
            found->second = stack.size();
        stack.push_back(v);
    }
    return true;
}

// A sweep from lesser to greater x over the pieces, each as a segment from its least end (in (x, y)
// order) to its greatest, in the order along a vertical line. It stops at the first two pieces that meet
// anywhere but at an end of both, which is always found between two pieces next to each other in that
// order. Each piece that is not vertical carries the number of faces over the ground just above it, and
// the same for the ring (which the ring's pieces change); that number just below a piece is the one above
// the piece next below it.
class Sweep
{
public:
    Sweep(const std::vector<Point>& points, const std::vector<BoundaryPiece>& chain,
          const std::vector<signed char>& onRing)
        : m_points(points)
        , m_chain(chain)
        , m_onRing(onRing)
        , m_status(Below { this })
        , m_coverAbove(chain.size(), 0)
        , m_ringAbove(chain.size(), 0)
    {
    }

    // False when the pieces meet but at their ends, or some ground is under more than one face or outside
    // the ring twice over, or on a cancel.
    bool run(CancelLooks& cancel, std::function<bool()> const& isCancelled)
    {
        struct Event
        {
            unsigned point;
            bool insert;
            unsigned piece;
        };
        std::vector<Event> events;
        events.reserve(2 * m_chain.size());
        for (unsigned i = 0; i < m_chain.size(); ++i) {
            events.push_back({ low(i), true, i });
            events.push_back({ high(i), false, i });
        }
        // At one point the pieces that end go first; those that begin go in from the lowest up, so that
        // each finds the one below it in place.
        const bool sorted = sortUnlessCancelled(
            events.begin(), events.end(),
            [this](const Event& a, const Event& b) {
                if (a.point != b.point)
                    return planeLess(m_points[a.point], m_points[b.point]);
                if (a.insert != b.insert)
                    return b.insert;
                return a.insert && turning(m_points[a.point], highPoint(a.piece), highPoint(b.piece)) > 0;
            },
            [&isCancelled] { return isCancelled && isCancelled(); });
        if (!sorted) {
            cancelled = true;
            return false;
        }
        for (const Event& event : events) {
            if (due(cancel)) {
                cancelled = true;
                return false;
            }
            if (event.insert ? !insert(event.piece) : !remove(event.piece))
                return false;
        }
        return true;
    }

    // Whether the run stopped on a cancel.
    bool cancelled = false;

    // For a piece that is not vertical and not the ring's: 1 when it lies inside the ring, else 0.
    char insideRing(unsigned piece) const { return static_cast<char>(m_ringAbove[piece]); }
    bool vertical(unsigned piece) const
    {
        return m_points[m_chain[piece].from].getX() == m_points[m_chain[piece].to].getX();
    }

private:
    struct Below
    {
        Sweep* sweep;
        bool operator()(unsigned s, unsigned t) const { return sweep->below(s, t); }
    };

    unsigned low(unsigned i) const
    {
        const BoundaryPiece& p = m_chain[i];
        return planeLess(m_points[p.to], m_points[p.from]) ? p.to : p.from;
    }
    unsigned high(unsigned i) const
    {
        const BoundaryPiece& p = m_chain[i];
        return planeLess(m_points[p.to], m_points[p.from]) ? p.from : p.to;
    }
    const Point& lowPoint(unsigned i) const { return m_points[low(i)]; }
    const Point& highPoint(unsigned i) const { return m_points[high(i)]; }

    // Whether s runs below t where both are crossed by the sweep line: told at the later of their least
    // ends. Pieces that meet there other than at that shared end are a fault, given some order.
    bool below(unsigned s, unsigned t)
    {
        if (s == t)
            return false;
        const bool sLater = !planeLess(lowPoint(s), lowPoint(t));
        const unsigned later = sLater ? s : t, earlier = sLater ? t : s;
        int o = turning(lowPoint(earlier), highPoint(earlier), lowPoint(later));
        if (o == 0 && low(later) == low(earlier))
            o = turning(lowPoint(earlier), highPoint(earlier), highPoint(later));
        if (o == 0) {
            m_fault = true;
            return s < t;
        }
        // o > 0: the later one runs above the earlier.
        return sLater ? o < 0 : o > 0;
    }

    // Whether two pieces meet at any point that is not an end of both.
    bool meet(unsigned s, unsigned t) const
    {
        const Point &a = lowPoint(s), &b = highPoint(s), &c = lowPoint(t), &d = highPoint(t);
        const int o1 = turning(a, b, c), o2 = turning(a, b, d), o3 = turning(c, d, a), o4 = turning(c, d, b);
        if (o1 * o2 > 0 || o3 * o4 > 0)
            return false;
        if (o1 == 0 && o2 == 0) {
            // On one line, in (x, y) order: they overlap unless one ends where the other begins, or before.
            return planeLess(c, b) && planeLess(a, d);
        }
        const unsigned ends[2][2] = { { low(s), high(s) }, { low(t), high(t) } };
        for (unsigned e : ends[0])
            for (unsigned f : ends[1])
                if (e == f)
                    return false;
        return true;
    }

    bool insert(unsigned piece)
    {
        const auto placed = m_status.insert(piece);
        if (m_fault || !placed.second)
            return false;
        const auto at = placed.first;
        int cover = 0, ring = 0;
        if (at != m_status.begin()) {
            const unsigned next = *std::prev(at);
            // A vertical piece is crossed by the sweep line at one point only: nothing lies above it.
            if (vertical(next) || meet(next, piece))
                return false;
            cover = m_coverAbove[next];
            ring = m_ringAbove[next];
        }
        if (std::next(at) != m_status.end() && meet(piece, *std::next(at)))
            return false;
        if (!vertical(piece)) {
            const BoundaryPiece& p = m_chain[piece];
            // Its faces lie on its left: above it where it runs towards greater x.
            const int up = low(piece) == p.from ? 1 : -1;
            m_coverAbove[piece] = cover + up * p.count;
            m_ringAbove[piece] = ring + (m_onRing[piece] ? up : 0);
        } else {
            m_coverAbove[piece] = cover;
            m_ringAbove[piece] = ring;
        }
        for (int value : { cover, ring, m_coverAbove[piece], m_ringAbove[piece] })
            if (value < 0 || value > 1)
                return false;
        return true;
    }

    bool remove(unsigned piece)
    {
        const auto at = m_status.find(piece);
        if (m_fault || at == m_status.end())
            return false;
        const auto after = m_status.erase(at);
        if (after != m_status.begin() && after != m_status.end() && meet(*std::prev(after), *after))
            return false;
        return !m_fault;
    }

    const std::vector<Point>& m_points;
    const std::vector<BoundaryPiece>& m_chain;
    const std::vector<signed char>& m_onRing;
    std::set<unsigned, Below> m_status;
    std::vector<int> m_coverAbove, m_ringAbove;
    bool m_fault = false;
};

} // namespace

RingCheck checkRing(const std::vector<Point>& points, const std::vector<BoundaryPiece>& chain,
                    const std::vector<unsigned>& pieceParts, std::size_t parts, unsigned part,
                    const std::vector<unsigned>& ring, std::function<bool()> const& isCancelled)
{
    CancelLooks cancel(isCancelled, CancelLooks::stepBatch);
    RingCheck check;
    auto cancelled = [&check] {
        check.outcome = RingCheck::Outcome::Cancelled;
        return check;
    };
    auto partOf = [&](unsigned piece) { return pieceParts.empty() ? 0u : pieceParts[piece]; };
    if (ring.size() < 3 || part >= parts || (!pieceParts.empty() && pieceParts.size() != chain.size()))
        return check;
    for (unsigned i = 0; i < chain.size(); ++i)
        if (chain[i].count != 1 || chain[i].from >= points.size() || chain[i].to >= points.size()
            || partOf(i) >= parts)
            return check;
    for (unsigned v : ring)
        if (v >= points.size())
            return check;

    // The ring along its part's pieces, each once, all one way.
    std::vector<std::pair<std::uint64_t, unsigned>> keys;
    keys.reserve(chain.size());
    for (unsigned i = 0; i < chain.size(); ++i)
        keys.emplace_back(edgeKey(chain[i].from, chain[i].to), i);
    if (!sortUnlessCancelled(keys.begin(), keys.end(), std::less<>(),
                             [&isCancelled] { return isCancelled && isCancelled(); }))
        return cancelled();
    std::vector<signed char> onRing(chain.size(), 0);
    int way = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        if (due(cancel))
            return cancelled();
        const unsigned a = ring[i], b = ring[(i + 1) % ring.size()];
        const auto found = std::lower_bound(keys.begin(), keys.end(), std::make_pair(edgeKey(a, b), 0u));
        if (found == keys.end() || found->first != edgeKey(a, b))
            return check;
        const BoundaryPiece& piece = chain[found->second];
        const int its = piece.from == a ? 1 : -1;
        if (onRing[found->second] || (way != 0 && its != way) || partOf(found->second) != part)
            return check;
        way = its;
        onRing[found->second] = 1;
    }
    std::vector<unsigned> along = ring;
    if (way < 0)
        std::reverse(along.begin(), along.end());
    if (!loopsTurnCounterclockwise(points, along))
        return check;

    Sweep sweep(points, chain, onRing);
    if (!sweep.run(cancel, isCancelled))
        return sweep.cancelled ? cancelled() : check;
    constexpr char unknown = 2;
    check.partInside.assign(parts, unknown);
    for (unsigned i = 0; i < chain.size(); ++i) {
        if (onRing[i] || sweep.vertical(i))
            continue;
        const unsigned its = partOf(i);
        const char inside = sweep.insideRing(i);
        if ((its == part && !inside)
            || (check.partInside[its] != unknown && check.partInside[its] != inside)) {
            check.partInside.clear();
            return check;
        }
        check.partInside[its] = inside;
    }
    check.partInside[part] = 1;
    for (char& inside : check.partInside)
        if (inside == unknown)
            inside = 0;
    check.outcome = RingCheck::Outcome::Sound;
    return check;
}

RingCheck detail::checkRoundedRing(std::vector<ExactPoint> const& exact, std::vector<Point> const& rounded,
                                   std::vector<std::ptrdiff_t> const& along, CancelLooks& cancel)
{
    std::vector<int> faults;
    auto unsound = [&faults] {
        std::sort(faults.begin(), faults.end());
        faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
        RingCheck check;
        check.faultyEdges = std::move(faults);
        return check;
    };
    auto built = std::make_unique<Built>();
    struct HandOver
    {
        std::unique_ptr<Built>& built;
        ~HandOver() { freeLater(std::move(built)); }
    } handOver { built };
    auto add = [&](ExactPoint const& a, ExactPoint const& b, Counts counts) {
        step(cancel);
        if (a != b)
            built->curves.emplace_back(Segment(a, b), signedCounts(a, b, counts));
    };
    std::vector<char> shared(exact.size(), 0);
    for (std::size_t k = 0; k < rounded.size(); ++k) {
        const int edge = static_cast<int>(k);
        if (along[k] >= 0) {
            shared[along[k]] = 1;
            add(exact[along[k]], exact[(along[k] + 1) % exact.size()], { 1, 1, 1, edge, edge });
            continue;
        }
        Point const& a = rounded[k];
        Point const& b = rounded[(k + 1) % rounded.size()];
        if (planeEqual(a, b))
            faults.push_back(edge);
        add(ExactPoint(a.getX(), a.getY()), ExactPoint(b.getX(), b.getY()), { 0, 1, 1, edge, edge });
    }
    for (std::size_t k = 0; k < exact.size(); ++k)
        if (!shared[k])
            add(exact[k], exact[(k + 1) % exact.size()], { 1, 0, 0 });
    if (!faults.empty())
        return unsound();
    build(*built, cancel);
    Arrangement& check = built->arrangement;
    walkWindings(check, cancel);

    bool sound = true;
    auto blame = [&](Counts const& counts) {
        if (counts.firstEdge >= 0)
            faults.push_back(counts.firstEdge);
        if (counts.lastEdge > counts.firstEdge)
            faults.push_back(counts.lastEdge);
    };
    for (auto f = check.faces_begin(); f != check.faces_end(); ++f) {
        step(cancel);
        Counts const& w = f->data().winding;
        if (w.ring < 0 || w.ring > 1 || (w.ground >= 1 && w.ring < 1)) {
            sound = false;
            forEachHalfedge(f, [&](Halfedge h) { blame(h->curve().data()); });
        }
    }
    for (auto e = check.edges_begin(); e != check.edges_end(); ++e)
        if (e->curve().data().ringEdges > 1) {
            sound = false;
            blame(e->curve().data());
        }

    // Each corner of the rounded ring meets two of its edges for each time the ring passes it; any other
    // point none or two (an edge going through).
    auto less = [](Point const& a, Point const& b) { return planeLess(a, b); };
    std::vector<Point> corners = rounded;
    std::sort(corners.begin(), corners.end(), less);
    for (auto v = check.vertices_begin(); v != check.vertices_end(); ++v) {
        step(cancel);
        long long edges = 0;
        auto first = v->incident_halfedges();
        auto h = first;
        do
            edges += h->curve().data().ringEdges;
        while (++h != first);
        std::ptrdiff_t passes = 0;
        if (std::optional<Point> p = asDoubles(v->point())) {
            const auto range = std::equal_range(corners.begin(), corners.end(), *p, less);
            passes = range.second - range.first;
        }
        if (passes > 0 ? edges != 2 * passes : edges != 0 && edges != 2) {
            sound = false;
            h = first;
            do
                blame(h->curve().data());
            while (++h != first);
        }
    }
    if (sound) {
        RingCheck check;
        check.outcome = RingCheck::Outcome::Sound;
        return check;
    }
    return unsound();
}

} // namespace Pelko::Corvex
