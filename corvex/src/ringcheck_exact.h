#pragma once

// The check of a ring of doubles rounded from an exact ring: private to the library, its points CGAL's.

#include "cancelcheck.h"
#include "countedarrangement.h"

#include <corvex/point.h>
#include <corvex/ringcheck.h>

#include <cstddef>
#include <vector>

namespace Pelko::Corvex::detail {

// Whether `rounded`, a ring of doubles made from the ring `exact` (a counterclockwise outer boundary, which
// may pass a corner more than once), encloses all that `exact` encloses, winds once round what it encloses
// and crosses or touches itself nowhere but at a corner it passes twice: the guarantee of a checked ring
// (ringcheck.h). Where unsound, faultyEdges holds the edges of `rounded` (edge k from corner k to the next)
// found along the faults, which may be none; partInside is left empty. Edge k of `rounded` that is the edge
// of `exact` from its corner along[k] to the next (along[k] >= 0) is taken as that edge. Checked in one
// arrangement of both rings, handed to the freeing thread after. A cancel, memory running out and the
// geometry library failing leave by exception, as all the exact ground's steps do (cancelcheck.h).
RingCheck checkRoundedRing(std::vector<ExactPoint> const& exact, std::vector<Point> const& rounded,
                           std::vector<std::ptrdiff_t> const& along, CancelLooks& cancel);

} // namespace Pelko::Corvex::detail
