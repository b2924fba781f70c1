#pragma once

#include "cancellooks.h"

#include <corvex/point.h>
#include <corvex/triangle.h>

#include <array>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace Pelko {
namespace IO {

// A drawing's faces by corner numbers: corners joined as one (see CornerJoin) share a number, and no two
// numbers name the same place in the plane; heights are left out.
struct FaceMesh
{
    std::vector<Corvex::Point> points;
    std::vector<std::array<unsigned, 3>> triangles;
    // Each face's turn seen from above: 1 counterclockwise, -1 clockwise, 0 for a face that covers
    // nothing (its corners on one line) or is a face given again (its three corners another's, in any
    // order); repeats counts those.
    std::vector<signed char> turn;
    size_t repeats = 0;
};

// Point numbers, three a face at the most, are unsigned with the top bit to spare (the boundary's edges
// carry a sign there).
constexpr size_t mostJoinedTriangles = std::numeric_limits<unsigned>::max() / 6;

// Corners of different faces whose coordinates each differ by no more than this are one corner of the
// border: far less than any survey measures, and as much as a rounding step of coordinates written each
// face on its own to 5 decimals, which puts the corners of one place a step apart in x, in y or in both
// (so up to √2 times this apart). Told to the rounding of the coordinates' own last place.
constexpr double nearCorners = 1e-5;

enum class NearJoined { Joined, Unchanged, Cancelled };

// Where corners of different faces become one point of the mesh. Corners at exactly the same place always
// do; corners within nearCorners of each other (in x and in y) too, once: as the faces are read, where the
// first thousand of more look written each on its own with their own rounding (more corners near another than
// at another's very place), or later where the border asks for it. Never where more corners than can be
// looked through lie in a cell of the distance's grid (a drawing in units far smaller than metres, which the
// distance does not suit): the near join is then refused, whichever way it was reached, and nothing near is
// joined. A face given again (its three corners another's, in any order) is left out (turn 0, counted in
// repeats).
class CornerJoin
{
public:
    explicit CornerJoin(const std::vector<Corvex::Triangle3D>& triangles)
        : m_triangles(triangles)
    {
    }

    // The faces joined as they are read; false when cancelled.
    bool asRead(FaceMesh& mesh, CancelLooks& cancel);
    // Whether near corners may still be joined: they were neither joined nor refused yet.
    bool nearMayFollow() const { return !m_nearTried; }
    // Corners within nearCorners of each other taken as one, where they may still be: each goes to the
    // nearest earlier corner within the distance that stays, its faces then numbered with that one, their
    // turns and repeats told again. Points keep their places (those that went are left without faces).
    // Unchanged where none was near another, or the join was refused.
    NearJoined joinNear(FaceMesh& mesh, CancelLooks& cancel);
    // The corners of faces given the number of another place.
    size_t joined() const { return m_joined; }

private:
    const std::vector<Corvex::Triangle3D>& m_triangles;
    bool m_nearTried = false;
    size_t m_joined = 0;
};

// Each face's outline where corners of others lie on its edges: its corners in turn, with the corners on
// each edge between its ends in order along it. A face that covers nothing has none.
struct Outlines
{
    // Face t's outline is corners[start[t]] up to corners[start[t + 1]].
    std::vector<size_t> start;
    std::vector<unsigned> corners;
};

// Face t's outline: its corners, or with outlines the corners with those on its edges.
inline std::pair<const unsigned*, const unsigned*> outlineOf(const FaceMesh& mesh, const Outlines* outlines,
                                                             size_t t)
{
    if (!outlines)
        return { mesh.triangles[t].data(), mesh.triangles[t].data() + 3 };
    return { outlines->corners.data() + outlines->start[t],
             outlines->corners.data() + outlines->start[t + 1] };
}

// Calls visit(t, first, last) with the outline of every face that covers ground, in order; false when
// cancelled.
template<class Visit>
bool eachOutline(const FaceMesh& mesh, const Outlines* outlines, CancelLooks& cancel, Visit visit)
{
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
        if (cancel())
            return false;
        if (mesh.turn[t] == 0)
            continue;
        const auto outline = outlineOf(mesh, outlines, t);
        visit(t, outline.first, outline.second);
    }
    return true;
}

// The separate parts of the faces that cover ground: faces with a point of their outlines in common are
// one part. Parts are numbered in the order of their first faces.
struct FaceParts
{
    static constexpr unsigned none = ~0u;
    // Each face's part; none for a face that covers nothing.
    std::vector<unsigned> of;
    // Each part's plan area, the sum of its faces' (left 0 where there is one part: it needs none).
    std::vector<double> area;

    size_t count() const { return area.size(); }
    // The part of the largest area, the first of equals.
    unsigned largest() const;
};

// False when cancelled.
bool findParts(const FaceMesh& mesh, const Outlines* outlines, FaceParts& parts, CancelLooks& cancel);

} // namespace IO
} // namespace Pelko
