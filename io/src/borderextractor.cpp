#include "arrangementsize.h"
#include "borderwalk.h"
#include "boundarychain.h"
#include "cancellooks.h"
#include "cornersonedges.h"
#include "facemesh.h"
#include "meshcorners.h"
#include "progressband.h"
#include "storedtriangles.h"

#include <io/borderextractor.h>
#include <io/iprogress.h>

#include <corvex/convexhull.h>
#include <corvex/coveredground.h>
#include <corvex/exactplane.h>
#include <corvex/ringcheck.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

using Pelko::Corvex::BoundaryPiece;
using Pelko::Corvex::CoveredGround;
using Pelko::Corvex::Delaunay;
using Pelko::Corvex::Point;
using Pelko::Corvex::Point3D;
using Pelko::Corvex::Polygon;
using Pelko::Corvex::RingCheck;
using Pelko::Corvex::Triangle3D;
using Zemko::Utility::Connection;

namespace Pelko {
namespace IO {

namespace {

// Each step of a stored walk is a database query: the flag is cheap beside it. In memory a step costs
// microseconds.
constexpr unsigned storedCheckEvery = 1;
constexpr unsigned memoryCheckEvery = 4096;

// The most vertices the arrangement of a drawing's boundary may hold: every end of its faces' edges and
// about as many crossings as faces, the work of a mesh of the same faces a few times over; and never more
// than half a million (about 800 MB and a few seconds), whatever the drawing.
size_t mostArrangementVertices(size_t faces)
{
    return std::min<size_t>(4 * faces + 4096, size_t(1) << 19);
}

// Where the stages of a drawing's border begin, in percent of the border's own work.
namespace Stage {
constexpr int tracing = 10, walking = 35, checking = 45, checked = 55, bordering = 65, ground = 70, last = 90;
}

const std::vector<double> noHeights;

// A drawing's faces as the border sees them: joined at their corners, their boundary, their outlines cut
// where ends of the boundary lie on it, and their parts.
struct Faces
{
    FaceMesh mesh;
    std::vector<BoundaryPiece> boundary;
    Outlines outlines;
    // Cutting the outlines would have cost far more than the faces (long pieces across many corners): not
    // cut, the parts found through shared corners only.
    bool tooCostlyToCut = false;
    FaceParts parts;

    const Outlines* cut() const { return outlines.corners.empty() ? nullptr : &outlines; }
    // Whether a ring may be walked round their largest part.
    bool walkable() const { return !tooCostlyToCut && parts.count() > 0; }
};

// The joined faces' boundary, cut where ends of it lie on it, and their parts; false when cancelled.
bool trace(Faces& faces, CancelLooks& cancel)
{
    faces.tooCostlyToCut = false;
    if (!boundaryChain(faces.mesh, nullptr, faces.boundary, cancel))
        return false;
    switch (cutAtCornersOnEdges(faces.mesh, faces.boundary, faces.outlines, cancel)) {
    case Cut::Cancelled:
        return false;
    case Cut::TooCostly:
        faces.tooCostlyToCut = true;
        break;
    case Cut::Uncut:
        break;
    case Cut::Cut:
        if (!boundaryChain(faces.mesh, &faces.outlines, faces.boundary, cancel))
            return false;
        break;
    }
    return findParts(faces.mesh, faces.cut(), faces.parts, cancel);
}

// The ring walked round the largest part, over the faces filed round their corners, and its check.
struct Walked
{
    // Whether the walk was taken, and whether there was ground to walk round.
    bool done = false;
    bool walkable = false;
    std::unique_ptr<MeshCorners> corners;
    std::vector<unsigned> ring;
    RingCheck check;

    bool unsound() const { return walkable && !check.sound(); }
};

// False when cancelled.
bool walk(const Faces& faces, Walked& walked, ProgressBand& progress, CancelLooks& cancel)
{
    walked = Walked();
    walked.done = true;
    walked.walkable = faces.walkable();
    if (!walked.walkable)
        return true;
    progress.report(Stage::walking);
    const FaceMesh& mesh = faces.mesh;
    walked.corners
        = std::make_unique<MeshCorners>(mesh.points, noHeights, mesh.triangles, mesh.triangles.size(),
                                        &mesh.turn, faces.cut(), progress.cancellable());
    MeshCorners& corners = *walked.corners;
    if (corners.cancelled())
        return false;
    const unsigned part = faces.parts.largest();
    const bool parted = faces.parts.count() > 1;
    std::vector<char> chosen;
    if (parted) {
        chosen.resize(mesh.triangles.size());
        for (size_t t = 0; t < chosen.size(); ++t)
            chosen[t] = faces.parts.of[t] == part;
        corners.choose(&chosen);
    }
    Walk<MeshCorners> walker(corners, progress.cancellable(), memoryCheckEvery);
    std::pair<std::vector<unsigned>, bool> ring = walker.ring(faces.boundary.size() + 1);
    corners.choose(nullptr);
    if (walker.cancelled())
        return false;
    walked.ring = std::move(ring.first);
    if (!ring.second)
        return true;
    progress.report(Stage::checking);
    // The part along each piece: that of any face at its start, as faces with a point of their outlines in
    // common are one part.
    std::vector<unsigned> pieceParts;
    if (parted) {
        pieceParts.resize(faces.boundary.size());
        for (size_t i = 0; i < pieceParts.size(); ++i) {
            if (cancel())
                return false;
            corners.eachAround(faces.boundary[i].from, [&](size_t t, unsigned, unsigned) {
                pieceParts[i] = faces.parts.of[t];
                return false;
            });
        }
    }
    walked.check = Corvex::checkRing(mesh.points, faces.boundary, pieceParts, faces.parts.count(), part,
                                     walked.ring, [&cancel] { return cancel.now(); });
    progress.report(Stage::checked);
    return walked.check.outcome != RingCheck::Outcome::Cancelled;
}

// The ring's corners in order, without those where it goes straight on.
std::vector<Point> corners(const std::vector<Point>& ring)
{
    std::vector<Point> kept;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const Point &before = ring[(i + n - 1) % n], &at = ring[i], &after = ring[(i + 1) % n];
        if (turning(before, at, after) != 0 || sameWay(at, before, after))
            kept.push_back(at);
    }
    return kept;
}

// Whether two rings are one: the same corners in the same order, from any start, either way round.
bool sameRing(const std::vector<Point>& a, const std::vector<Point>& b)
{
    const std::vector<Point> p = corners(a), q = corners(b);
    const size_t n = p.size();
    if (n != q.size() || n == 0)
        return false;
    for (size_t start = 0; start < n; ++start) {
        if (!planeEqual(p[start], q[0]))
            continue;
        for (bool forward : { true, false }) {
            size_t i = 0;
            while (i < n && planeEqual(p[forward ? (start + i) % n : (start + n - i) % n], q[i]))
                ++i;
            if (i == n)
                return true;
        }
    }
    return false;
}

std::vector<Point> pointsOf(const std::vector<unsigned>& ring, const std::vector<Point>& points)
{
    std::vector<Point> out;
    out.reserve(ring.size());
    for (unsigned v : ring)
        out.push_back(points[v]);
    return out;
}

// Empty when cancelled.
Polygon polygonOf(const std::vector<Point>& points, CancelLooks& cancel)
{
    Polygon polygon;
    for (const Point& p : points) {
        if (cancel())
            return Polygon();
        polygon.appendPoint(p);
    }
    return polygon;
}

struct Border
{
    Polygon ring;
    BorderCoverage coverage;
    bool cancelled = false;
};

Border cancelledBorder()
{
    Border border;
    border.cancelled = true;
    return border;
}

// Why a drawing's border is the convex hull of every corner rather than the outer border of the ground.
enum class HullBecause {
    // Cutting the outlines where corners lie on them would cost far more than the faces.
    CuttingTooCostly,
    // The exact ground's arrangement would hold more vertices than allowed: counted first, or met while
    // it was built.
    GroundTooLarge,
    // No ring of doubles near the exact outer border was found to enclose the part soundly.
    RingNotStorable,
};

// The convex hull of the corners of every face as drawn (not joined), those that cover nothing included:
// it encloses them all. Whether faces overlap is known where the ground was worked out.
Border hullOfEveryCorner(HullBecause why, const std::vector<Triangle3D>& triangles, const Faces& faces,
                         const CoveredGround& ground, ProgressBand& progress, CancelLooks& cancel)
{
    progress.report(Stage::last);
    Border border;
    const std::vector<Point> hull
        = Corvex::convexHullOfCorners(triangles, [&cancel] { return cancel.now(); });
    if (cancel.cancelled())
        return cancelledBorder();
    border.ring = polygonOf(hull, cancel);
    if (cancel.cancelled())
        return cancelledBorder();
    border.coverage.parts = static_cast<int>(faces.parts.count());
    border.coverage.hull = true;
    border.coverage.enclosedShare = 1;
    if (why == HullBecause::RingNotStorable) {
        border.coverage.overlapping = ground.overlapping;
        border.coverage.unplacedCorners = std::max<size_t>(ground.unplacedCorners, 1);
    }
    return border;
}

// The ground the faces cover, worked out exactly where its arrangement would cost no more than about the
// faces themselves (TooLarge otherwise, nothing built).
CoveredGround groundOf(const Faces& faces, size_t triangles, ProgressBand& progress, CancelLooks& cancel)
{
    CoveredGround ground;
    const size_t most = mostArrangementVertices(triangles);
    switch (arrangementSize(faces.mesh.points, faces.boundary, most, cancel)) {
    case ArrangementSize::Cancelled:
        ground.outcome = CoveredGround::Outcome::Cancelled;
        return ground;
    case ArrangementSize::Over:
        ground.outcome = CoveredGround::Outcome::TooLarge;
        return ground;
    case ArrangementSize::Within:
        break;
    }
    progress.report(Stage::ground);
    return Corvex::coveredGround(
        faces.mesh.points, faces.boundary, [&cancel] { return cancel.now(); }, most);
}

// The share of the ground a sound ring encloses: its own part's and the parts' inside it.
BorderCoverage checkedCoverage(const FaceParts& parts, const RingCheck& check)
{
    BorderCoverage coverage;
    coverage.parts = static_cast<int>(parts.count());
    coverage.enclosedShare = 1;
    if (parts.count() > 1) {
        double inside = 0, all = 0;
        for (size_t p = 0; p < parts.count(); ++p) {
            all += parts.area[p];
            if (check.partInside[p])
                inside += parts.area[p];
        }
        coverage.enclosedShare = all > 0 ? std::min(1.0, inside / all) : 0;
    }
    return coverage;
}

// The border of what the stages found, and the one place that takes the hull: the walked ring where its
// check holds, with the share it encloses; otherwise the outer border of the ground the faces cover (where
// it is the walked ring, that ring, where it starts and which way it runs); the hull of every corner where
// working out the ground would cost far more, or its ring could not be stored soundly; the walked ring
// unchecked where nothing tells whether it is right.
Border borderOf(const std::vector<Triangle3D>& triangles, const Faces& faces, const Walked& walked,
                ProgressBand& progress, CancelLooks& cancel)
{
    if (faces.tooCostlyToCut)
        return hullOfEveryCorner(HullBecause::CuttingTooCostly, triangles, faces, CoveredGround(), progress,
                                 cancel);
    if (!walked.walkable)
        return Border();
    progress.report(Stage::bordering);
    Border border;
    if (walked.check.sound()) {
        Walk<MeshCorners> walker(*walked.corners, progress.cancellable(), memoryCheckEvery);
        border.ring = walker.polygonOf(walked.ring);
        if (walker.cancelled())
            return cancelledBorder();
        border.coverage = checkedCoverage(faces.parts, walked.check);
        return border;
    }
    const CoveredGround ground = groundOf(faces, triangles.size(), progress, cancel);
    progress.report(Stage::last);
    border.coverage.parts = static_cast<int>(faces.parts.count());
    switch (ground.outcome) {
    case CoveredGround::Outcome::Cancelled:
        return cancelledBorder();
    case CoveredGround::Outcome::OutOfMemory:
        throw std::bad_alloc();
    case CoveredGround::Outcome::TooLarge:
        return hullOfEveryCorner(HullBecause::GroundTooLarge, triangles, faces, ground, progress, cancel);
    case CoveredGround::Outcome::Failed:
        // Nothing tells whether the walk went right: it is all there is.
        border.ring = polygonOf(pointsOf(walked.ring, faces.mesh.points), cancel);
        border.coverage.enclosesPart = false;
        border.coverage.enclosedShare = -1;
        return cancel.cancelled() ? cancelledBorder() : border;
    case CoveredGround::Outcome::Done:
        break;
    }
    if (!ground.ringEnclosesPart)
        return hullOfEveryCorner(HullBecause::RingNotStorable, triangles, faces, ground, progress, cancel);
    const std::vector<Point> walkedRing = pointsOf(walked.ring, faces.mesh.points);
    border.ring = polygonOf(sameRing(walkedRing, ground.ring) ? walkedRing : ground.ring, cancel);
    if (cancel.cancelled())
        return cancelledBorder();
    border.coverage.parts = ground.parts;
    border.coverage.overlapping = ground.overlapping;
    border.coverage.enclosesPart = ground.ringEnclosesPart;
    border.coverage.enclosedShare = ground.area > 0 ? std::min(1.0, ground.enclosedArea / ground.area) : 0;
    return border;
}

// The drawing's border, stage by stage: the faces joined at their corners; their boundary traced, cut
// where corners lie on it, and their parts found; the largest part walked round and the ring checked
// against the boundary; then the border of what was found (borderOf). Faces apart, too costly to cut, or
// whose ring fails its check may be one surface written face by face, each face with its own rounding:
// their near corners are joined once (where the join allows it) and the faces traced again, those apart or
// too costly walked only after that. Empty when cancelled.
Border drawingBorder(const std::vector<Triangle3D>& triangles, ProgressBand& progress)
{
    CancelLooks cancel(progress.cancellable(), memoryCheckEvery);
    progress.begin();
    CornerJoin join(triangles);
    Faces faces;
    if (!join.asRead(faces.mesh, cancel))
        return cancelledBorder();
    progress.report(Stage::tracing);
    if (!trace(faces, cancel))
        return cancelledBorder();
    const bool apart = faces.parts.count() > 1 || faces.tooCostlyToCut;
    Walked walked;
    if (!(apart && join.nearMayFollow()) && !walk(faces, walked, progress, cancel))
        return cancelledBorder();
    if ((apart || walked.unsound()) && join.nearMayFollow()) {
        switch (join.joinNear(faces.mesh, cancel)) {
        case NearJoined::Cancelled:
            return cancelledBorder();
        case NearJoined::Joined:
            walked = Walked();
            if (!trace(faces, cancel))
                return cancelledBorder();
            break;
        case NearJoined::Unchanged:
            break;
        }
    }
    if (!walked.done && !walk(faces, walked, progress, cancel))
        return cancelledBorder();
    Border border = borderOf(triangles, faces, walked, progress, cancel);
    border.coverage.joinedCorners = join.joined();
    return border;
}

// The coverage told where memory ran out.
BorderCoverage outOfMemory()
{
    BorderCoverage coverage;
    coverage.outOfMemory = true;
    coverage.enclosesPart = false;
    coverage.enclosedShare = -1;
    return coverage;
}

} // namespace

std::pair<Point, bool> BorderExtractor::findBorderPoint(Connection* connection)
{
    StoredTriangles source(connection);
    Walk<StoredTriangles> walk(source, nullptr, storedCheckEvery);
    const std::pair<Point3D, bool> start = walk.borderPoint();
    return { start.second ? plane(start.first) : Point(0, 0), start.second };
}

std::pair<Point, bool> BorderExtractor::findBorderEdge(Connection* connection, const Point& previous,
                                                       const Point& current)
{
    StoredTriangles source(connection);
    Walk<StoredTriangles> walk(source, nullptr, storedCheckEvery);
    const std::pair<Point3D, bool> next = walk.borderEdge(Point3D(previous.getX(), previous.getY(), 0),
                                                          Point3D(current.getX(), current.getY(), 0));
    return { next.second ? plane(next.first) : Point(0, 0), next.second };
}

Polygon BorderExtractor::extract(Connection* connection)
{
    return extract(connection, nullptr);
}

Polygon BorderExtractor::extract(Connection* connection, IProgress* progress)
{
    ProgressBand band(progress, 0, 100);
    band.begin();
    StoredTriangles source(connection, band.cancellable());
    Walk<StoredTriangles> walk(source, band.cancellable(), storedCheckEvery);
    const std::pair<std::vector<Point3D>, bool> ring = walk.ring(Walk<StoredTriangles>::mostSteps);
    if (walk.cancelled())
        return Polygon();
    band.report(50);
    Polygon border;
    if (ring.second)
        border = walk.polygonOf(ring.first);
    else
        // Triangles that overlap have no ring of border edges: the plain walk stops where it comes back.
        border = Walk<StoredTriangles>(source, band.cancellable(), storedCheckEvery).border();
    if (walk.cancelled())
        return Polygon();
    band.end();
    return border;
}

Polygon BorderExtractor::extract(const Delaunay& delaunay, IProgress* progress)
{
    ProgressBand band(progress, 0, 100);
    band.begin();
    const Delaunay::DelaunayTriangulation& triangulation = *delaunay.getDelaunayTriangulation();
    MeshCorners source(triangulation.points, triangulation.heights, triangulation.triangles,
                       triangulation.triangleCount, nullptr, nullptr, band.cancellable());
    if (source.cancelled())
        return Polygon();
    band.report(30);
    std::vector<BoundaryPiece> chain;
    CancelLooks cancel(band.cancellable(), memoryCheckEvery);
    Polygon border;
    bool sound = false;
    if (boundaryChain(triangulation, chain)) {
        Walk<MeshCorners> walk(source, band.cancellable(), memoryCheckEvery);
        const std::pair<std::vector<unsigned>, bool> ring = walk.ring(chain.size() + 1);
        if (walk.cancelled())
            return Polygon();
        band.report(50);
        RingCheck check;
        if (ring.second) {
            check = Corvex::checkRing(triangulation.points, chain, {}, 1, 0, ring.first,
                                      [&cancel] { return cancel.now(); });
            if (check.outcome == RingCheck::Outcome::Cancelled)
                return Polygon();
        }
        band.report(70);
        if (check.sound()) {
            border = walk.polygonOf(ring.first);
            if (walk.cancelled())
                return Polygon();
            sound = true;
        }
    }
    if (!sound) {
        // A triangulation in parts, or with holes where constraints cut it: the rest of the band (which
        // is the whole 0 to 100) goes to the drawing's border.
        ProgressBand rest(&band, band.last(), 99);
        Border drawn = drawingBorder(delaunay.getAllTriangles(), rest);
        if (drawn.cancelled)
            return Polygon();
        border = std::move(drawn.ring);
    }
    band.end();
    return border;
}

Polygon BorderExtractor::extract(const std::vector<Triangle3D>& triangles, Connection* connection,
                                 IProgress* progress, BorderCoverage* coverage)
{
    if (triangles.size() > mostJoinedTriangles) {
        if (coverage) {
            *coverage = BorderCoverage();
            coverage->enclosesPart = false;
            coverage->enclosedShare = -1;
        }
        return extract(connection, progress);
    }
    ProgressBand band(progress, 0, 100);
    try {
        Border border = drawingBorder(triangles, band);
        if (!border.cancelled)
            band.end();
        if (coverage)
            *coverage = border.coverage;
        return std::move(border.ring);
    } catch (const std::bad_alloc&) {
        // What was built is freed on the way here.
        if (coverage)
            *coverage = outOfMemory();
        return Polygon();
    }
}

} // namespace IO
} // namespace Pelko
