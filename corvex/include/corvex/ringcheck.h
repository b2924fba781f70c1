#pragma once

#include <corvex/corvex_global.h>
#include <corvex/coveredground.h>
#include <corvex/point.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace Pelko::Corvex {

// A checked ring: a ring of doubles found, exactly, to enclose a part of some triangles as its outer border
// does. It winds once round what it encloses, counterclockwise, never crossing or touching itself but at a
// corner it passes more than once (once for each gap there), and every triangle of the part lies inside it
// or on it. Two checks give it, with one result: checkRing (below), for a ring walked over the triangles'
// corners, which must then be the part's outer border itself; and, inside the library (ring_check.cpp), the
// same guarantee is asked of a ring of doubles rounded from the exact outer boundary of the ground the
// triangles cover (coveredground.h), checked exactly against that boundary.
//
// checkRing: the number of triangles over a point is the winding number of the pieces round it; where every
// piece counts once, no two meet but at their ends, and every point is under no triangle or one, the
// triangles do not overlap and the pieces are the border of the ground they cover. The ring is then its
// part's outer border when it runs along its part's pieces, each once, all one way, with the triangles on
// its inside; each loop it makes between two passes through a corner turns that way too (none goes round a
// hole); and every other piece of its part lies inside it (none outside, as the pieces round a triangle a
// walk missed would).
struct RingCheck
{
    enum class Outcome { Sound, Unsound, Cancelled };
    Outcome outcome = Outcome::Unsound;
    // Where sound, whether each part lies inside the ring (an island in a hole) or outside it; the ring's
    // own part lies inside. Told by checkRing.
    std::vector<char> partInside;
    // Where unsound, the ring's edges (edge k from corner k to the next) found along the faults, where the
    // check tells them (that of a rounded ring does); it may find none.
    std::vector<int> faultyEdges;

    bool sound() const { return outcome == Outcome::Sound; }
};

// ring: the ring's corners in order, as indices into points. pieceParts: the part of the triangles along
// each piece, or empty where all are part 0; parts: how many parts there are; part: the ring's. An index
// past the points or the parts is unsound. isCancelled, when set, is asked every few thousand steps.
CORVEX_EXPORT RingCheck checkRing(std::vector<Point> const& points, std::vector<BoundaryPiece> const& pieces,
                                  std::vector<unsigned> const& pieceParts, std::size_t parts, unsigned part,
                                  std::vector<unsigned> const& ring,
                                  std::function<bool()> const& isCancelled = {});

} // namespace Pelko::Corvex
