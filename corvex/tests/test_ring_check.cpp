#include <corvex/ringcheck.h>
#include <corvex/triangle.h>

#include <gtest/gtest.h>

#include "squaremesh.h"

#include <array>
#include <map>
#include <utility>
#include <vector>

using namespace Pelko::Corvex;
using Outcome = RingCheck::Outcome;

namespace {

// The triangles' outlines, each counterclockwise, with pieces met both ways cancelled, and the part of
// the triangle each piece is an edge of.
void outline(std::vector<Point> const& points, Triangles const& triangles,
             std::vector<unsigned> const& partOf, std::vector<BoundaryPiece>& pieces,
             std::vector<unsigned>& parts)
{
    std::map<std::pair<unsigned, unsigned>, unsigned> edges;
    for (unsigned t = 0; t < triangles.size(); ++t) {
        std::array<unsigned, 3> c = triangles[t];
        if (Triangle2D(points[c[0]], points[c[1]], points[c[2]]).orientation() < 0)
            std::swap(c[1], c[2]);
        for (unsigned k = 0; k < 3; ++k)
            if (!edges.erase({ c[(k + 1) % 3], c[k] }))
                edges[{ c[k], c[(k + 1) % 3] }] = t;
    }
    pieces.clear();
    parts.clear();
    for (auto const& [edge, t] : edges) {
        pieces.push_back({ edge.first, edge.second, 1 });
        parts.push_back(partOf[t]);
    }
}

// An n x n mesh of unit squares from (x, y), two triangles each, its triangles in part `part`.
void mesh(std::vector<Point>& points, Triangles& triangles, std::vector<unsigned>& partOf, double x, double y,
          unsigned n, unsigned part)
{
    ::mesh(points, triangles, x, y, n);
    partOf.resize(triangles.size(), part);
}

} // namespace

TEST(RingCheck, PartsInsideAndOutsideAndWhatIsRefused)
{
    // A frame of 3 x 3 squares without its middle one, an island of a quarter square in the hole, and a
    // square far off: the frame's outer ring is sound, the island inside it, the far square outside.
    std::vector<Point> points;
    Triangles triangles;
    std::vector<unsigned> partOf;
    mesh(points, triangles, partOf, 0, 0, 3, 0);
    triangles.erase(triangles.begin() + 8, triangles.begin() + 10);
    partOf.resize(triangles.size());
    mesh(points, triangles, partOf, 10, 0, 1, 1);
    const auto island = static_cast<unsigned>(points.size());
    for (auto const& [x, y] :
         std::vector<std::pair<double, double>> { { 1.25, 1.25 }, { 1.75, 1.25 }, { 1.5, 1.75 } })
        points.emplace_back(x, y);
    triangles.push_back({ island, island + 1, island + 2 });
    partOf.push_back(2);
    std::vector<BoundaryPiece> pieces;
    std::vector<unsigned> parts;
    outline(points, triangles, partOf, pieces, parts);
    const std::vector<unsigned> ring { 0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4 };
    const RingCheck sound = checkRing(points, pieces, parts, 3, 0, ring);
    ASSERT_EQ(sound.outcome, Outcome::Sound);
    EXPECT_EQ(sound.partInside, (std::vector<char> { 1, 0, 1 }));

    // Indices past the points or the parts, and parts not given for every piece, are refused.
    std::vector<unsigned> past = ring;
    past[3] = static_cast<unsigned>(points.size());
    EXPECT_EQ(checkRing(points, pieces, parts, 3, 0, past).outcome, Outcome::Unsound);
    EXPECT_EQ(checkRing(points, pieces, parts, 2, 0, ring).outcome, Outcome::Unsound);
    EXPECT_EQ(checkRing(points, pieces, parts, 3, 3, ring).outcome, Outcome::Unsound);
    EXPECT_EQ(checkRing(points, pieces, std::vector<unsigned>(3, 0), 3, 0, ring).outcome, Outcome::Unsound);
    std::vector<BoundaryPiece> beyond = pieces;
    beyond.back().to = static_cast<unsigned>(points.size());
    EXPECT_EQ(checkRing(points, beyond, parts, 3, 0, ring).outcome, Outcome::Unsound);
}

TEST(RingCheck, CancelIsSeen)
{
    // A strip of 3,000 squares: a ring of 6,002 corners.
    std::vector<Point> points;
    Triangles triangles;
    for (unsigned i = 0; i <= 3000; ++i) {
        points.emplace_back(i, 0);
        points.emplace_back(i, 1);
    }
    for (unsigned i = 0; i < 3000; ++i) {
        triangles.push_back({ 2 * i, 2 * i + 2, 2 * i + 3 });
        triangles.push_back({ 2 * i, 2 * i + 3, 2 * i + 1 });
    }
    std::vector<BoundaryPiece> pieces;
    std::vector<unsigned> parts;
    outline(points, triangles, std::vector<unsigned>(triangles.size(), 0), pieces, parts);
    std::vector<unsigned> ring;
    for (unsigned i = 0; i <= 3000; ++i)
        ring.push_back(2 * i);
    for (unsigned i = 3001; i-- > 0;)
        ring.push_back(2 * i + 1);
    int asked = 0;
    EXPECT_EQ(checkRing(points, pieces, {}, 1, 0, ring, [&asked] { return ++asked > 0; }).outcome,
              Outcome::Cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(checkRing(points, pieces, {}, 1, 0, ring, [] { return false; }).outcome, Outcome::Sound);
}
