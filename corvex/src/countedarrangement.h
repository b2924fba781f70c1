#pragma once

// Arrangements of segments, each edge counting how many more of some rings' areas lie on its left than on
// its right, built by a sweep that a cancel or a bound on its vertices stops between two events; the counts
// of every face from a walk out of the unbounded one. Built for the exact ground and for the check of a ring
// of doubles rounded from its exact outer boundary; what they build is freed on a thread of its own.

#include "cancelcheck.h"

#include <corvex/point.h>

#include <CGAL/Arr_curve_data_traits_2.h>
#include <CGAL/Arr_extended_dcel.h>
#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Pelko::Corvex::detail {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactPoint = Kernel::Point_2;
using SegmentTraits = CGAL::Arr_segment_traits_2<Kernel>;
using Segment = SegmentTraits::X_monotone_curve_2;

// How many more triangles lie on the left of an edge, taken from its lexicographically lower end, than on its
// right; in the check of a rounded ring, the exact boundary (ground) and the rounded ring (ring), each as the
// outline of what it encloses.
// On an edge, ringEdges is the number of the rounded ring's edges along it, whichever way they run, and
// firstEdge and lastEdge the least and the greatest of their numbers (-1: none); on a face they mean nothing.
struct Counts
{
    long long ground = 0;
    long long ring = 0;
    long long ringEdges = 0;
    int firstEdge = -1;
    int lastEdge = -1;

    bool operator==(Counts const& o) const { return ground == o.ground && ring == o.ring; }
    Counts operator+(Counts const& o) const { return { ground + o.ground, ring + o.ring, 0 }; }
    Counts operator-(Counts const& o) const { return { ground - o.ground, ring - o.ring, 0 }; }
};

// Pieces along one line add up.
struct AddCounts
{
    Counts operator()(Counts const& a, Counts const& b) const
    {
        Counts sum { a.ground + b.ground, a.ring + b.ring, a.ringEdges + b.ringEdges };
        sum.firstEdge = a.firstEdge < 0 ? b.firstEdge
            : b.firstEdge < 0           ? a.firstEdge
                                        : std::min(a.firstEdge, b.firstEdge);
        sum.lastEdge = std::max(a.lastEdge, b.lastEdge);
        return sum;
    }
};

using Traits = CGAL::Arr_curve_data_traits_2<SegmentTraits, Counts, AddCounts>;
using Curve = Traits::X_monotone_curve_2;

struct VertexData
{
    // The point to within its last unit, for areas.
    double x = 0;
    double y = 0;
};

struct FaceData
{
    Counts winding;
    bool reached = false;
    // Index among the covered faces; -1 for uncovered ground.
    int covered = -1;
    bool enclosed = false;
    double area = 0;
};

struct HalfedgeData
{
    bool onRing = false;
};

using ExtendedDcel = CGAL::Arr_extended_dcel<Traits, VertexData, HalfedgeData, FaceData>;

// CGAL's DCEL makes a new edge's halfedges one after the other: memory running out between them leaves a
// halfedge without its twin, and the arrangement's destructor, taking the halfedges two by two, then frees
// curves twice. Here both are allocated before either joins the list.
class Dcel : public ExtendedDcel
{
public:
    Halfedge* new_edge()
    {
        using Allocator = std::allocator_traits<std::decay_t<decltype(halfedge_alloc)>>;
        Halfedge* h1 = halfedge_alloc.allocate(1);
        Halfedge* h2 = nullptr;
        try {
            h2 = halfedge_alloc.allocate(1);
        } catch (...) {
            halfedge_alloc.deallocate(h1, 1);
            throw;
        }
        Allocator::construct(halfedge_alloc, h1);
        Allocator::construct(halfedge_alloc, h2);
        halfedges.push_back(*h1);
        halfedges.push_back(*h2);
        h1->set_opposite(h2);
        h2->set_opposite(h1);
        return h1;
    }
};

using Arrangement = CGAL::Arrangement_2<Traits, Dcel>;
using Face = Arrangement::Face_handle;
using Halfedge = Arrangement::Halfedge_handle;
using Vertex = Arrangement::Vertex_handle;

// Pieces that bound no sum of triangles, or the geometry library failing on them.
struct Invalid
{
};

// The arrangement would hold more vertices than allowed.
struct TooLarge
{
};

// What the sweep that built an arrangement keeps: the pairs of curves it intersected, as many as the
// crossings. Freed with the arrangement or apart from it.
struct SweepRecords
{
    virtual ~SweepRecords() = default;
};

// An arrangement with its traits, and the sweep that built it, which keeps the pairs of curves it
// intersected, as many as the crossings; and the curves it was built from, and the exact points of their
// ends.
struct Built
{
    virtual ~Built() = default;

    Traits traits;
    Arrangement arrangement { &traits };
    std::vector<std::optional<ExactPoint>> points;
    std::vector<Curve> curves;
    std::unique_ptr<SweepRecords> sweep;
};

// The arrangement of built.curves. Throws Cancelled (through the looks), TooLarge once the points the sweep
// has handled and those it has queued pass mostVertices (where not 0), std::bad_alloc or what the geometry
// library throws; the sweep is then left as it is, for whoever frees `built`.
void build(Built& built, CancelLooks& cancel, std::size_t mostVertices = 0);

// Frees what was built on a thread of its own, in the order handed over (at once where no thread can be
// had): freeing millions of records takes as long as making them, which a cancel does not wait for.
void freeLater(std::unique_ptr<Built> built) noexcept;
// The same for the sweep of a finished arrangement and its curves, which touch the arrangement no more;
// std::bad_alloc where no record for them can be had, nothing moved.
void freeSweepLater(Built& built);

// The counts of a segment from `from` to `to`, taken from its lexicographically lower end.
Counts signedCounts(ExactPoint const& from, ExactPoint const& to, Counts counts);

template<class Visit> void forEachHalfedge(Face face, Visit&& visit)
{
    auto ccb = [&](Arrangement::Ccb_halfedge_circulator first) {
        auto h = first;
        do
            visit(Halfedge(h));
        while (++h != first);
    };
    if (face->has_outer_ccb())
        ccb(face->outer_ccb());
    for (auto i = face->inner_ccbs_begin(); i != face->inner_ccbs_end(); ++i)
        ccb(*i);
}

// Every face's winding, walking from the unbounded face; Invalid where two ways round disagree.
void walkWindings(Arrangement& arrangement, CancelLooks& cancel);

// The pair of doubles that is the exact point, if there is one.
std::optional<Point> asDoubles(ExactPoint const& p);

} // namespace Pelko::Corvex::detail
