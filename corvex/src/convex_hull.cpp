/*
 * Gives the corners of the convex hull of the triangles' finite corners, seen from above. It
 * gathers the corners, drops those strictly inside the quadrilateral of the four extreme ones,
 * then sorts the rest and removes duplicates with a sort that a cancel can stop. The hull is built
 * as a lower and an upper chain using exact turns. A cancel, or no finite corner, gives an empty
 * result.
 */
#include <corvex/convexhull.h>
#include <corvex/exactplane.h>
#include <corvex/sortunlesscancelled.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Pelko::Corvex {

// The result runs counterclockwise from the least point, and points that lie on a hull edge
// between its ends are left out.
std::vector<Point> convexHullOfCorners(std::vector<Triangle3D> const& triangles,
                                       std::function<bool()> const& isCancelled)
{
    auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };
    auto eachCorner = [&triangles](auto visit) {
        for (Triangle3D const& triangle : triangles)
            for (unsigned k = 0; k < 3; ++k) {
                // 0 and -0 are one place.
                const Point p(triangle.getVertex(k).x() + 0.0, triangle.getVertex(k).y() + 0.0);
                if (std::isfinite(p.getX()) && std::isfinite(p.getY()))
                    visit(p);
            }
    };
    // Only corners outside the quadrilateral of the extreme ones can be corners of the hull: in a drawing,
    // few.
    bool any = false;
    Point extreme[4];
    eachCorner([&](Point const& p) {
        if (!any) {
            // The first corner seeds all four extremes.
            extreme[0] = extreme[1] = extreme[2] = extreme[3] = p;
            any = true;
            return;
        }
        // Least x, least y, greatest x, greatest y: counterclockwise.
        if (planeLess(p, extreme[0]))
            extreme[0] = p;
        if (std::make_pair(p.getY(), p.getX()) < std::make_pair(extreme[1].getY(), extreme[1].getX()))
            extreme[1] = p;
        if (planeLess(extreme[2], p))
            extreme[2] = p;
        if (std::make_pair(extreme[3].getY(), extreme[3].getX()) < std::make_pair(p.getY(), p.getX()))
            extreme[3] = p;
    });
    std::vector<Point> kept;
    if (!any || cancelled())
        return kept;
    eachCorner([&](Point const& p) {
        bool inside = true;
        // The extreme corners lie on the quadrilateral (turn 0), so they are always kept; where
        // the quadrilateral has no area, every corner is kept.
        for (unsigned k = 0; k < 4 && inside; ++k)
            inside = turning(extreme[k], extreme[(k + 1) % 4], p) > 0;
        if (!inside)
            kept.push_back(p);
    });
    if (cancelled()
        || !sortUnlessCancelled(
            kept.begin(), kept.end(), [](Point const& a, Point const& b) { return planeLess(a, b); },
            cancelled))
        return {};
    kept.erase(std::unique(kept.begin(), kept.end(),
                           [](Point const& a, Point const& b) { return planeEqual(a, b); }),
               kept.end());
    // One or two distinct points are returned as sorted, with no chain to walk.
    if (kept.size() < 3)
        return kept;
    // The lower chain from the least point to the greatest, then the upper one back.
    std::vector<Point> hull;
    for (int pass = 0; pass < 2; ++pass) {
        // Keeps the upper pass from popping the lower chain.
        const std::size_t floor = hull.size();
        for (std::size_t i = 0; i < kept.size(); ++i) {
            Point const& p = pass == 0 ? kept[i] : kept[kept.size() - 1 - i];
            while (hull.size() >= floor + 2 && turning(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        // Each chain's last point starts the next chain, so it is dropped once: for the unit
        // square, lower (0,0),(1,0) and upper (1,1),(0,1).
        hull.pop_back();
    }
    return hull;
}

} // namespace Pelko::Corvex
