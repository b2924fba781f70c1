#pragma once

#include <corvex/corvex_global.h>
#include <corvex/point.h>
#include <corvex/triangle.h>

#include <functional>
#include <vector>

namespace Pelko::Corvex {

// The convex hull of the triangles' corners seen from above, those with both coordinates finite: its
// corners counterclockwise from the least in (x, y), none where it goes straight on; exact. Fewer than
// three points where the corners lie on one line. isCancelled, when set, is asked after each pass over the
// corners and every few milliseconds of sorting them; once it says true the hull is empty.
CORVEX_EXPORT std::vector<Point> convexHullOfCorners(std::vector<Triangle3D> const& triangles,
                                                     std::function<bool()> const& isCancelled = {});

} // namespace Pelko::Corvex
