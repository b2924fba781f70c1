#pragma once

#include "cancellooks.h"
#include "facemesh.h"

#include <corvex/coveredground.h>
#include <corvex/delaunay.h>

#include <vector>

namespace Pelko {
namespace IO {

// The boundary of the faces that cover ground, along their outlines where given: every face's outline
// taken counterclockwise, the pieces met both ways cancelled (see Corvex::BoundaryPiece). False when
// cancelled.
bool boundaryChain(const FaceMesh& mesh, const Outlines* outlines, std::vector<Corvex::BoundaryPiece>& chain,
                   CancelLooks& cancel);

// The boundary of a triangulation: the edges of its triangles without a neighbour. False where it holds
// no neighbours to tell them.
bool boundaryChain(const Corvex::Delaunay::DelaunayTriangulation& triangulation,
                   std::vector<Corvex::BoundaryPiece>& chain);

} // namespace IO
} // namespace Pelko
