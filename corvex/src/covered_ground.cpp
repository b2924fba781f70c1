// The ground under a set of triangles, from the pieces of their boundary: in the arrangement of the pieces
// each edge carries how many more triangles lie on its left than on its right, so a walk over the faces from
// the unbounded one (no triangle) tells every face how many triangles lie over it. Covered faces that meet,
// if only at a point, are one part. The outer boundary of a part is traced with the uncovered ground on its
// left, stepping over edges with uncovered ground on both sides (their counts add up to nothing).

#include "cancelcheck.h"
#include "countedarrangement.h"
#include "gmpmemory.h"
#include "math_constants.h"
#include "ringcheck_exact.h"

#include <corvex/coveredground.h>
#include <corvex/exactplane.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <optional>
#include <utility>

namespace Pelko::Corvex {

namespace {

using detail::Arrangement;
using detail::asDoubles;
using detail::build;
using detail::Built;
using detail::Cancelled;
using detail::checkRoundedRing;
using detail::Curve;
using detail::ExactPoint;
using detail::Face;
using detail::FaceData;
using detail::forEachHalfedge;
using detail::freeLater;
using detail::freeSweepLater;
using detail::Halfedge;
using detail::Invalid;
using detail::Kernel;
using detail::Segment;
using detail::signedCounts;
using detail::step;
using detail::TooLarge;
using detail::Vertex;
using detail::VertexData;
using detail::walkWindings;

double ccbArea(Arrangement::Ccb_halfedge_circulator first)
{
    // Relative to a corner, to keep the digits at survey coordinates.
    VertexData const& r = first->source()->data();
    double twice = 0;
    auto h = first;
    do {
        VertexData const& a = h->source()->data();
        VertexData const& b = h->target()->data();
        twice += (a.x - r.x) * (b.y - r.y) - (a.y - r.y) * (b.x - r.x);
    } while (++h != first);
    return twice / 2;
}

double faceArea(Face face)
{
    double area = face->has_outer_ccb() ? ccbArea(face->outer_ccb()) : 0;
    // Holes run clockwise.
    for (auto i = face->inner_ccbs_begin(); i != face->inner_ccbs_end(); ++i)
        area += ccbArea(*i);
    return area;
}

class Parts
{
public:
    explicit Parts(std::size_t n)
        : m_parent(n)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    int find(int i)
    {
        while (m_parent[i] != i)
            i = m_parent[i] = m_parent[m_parent[i]];
        return i;
    }
    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<int> m_parent;
};

bool isCovered(Face face)
{
    return face->data().covered >= 0;
}

// The outer boundary of the part whose least corner is `least`, with the uncovered ground on its left
// (clockwise round the part), from the edge that leaves `least` furthest counterclockwise: the part lies in
// the half-plane from `least` towards greater (x, y), so the outside is on that edge's left.
std::vector<Halfedge> traceOuterBoundary(Arrangement const& arrangement, Vertex least, CancelLooks& cancel)
{
    std::optional<Halfedge> start;
    auto first = least->incident_halfedges();
    auto in = first;
    do {
        Halfedge out = in->twin();
        if (!isCovered(out->face()) && isCovered(in->face())
            && (!start
                || CGAL::orientation(least->point(), (*start)->target()->point(), out->target()->point())
                    == CGAL::LEFT_TURN))
            start = out;
    } while (++in != first);
    if (!start)
        throw Invalid();

    std::vector<Halfedge> boundary;
    Halfedge h = *start;
    std::size_t steps = 0;
    do {
        boundary.push_back(h);
        Halfedge next = h->next();
        while (!isCovered(next->twin()->face())) {
            if (++steps > arrangement.number_of_halfedges())
                throw Invalid();
            next = next->twin()->next();
        }
        h = next;
        if (++steps > arrangement.number_of_halfedges())
            throw Invalid();
        step(cancel);
    } while (h != *start);
    return boundary;
}

// Whether q lies in the closed sector swept counterclockwise from the ray p->a to the ray p->b.
bool inSector(ExactPoint const& p, ExactPoint const& a, ExactPoint const& b, ExactPoint const& q)
{
    const bool afterA = CGAL::orientation(p, a, q) != CGAL::RIGHT_TURN;
    const bool beforeB = CGAL::orientation(p, b, q) != CGAL::LEFT_TURN;
    switch (CGAL::orientation(p, a, b)) {
    case CGAL::LEFT_TURN:
        return afterA && beforeB;
    case CGAL::RIGHT_TURN:
        return afterA || beforeB;
    default:
        return afterA;
    }
}

// The doubles either side of an exact coordinate, or the coordinate twice.
std::pair<double, double> bracket(Kernel::FT const& v)
{
    const double d = CGAL::to_double(v) + 0.0;
    switch (CGAL::compare(Kernel::FT(d), v)) {
    case CGAL::SMALLER:
        return { d, std::nextafter(d, std::numeric_limits<double>::infinity()) };
    case CGAL::LARGER:
        return { std::nextafter(d, -std::numeric_limits<double>::infinity()), d };
    default:
        return { d, d };
    }
}

// How far the rounded ring may lie from the ground, as the header tells; a little less, for distances
// measured in doubles from points rounded to them.
constexpr double reach = CoveredGround::mostDetour * (1 - 1e-5);

// Searches are at most this many steps along the bisector, each twice as far out as the one before.
constexpr int outwardSteps = 64;

// A pair of doubles no further than `within` from p in the closed sector at p between the ray to a and,
// counterclockwise from it, the ray to b, and the step it was found at: from the four round p (step 0),
// then out along the sector's bisector, from `firstStep` on.
std::optional<std::pair<Point, int>> moveInto(ExactPoint const& p, ExactPoint const& a, ExactPoint const& b,
                                              int firstStep, double within)
{
    const double px = CGAL::to_double(p.x()), py = CGAL::to_double(p.y());
    auto pick = [&](std::vector<Point>& candidates) -> std::optional<Point> {
        std::sort(candidates.begin(), candidates.end(), [&](Point const& u, Point const& v) {
            const double du = std::hypot(u.getX() - px, u.getY() - py);
            const double dv = std::hypot(v.getX() - px, v.getY() - py);
            return du < dv
                || (du == dv && (u.getX() < v.getX() || (u.getX() == v.getX() && u.getY() < v.getY())));
        });
        for (Point const& c : candidates)
            if (c.isValid() && std::hypot(c.getX() - px, c.getY() - py) <= within
                && inSector(p, a, b, ExactPoint(c.getX(), c.getY())))
                return c;
        return std::nullopt;
    };
    if (firstStep == 0) {
        const auto [x0, x1] = bracket(p.x());
        const auto [y0, y1] = bracket(p.y());
        std::vector<Point> corners { Point(x0, y0), Point(x1, y0), Point(x0, y1), Point(x1, y1) };
        if (auto c = pick(corners))
            return std::pair(*c, 0);
        firstStep = 1;
    }
    const double fromA = std::atan2(CGAL::to_double(a.y()) - py, CGAL::to_double(a.x()) - px);
    double opening = std::atan2(CGAL::to_double(b.y()) - py, CGAL::to_double(b.x()) - px) - fromA;
    if (opening < 0)
        opening += 2 * detail::kPi;
    const double ux = std::cos(fromA + opening / 2), uy = std::sin(fromA + opening / 2);
    const double inf = std::numeric_limits<double>::infinity();
    const double unit = std::max(std::nextafter(std::fabs(px), inf) - std::fabs(px),
                                 std::nextafter(std::fabs(py), inf) - std::fabs(py));
    for (int step = firstStep; step < outwardSteps; ++step) {
        const double t = std::ldexp(unit, step - 1);
        if (t > within)
            break;
        const double cx = px + t * ux, cy = py + t * uy;
        std::vector<Point> around;
        for (double x : { std::nextafter(cx, -inf), cx, std::nextafter(cx, inf) })
            for (double y : { std::nextafter(cy, -inf), cy, std::nextafter(cy, inf) })
                around.emplace_back(x, y);
        if (auto c = pick(around))
            return std::pair(*c, step);
    }
    return std::nullopt;
}

// A stretch of the exact ring, `length` edges on from the corner at `from`, replaced by the outer side of
// the convex hull of its corners: `path`, the offsets from `from` of the corners kept, 0 first and `length`
// last. Or, where the corners inside the stretch lie close together (crossings a few units in the last place
// apart), collapsed into the first of them: the path 0, 1, `length`. Corners on the path that are no pairs
// of doubles are moved into the sector between their neighbours on it, searched for from `step` on.
struct Window
{
    std::size_t from = 0;
    std::size_t length = 0;
    std::vector<std::size_t> path;
    int step = 0;
    bool collapse = false;
};

// The corners of the stretch that the outer side of its hull passes (the ring runs counterclockwise, the
// outside on its right: counterclockwise round the hull from the first corner to the last), in order; none
// where either end is no corner of the hull or the hull passes the corners out of their order.
std::vector<std::size_t> hullPath(std::vector<ExactPoint> const& exact, std::size_t from, std::size_t length)
{
    const std::size_t n = exact.size();
    auto point = [&](std::size_t offset) -> ExactPoint const& { return exact[(from + offset) % n]; };
    std::vector<std::size_t> order(length + 1);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const CGAL::Comparison_result c = CGAL::compare_xy(point(a), point(b));
        return c == CGAL::SMALLER || (c == CGAL::EQUAL && a < b);
    });
    // A corner passed twice counts once, as the first pass.
    order.erase(std::unique(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) { return point(a) == point(b); }),
                order.end());
    if (order.size() < 2)
        return {};
    // Andrew's chains, lower then upper, each without its last corner: counterclockwise, straight runs left
    // out.
    std::vector<std::size_t> hull;
    auto chain = [&](auto begin, auto end) {
        const std::size_t base = hull.size();
        for (auto i = begin; i != end; ++i) {
            while (hull.size() >= base + 2
                   && CGAL::orientation(point(hull[hull.size() - 2]), point(hull.back()), point(*i))
                       != CGAL::LEFT_TURN)
                hull.pop_back();
            hull.push_back(*i);
        }
        hull.pop_back();
    };
    chain(order.begin(), order.end());
    chain(order.rbegin(), order.rend());
    const auto first = std::find(hull.begin(), hull.end(), std::size_t(0));
    if (first == hull.end() || std::find(hull.begin(), hull.end(), length) == hull.end())
        return {};
    std::vector<std::size_t> path;
    for (auto i = first;;) {
        if (!path.empty() && *i <= path.back())
            return {};
        path.push_back(*i);
        if (*i == length)
            return path;
        if (++i == hull.end())
            i = hull.begin();
    }
}

// The exact ring in doubles: corners that are pairs of doubles as they are, crossings where the ring goes
// straight left out, other crossings moved into the uncovered sector on their right, first to the nearest
// pair there, then further out. Where that fails the check, or no pair lies near enough, the ring goes past
// the crossing and its neighbours, as few as will do, along the outer side of their hull, or through one
// pair of doubles for a cluster of crossings. Every ring so made is checked exactly, and only the crossings
// the check finds at fault are placed again. Every corner and edge of the ring stays within reach of the
// exact ring.
class RingPlacer
{
public:
    RingPlacer(std::vector<ExactPoint> const& exact, CancelLooks& cancel)
        : m_exact(exact)
        , m_n(exact.size())
        , m_doubles(exact.size())
        , m_cancel(cancel)
    {
    }

    // The ring, checked where anything was changed; false where some crossing could not be placed.
    bool place(CoveredGround& result);

private:
    // Moves are tried this many times, each starting this many steps further out than the last found a
    // pair; then windows of up to this many corners either side, hulls and collapses, each with its moves
    // starting that many steps further out that many times, this many windows in all; the whole ring is
    // checked this many times at the most.
    static constexpr int mostMoves = 4;
    static constexpr int stepsFurther = 4;
    static constexpr std::size_t widestSide = 12;
    static constexpr int kinds = 2 * mostMoves;
    static constexpr std::size_t mostWindows = 40;
    static constexpr int mostRounds = 60;

    struct Trouble
    {
        std::size_t at = 0;
        // Moves tried, where the next starts and where the last found a pair.
        int moves = 0;
        int step = 0;
        int foundAt = 0;
        // The window it goes past by, how many were tried, and where the search for the next one is: its
        // size (the edges it spans), how many of them lie before the corner (which may be either end), and
        // its kind (hulls, then collapses, their moves starting further and further out).
        std::optional<Window> window;
        std::size_t windows = 0;
        std::size_t size = 1;
        std::size_t left = 1;
        int kind = kinds;
        bool failed = false;
    };

    std::vector<ExactPoint> const& m_exact;
    const std::size_t m_n;
    std::vector<std::optional<Point>> m_doubles;
    std::vector<Point> m_approximate;
    CancelLooks& m_cancel;
    std::vector<Trouble> m_troubles;
    // For each position, the trouble that changed it (-1: none), and the troubles so joined; whether it is
    // gone past, where a move there starts and how far it may go (-1: the trouble's own), and whether a
    // cluster is collapsed into it.
    std::vector<int> m_owner;
    std::vector<int> m_group;
    std::vector<char> m_dropped;
    std::vector<int> m_step;
    std::vector<double> m_within;
    std::vector<char> m_collapsed;
    // The ring, and for each of its corners the first and the last position it stands for.
    std::vector<Point> m_ring;
    std::vector<std::pair<std::size_t, std::size_t>> m_sources;

    std::size_t at(std::size_t position, std::ptrdiff_t offset) const
    {
        const auto n = static_cast<std::ptrdiff_t>(m_n);
        return static_cast<std::size_t>(((static_cast<std::ptrdiff_t>(position) + offset) % n + n) % n);
    }
    static double distance(Point const& a, Point const& b)
    {
        return std::hypot(a.getX() - b.getX(), a.getY() - b.getY());
    }
    // How far an edge between the corners at two positions may stray from the exact ring between them: no
    // further than the ring strays from the edge's line (the ring crosses every line square to the edge),
    // nor than half the edge.
    double stray(std::size_t from, std::size_t to) const
    {
        Point const& a = m_approximate[from];
        Point const& b = m_approximate[to];
        const double dx = b.getX() - a.getX(), dy = b.getY() - a.getY(), length = std::hypot(dx, dy);
        double most = 0;
        for (std::size_t p = at(from, 1); p != to; p = at(p, 1)) {
            Point const& c = m_approximate[p];
            most = std::max(most,
                            length > 0
                                ? std::fabs(dx * (c.getY() - a.getY()) - dy * (c.getX() - a.getX())) / length
                                : distance(a, c));
        }
        return std::min(most, length / 2);
    }
    int group(int t)
    {
        while (m_group[t] != t)
            t = m_group[t] = m_group[m_group[t]];
        return t;
    }
    void own(std::size_t position, int t)
    {
        if (m_owner[position] >= 0)
            m_group[group(m_owner[position])] = group(t);
        m_owner[position] = t;
    }

    std::optional<Window> window(Trouble const& trouble);
    bool nextWindow(Trouble& trouble);
    bool advance(Trouble& trouble);
    bool advance(std::vector<char> const& groups);
    bool layOut();
    void blame(std::size_t fromPosition, std::size_t toPosition, std::vector<char>& groups);
};

// The window round the trouble's corner that the search is at, if it is one.
std::optional<Window> RingPlacer::window(Trouble const& trouble)
{
    const std::size_t from = at(trouble.at, -static_cast<std::ptrdiff_t>(trouble.left));
    auto position = [&](std::size_t offset) { return at(from, static_cast<std::ptrdiff_t>(offset)); };
    Window window {
        from, trouble.size, {}, stepsFurther * (trouble.kind % mostMoves), trouble.kind >= mostMoves
    };
    if (!window.collapse) {
        window.path = hullPath(m_exact, from, trouble.size);
        if (window.path.empty() || window.path.size() == trouble.size + 1)
            return std::nullopt;
        for (std::size_t k = 1; k < window.path.size(); ++k)
            if (stray(position(window.path[k - 1]), position(window.path[k])) > reach)
                return std::nullopt;
        return window;
    }
    // A cluster: at least two crossings inside, none a pair of doubles, close together.
    if (trouble.size < 3)
        return std::nullopt;
    for (std::size_t offset = 1; offset < trouble.size; ++offset)
        if (m_doubles[position(offset)]
            || distance(m_approximate[position(offset)], m_approximate[position(1)]) > reach / 2)
            return std::nullopt;
    window.path = { 0, 1, trouble.size };
    return window;
}

// The next window round the trouble's corner: by size, then from the left, then by kind; false where none
// is left.
bool RingPlacer::nextWindow(Trouble& trouble)
{
    trouble.window.reset();
    if (trouble.windows >= mostWindows)
        return false;
    const std::size_t most = std::min(2 * widestSide, m_n >= 4 ? m_n - 2 : 0);
    for (;;) {
        if (++trouble.kind >= kinds) {
            trouble.kind = 0;
            ++trouble.left;
            if (trouble.left > trouble.size || trouble.left > widestSide) {
                if (++trouble.size > most)
                    return false;
                trouble.left = trouble.size > widestSide ? trouble.size - widestSide : 0;
            }
        }
        if (trouble.size - trouble.left > widestSide)
            continue;
        step(m_cancel);
        if ((trouble.window = window(trouble))) {
            ++trouble.windows;
            return true;
        }
    }
}

// The trouble's next placement: a move further out, or the next window; false where none is left.
bool RingPlacer::advance(Trouble& trouble)
{
    if (!trouble.window && ++trouble.moves < mostMoves) {
        trouble.step = trouble.foundAt + stepsFurther;
        return true;
    }
    trouble.failed = !nextWindow(trouble);
    return !trouble.failed;
}

// Advances the troubles of the groups marked; false where one had nothing left, or none was marked.
bool RingPlacer::advance(std::vector<char> const& groups)
{
    bool any = false;
    for (std::size_t t = 0; t < m_troubles.size(); ++t)
        if (groups[group(static_cast<int>(t))]) {
            if (!advance(m_troubles[t]))
                return false;
            any = true;
        }
    return any;
}

// The ring as the troubles are placed now; false where one could not be.
bool RingPlacer::layOut()
{
    for (;;) {
        std::fill(m_owner.begin(), m_owner.end(), -1);
        std::iota(m_group.begin(), m_group.end(), 0);
        std::fill(m_dropped.begin(), m_dropped.end(), 0);
        std::fill(m_step.begin(), m_step.end(), -1);
        std::fill(m_within.begin(), m_within.end(), reach);
        std::fill(m_collapsed.begin(), m_collapsed.end(), 0);
        for (std::size_t t = 0; t < m_troubles.size(); ++t) {
            std::optional<Window> const& window = m_troubles[t].window;
            if (!window)
                continue;
            std::size_t kept = 0;
            for (std::size_t offset = 0; offset <= window->length; ++offset) {
                const std::size_t position = at(window->from, static_cast<std::ptrdiff_t>(offset));
                own(position, static_cast<int>(t));
                if (kept < window->path.size() && window->path[kept] == offset) {
                    ++kept;
                    m_step[position] = window->step;
                    if (window->collapse && offset == 1) {
                        m_within[position] = reach / 2;
                        m_collapsed[position] = 1;
                    }
                } else {
                    m_dropped[position] = 1;
                }
            }
        }
        for (std::size_t t = 0; t < m_troubles.size(); ++t)
            if (!m_troubles[t].window) {
                own(m_troubles[t].at, static_cast<int>(t));
                m_step[m_troubles[t].at] = -1;
            }

        // The corners kept, each between its neighbours.
        std::vector<std::size_t> kept;
        for (std::size_t position = 0; position < m_n; ++position)
            if (!m_dropped[position])
                kept.push_back(position);
        if (kept.size() < 3)
            return false;
        m_ring.clear();
        m_sources.clear();
        std::vector<char> groups(m_troubles.size(), 0);
        bool failed = false;
        std::size_t next = 0;
        for (std::size_t k = 0; k < kept.size(); ++k) {
            step(m_cancel);
            const std::size_t position = kept[k];
            std::optional<Point> corner = m_doubles[position];
            if (!corner) {
                ExactPoint const& a = m_exact[kept[(k + kept.size() - 1) % kept.size()]];
                ExactPoint const& b = m_exact[kept[(k + 1) % kept.size()]];
                if (CGAL::collinear(a, m_exact[position], b))
                    continue; // where the ring goes straight
                while (next < m_troubles.size() && m_troubles[next].at < position)
                    ++next;
                Trouble* trouble = next < m_troubles.size() && m_troubles[next].at == position
                    ? &m_troubles[next]
                    : nullptr;
                const bool own = m_step[position] < 0 && trouble;
                // The part is on the left of a->p->b: the outside at p turns counterclockwise from a to b.
                const std::optional<std::pair<Point, int>> moved
                    = moveInto(m_exact[position], a, b, own ? trouble->step : std::max(0, m_step[position]),
                               m_within[position]);
                if (!moved) {
                    if (own)
                        trouble->moves = mostMoves;
                    blame(position, position, groups);
                    failed = true;
                    continue;
                }
                if (own)
                    trouble->foundAt = moved->second;
                corner = moved->first;
            }
            // A cluster collapsed into its first corner: the pair of doubles stands for all of it.
            const std::size_t last = m_collapsed[position] ? at(kept[(k + 1) % kept.size()], -1) : position;
            if (!m_ring.empty() && planeEqual(m_ring.back(), *corner))
                m_sources.back().second = last;
            else {
                m_ring.push_back(*corner);
                m_sources.emplace_back(position, last);
            }
        }
        if (failed) {
            if (!advance(groups))
                return false;
            continue;
        }
        while (m_ring.size() > 1 && planeEqual(m_ring.back(), m_ring.front())) {
            m_sources.front().first = m_sources.back().first;
            m_ring.pop_back();
            m_sources.pop_back();
        }
        if (m_ring.size() < 3)
            return false;

        // Every edge within reach of the exact ring: as far from the line between the corners its ends
        // stand for as either end is from its corner, and that line as far as the ring strays from it.
        for (std::size_t k = 0; k < m_ring.size(); ++k) {
            const std::size_t kk = (k + 1) % m_ring.size();
            const std::size_t from = m_sources[k].second, to = m_sources[kk].first;
            const double off
                = std::max(distance(m_ring[k], m_approximate[from]), distance(m_ring[kk], m_approximate[to]));
            if (off + stray(from, to) > reach) {
                blame(m_sources[k].first, m_sources[kk].second, groups);
                failed = true;
            }
        }
        if (!failed)
            return true;
        if (!advance(groups))
            return false;
    }
}

// Marks the groups of the troubles that changed a position from one to the other, both included.
void RingPlacer::blame(std::size_t fromPosition, std::size_t toPosition, std::vector<char>& groups)
{
    for (std::size_t p = fromPosition;; p = at(p, 1)) {
        if (m_owner[p] >= 0)
            groups[group(m_owner[p])] = 1;
        if (p == toPosition)
            break;
    }
}

bool RingPlacer::place(CoveredGround& result)
{
    m_approximate.reserve(m_n);
    for (std::size_t k = 0; k < m_n; ++k) {
        step(m_cancel);
        m_doubles[k] = asDoubles(m_exact[k]);
        m_approximate.emplace_back(CGAL::to_double(m_exact[k].x()), CGAL::to_double(m_exact[k].y()));
        if (!m_doubles[k] && !CGAL::collinear(m_exact[at(k, -1)], m_exact[k], m_exact[at(k, 1)])) {
            m_troubles.emplace_back();
            m_troubles.back().at = k;
        }
    }
    m_owner.resize(m_n);
    m_group.resize(m_troubles.size());
    m_dropped.resize(m_n);
    m_step.resize(m_n);
    m_within.resize(m_n);
    m_collapsed.resize(m_n);
    for (int round = 0; round < mostRounds; ++round) {
        if (!layOut())
            break;
        result.ring = m_ring;
        if (m_troubles.empty())
            return true;
        // Edges between two corners kept as they are, next to each other, are the exact ring's.
        std::vector<std::ptrdiff_t> along(m_ring.size(), -1);
        for (std::size_t k = 0; k < m_ring.size(); ++k) {
            const std::size_t from = m_sources[k].second, to = m_sources[(k + 1) % m_ring.size()].first;
            if (to == at(from, 1) && m_doubles[from] && m_doubles[to])
                along[k] = static_cast<std::ptrdiff_t>(from);
        }
        const RingCheck check = checkRoundedRing(m_exact, m_ring, along, m_cancel);
        if (check.sound()) {
            result.bridgedCorners
                = static_cast<std::size_t>(std::count(m_dropped.begin(), m_dropped.end(), 1));
            return true;
        }
        std::vector<char> groups(m_troubles.size(), 0);
        for (int edge : check.faultyEdges)
            blame(m_sources[edge].first, m_sources[(edge + 1) % m_ring.size()].second, groups);
        // Faults along the exact ring alone: any change may be why.
        if (std::find(groups.begin(), groups.end(), 1) == groups.end())
            std::fill(groups.begin(), groups.end(), 1);
        if (!advance(groups))
            break;
    }
    result.unplacedCorners = static_cast<std::size_t>(
        std::count_if(m_troubles.begin(), m_troubles.end(), [](Trouble const& t) { return t.failed; }));
    if (result.unplacedCorners == 0)
        result.unplacedCorners = std::max<std::size_t>(m_troubles.size(), 1);
    return false;
}

// Memory an arrangement takes for each piece at the least, asked for at once before the work begins: where
// there is not that much, memory runs out here rather than deep inside the geometry library.
constexpr std::size_t bytesPerPiece = 1024;

// The parts, areas and outer boundary of the largest part, from the arrangement of the boundary pieces.
void describe(Arrangement& arrangement, CoveredGround& result, CancelLooks& cancel)
{

    for (auto v = arrangement.vertices_begin(); v != arrangement.vertices_end(); ++v) {
        step(cancel);
        auto const& approx = v->point().approx();
        v->set_data({ CGAL::to_double(approx.x()), CGAL::to_double(approx.y()) });
    }
    walkWindings(arrangement, cancel);

    std::vector<Face> covered;
    for (auto f = arrangement.faces_begin(); f != arrangement.faces_end(); ++f) {
        step(cancel);
        FaceData& data = f->data();
        if (data.winding.ground < 0)
            throw Invalid();
        if (data.winding.ground == 0)
            continue;
        if (covered.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw Invalid();
        data.covered = static_cast<int>(covered.size());
        data.area = faceArea(f);
        covered.push_back(f);
        result.area += data.area;
        if (data.winding.ground >= 2)
            result.overlapping = true;
    }
    if (covered.empty())
        return;

    // Ground that meets at a vertex is one part.
    Parts parts(covered.size());
    for (auto v = arrangement.vertices_begin(); v != arrangement.vertices_end(); ++v) {
        step(cancel);
        if (v->is_isolated())
            continue;
        int first = -1;
        auto begin = v->incident_halfedges();
        auto h = begin;
        do {
            const int i = h->face()->data().covered;
            if (i >= 0) {
                if (first < 0)
                    first = i;
                else
                    parts.join(first, i);
            }
        } while (++h != begin);
    }

    // Each part's area and least corner, which is on its outer boundary.
    std::vector<double> partArea(covered.size(), 0);
    std::vector<std::optional<Vertex>> least(covered.size());
    for (std::size_t i = 0; i < covered.size(); ++i) {
        step(cancel);
        const int root = parts.find(static_cast<int>(i));
        if (root == static_cast<int>(i))
            ++result.parts;
        partArea[root] += covered[i]->data().area;
    }
    for (auto h = arrangement.halfedges_begin(); h != arrangement.halfedges_end(); ++h) {
        step(cancel);
        if (isCovered(h->face()) || !isCovered(h->twin()->face()))
            continue;
        std::optional<Vertex>& l = least[parts.find(h->twin()->face()->data().covered)];
        if (!l || CGAL::compare_xy(h->source()->point(), (*l)->point()) == CGAL::SMALLER)
            l = h->source();
    }
    int best = -1;
    for (std::size_t i = 0; i < covered.size(); ++i) {
        if (!least[i])
            continue;
        if (best < 0 || partArea[i] > partArea[best]
            || (partArea[i] == partArea[best]
                && CGAL::compare_xy((*least[i])->point(), (*least[best])->point()) == CGAL::SMALLER))
            best = static_cast<int>(i);
    }
    if (best < 0)
        throw Invalid();
    result.largestArea = partArea[best];

    const std::vector<Halfedge> boundary = traceOuterBoundary(arrangement, *least[best], cancel);
    std::vector<ExactPoint> exact;
    exact.reserve(boundary.size());
    for (std::size_t k = 0; k < boundary.size(); ++k) {
        // Reversed, to run counterclockwise from the least corner.
        exact.push_back(boundary[(boundary.size() - k) % boundary.size()]->source()->point());
        boundary[k]->data().onRing = true;
        boundary[k]->twin()->data().onRing = true;
    }

    // The ground inside: the faces reached from the part's without crossing its outer boundary.
    std::vector<Face> inside;
    for (Face f : covered)
        if (parts.find(f->data().covered) == best) {
            f->data().enclosed = true;
            inside.push_back(f);
        }
    for (std::size_t i = 0; i < inside.size(); ++i) {
        step(cancel);
        if (isCovered(inside[i]))
            result.enclosedArea += inside[i]->data().area;
        forEachHalfedge(inside[i], [&](Halfedge h) {
            Face next = h->twin()->face();
            if (!h->data().onRing && !next->data().enclosed) {
                next->data().enclosed = true;
                inside.push_back(next);
            }
        });
    }

    result.ringEnclosesPart = RingPlacer(exact, cancel).place(result);
}

CoveredGround cover(std::vector<Point> const& points, std::vector<BoundaryPiece> const& pieces,
                    CancelLooks& cancel, std::size_t mostVertices)
{
    {
        std::size_t least = std::max<std::size_t>(pieces.size(), 1);
        if (mostVertices > 0)
            least = std::min(least, mostVertices);
        void* volatile headroom = ::operator new(least* bytesPerPiece);
        ::operator delete(headroom);
    }

    CoveredGround result;
    result.outcome = CoveredGround::Outcome::Done;

    // All that is built is handed to the freeing thread where the work stops early, but for memory running
    // out: that is freed at once, as the memory is wanted back.
    auto built = std::make_unique<Built>();
    try {
        std::vector<std::optional<ExactPoint>>& exactPoints = built->points;
        exactPoints.resize(points.size());
        auto exactPoint = [&](unsigned i) -> ExactPoint const& {
            if (!exactPoints[i]) {
                if (!points[i].isValid())
                    throw Invalid();
                exactPoints[i] = ExactPoint(points[i].getX(), points[i].getY());
            }
            return *exactPoints[i];
        };
        std::vector<Curve>& curves = built->curves;
        curves.reserve(pieces.size());
        for (BoundaryPiece const& piece : pieces) {
            step(cancel);
            if (piece.from >= points.size() || piece.to >= points.size())
                throw Invalid();
            if (piece.count <= 0)
                continue;
            ExactPoint const& from = exactPoint(piece.from);
            ExactPoint const& to = exactPoint(piece.to);
            if (from != to)
                curves.emplace_back(Segment(from, to), signedCounts(from, to, { piece.count, 0 }));
        }
        exactPoints = {};
        if (!curves.empty()) {
            build(*built, cancel, mostVertices);
            freeSweepLater(*built);
            describe(built->arrangement, result, cancel);
        }
    } catch (std::bad_alloc const&) {
        throw;
    } catch (...) {
        freeLater(std::move(built));
        throw;
    }
    freeLater(std::move(built));
    return result;
}

} // namespace

CoveredGround coveredGround(std::vector<Point> const& points, std::vector<BoundaryPiece> const& pieces,
                            std::function<bool()> const& isCancelled, std::size_t mostVertices)
{
    detail::useGmpMemory();
    detail::clearGmpMemoryShort();
    CancelLooks cancel(isCancelled, CancelLooks::stepBatch);
    CoveredGround result;
    try {
        result = cover(points, pieces, cancel, mostVertices);
        detail::memory();
    } catch (Cancelled const&) {
        result = CoveredGround();
        result.outcome = CoveredGround::Outcome::Cancelled;
    } catch (TooLarge const&) {
        result = CoveredGround();
        result.outcome = CoveredGround::Outcome::TooLarge;
    } catch (std::bad_alloc const&) {
        result = CoveredGround();
        result.outcome = CoveredGround::Outcome::OutOfMemory;
    } catch (...) {
        // Invalid pieces, or CGAL failing on the way.
        result = CoveredGround();
        result.outcome = CoveredGround::Outcome::Failed;
    }
    // Whatever else stopped the work, numbers that had to be served from the reserve may have been part of
    // why: memory running out is told as such.
    if (detail::gmpMemoryShort()) {
        result = CoveredGround();
        result.outcome = CoveredGround::Outcome::OutOfMemory;
    }
    detail::clearGmpMemoryShort();
    return result;
}

} // namespace Pelko::Corvex
