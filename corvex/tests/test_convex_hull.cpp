#include <corvex/convexhull.h>
#include <corvex/triangle.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace Pelko::Corvex;
using Pairs = std::vector<std::pair<double, double>>;

namespace {

Triangle3D face(double ax, double ay, double bx, double by, double cx, double cy)
{
    return Triangle3D(Point3D(ax, ay, 1), Point3D(bx, by, 2), Point3D(cx, cy, 3));
}

Pairs pairs(std::vector<Point> const& points)
{
    Pairs out;
    for (Point const& p : points)
        out.emplace_back(p.getX(), p.getY());
    return out;
}

} // namespace

TEST(ConvexHullOfCorners, CornersOnlyCounterclockwiseFromTheLeast)
{
    // Corners inside, on the sides, given twice and at -0: the four corners of the square are left.
    const std::vector<Triangle3D> square { face(1, 1, -0.0, 0, 2, 0), face(2, 2, 0, 2, 1, 2),
                                           face(0, 1, 2, 1, 1, 0.5), face(2, 0, 0, -0.0, 2, 2) };
    EXPECT_EQ(pairs(convexHullOfCorners(square)), (Pairs { { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }));

    // Where doubles cannot tell: b and c lie off the line through a by e² (e the unit in the last place of
    // 1), so the three turn left. (0.2, 0.2) lies on the line from (0.1, 0.1) to (0.3, 0.3) exactly, and
    // (0.2, 0.6) right of the line from (0.1, 0.3) to (0.3, 0.9) by 1.4e-17, though no difference of them
    // is a double.
    const double e = std::ldexp(1.0, -52);
    EXPECT_EQ(pairs(convexHullOfCorners({ face(0, 0, 1 + e, 1, 1 + 2 * e, 1 + e) })),
              (Pairs { { 0, 0 }, { 1 + e, 1 }, { 1 + 2 * e, 1 + e } }));
    EXPECT_EQ(
        pairs(convexHullOfCorners({ face(0.1, 0.1, 0.2, 0.2, 0.3, 0.3), face(0.3, 0.3, 0, 1, 0.2, 0.2) })),
        (Pairs { { 0, 1 }, { 0.1, 0.1 }, { 0.3, 0.3 } }));
    EXPECT_EQ(
        pairs(convexHullOfCorners({ face(0.1, 0.3, 0.2, 0.6, 0.3, 0.9), face(-1, 1, 0.1, 0.3, 0.3, 0.9) })),
        (Pairs { { -1, 1 }, { 0.1, 0.3 }, { 0.2, 0.6 }, { 0.3, 0.9 } }));

    // Corners that are not finite are left out; corners on one line give no hull of three.
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(pairs(convexHullOfCorners({ face(0, 0, nan, 5, 4, 0), face(inf, 0, 0, 3, 4, 0) })),
              (Pairs { { 0, 0 }, { 4, 0 }, { 0, 3 } }));
    EXPECT_EQ(pairs(convexHullOfCorners({ face(0, 0, 1, 1, 2, 2), face(3, 3, 1, 1, 0, 0) })),
              (Pairs { { 0, 0 }, { 3, 3 } }));
    EXPECT_TRUE(convexHullOfCorners({}).empty());
}

TEST(ConvexHullOfCorners, EveryCornerOnOrInsideAndEveryTurnLeft)
{
    // Faces at survey coordinates, their corners a few units in the last place off the lines of a grid.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> step(0, 40), wobble(-3, 3);
    for (int drawing = 0; drawing < 20; ++drawing) {
        SCOPED_TRACE(drawing);
        auto at = [&](double base) {
            double v = base + step(random);
            for (int k = wobble(random); k != 0; k += k > 0 ? -1 : 1)
                v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
            return v;
        };
        std::vector<Triangle3D> faces;
        for (int i = 0; i < 200; ++i)
            faces.push_back(face(at(500000), at(4000000), at(500000), at(4000000), at(500000), at(4000000)));
        const std::vector<Point> hull = convexHullOfCorners(faces);
        ASSERT_GE(hull.size(), 3u);
        for (std::size_t k = 0; k < hull.size(); ++k)
            EXPECT_EQ(
                Triangle2D(hull[k], hull[(k + 1) % hull.size()], hull[(k + 2) % hull.size()]).orientation(),
                1);
        for (Triangle3D const& f : faces)
            for (unsigned c = 0; c < 3; ++c) {
                const Point p(f.getVertex(c).x(), f.getVertex(c).y());
                for (std::size_t k = 0; k < hull.size(); ++k)
                    EXPECT_GE(Triangle2D(hull[k], hull[(k + 1) % hull.size()], p).orientation(), 0);
            }
    }
}

TEST(ConvexHullOfCorners, CancelGivesNoHull)
{
    const std::vector<Triangle3D> faces { face(0, 0, 1, 0, 0, 1) };
    int asked = 0;
    EXPECT_TRUE(convexHullOfCorners(faces, [&asked] { return ++asked > 1; }).empty());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(convexHullOfCorners(faces, [] { return false; }).size(), 3u);
}
