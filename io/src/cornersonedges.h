#pragma once

#include "cancellooks.h"
#include "facemesh.h"

#include <corvex/coveredground.h>

#include <vector>

namespace Pelko {
namespace IO {

enum class Cut { Uncut, Cut, TooCostly, Cancelled };

// The outlines of the faces where the ends of boundary pieces lie on other boundary pieces (exactly,
// strictly between their ends): every face with such an edge is cut there, so that pieces meeting that
// way join. Only such ends can lie on a boundary piece without faces overlapping there. Uncut, with
// outlines left empty, where no end lies on a piece. Finding the ends on the pieces gives up once it has
// looked at more cells and ends than a few times the pieces' count (many long pieces across many corners,
// as faces that cross all over have): TooCostly then, outlines left empty.
Cut cutAtCornersOnEdges(const FaceMesh& mesh, const std::vector<Corvex::BoundaryPiece>& chain,
                        Outlines& outlines, CancelLooks& cancel);

} // namespace IO
} // namespace Pelko
