#pragma once

// A curved road corridor 10 km long and 50 m wide at survey coordinates, four strips across of two faces
// each at every 2 m: 40,000 faces, their border some 10,000 corners; for the border's tests and benchmarks.

#include <corvex/point3d.h>
#include <corvex/triangle.h>

#include <cmath>
#include <random>
#include <vector>

// Written face by face (moved > 0), each face works its corners out on its own, every corner moved by up to
// `moved` in x and in y (as another path through float arithmetic gives), and rounds them to 5 decimals: a
// corner near the middle between two such values goes one way for some faces and the other for the rest,
// so that faces sharing it get corners a rounding step (1e-5) apart in x, in y or in both. With moved 0
// every face rounds the same values: the corners are shared.
inline std::vector<Pelko::Corvex::Triangle3D> faceByFaceCorridor(double moved)
{
    using Pelko::Corvex::Point3D;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> move(-moved, moved);
    const double radius = 3000, x0 = 5400000.123, y0 = 500000.456, width = 50, length = 10000;
    const int stations = 5000, across = 4;
    auto corner = [&](int i, int j) {
        const double a = length / radius * i / stations, r = radius - width / 2 + width * j / across;
        const double x = x0 + r * std::cos(a) + (moved > 0 ? move(random) : 0);
        const double y = y0 + r * std::sin(a) + (moved > 0 ? move(random) : 0);
        return Point3D(std::round(x * 1e5) / 1e5, std::round(y * 1e5) / 1e5, 100);
    };
    std::vector<Pelko::Corvex::Triangle3D> faces;
    faces.reserve(2 * stations * across);
    for (int i = 0; i < stations; ++i)
        for (int j = 0; j < across; ++j) {
            faces.emplace_back(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
            faces.emplace_back(corner(i, j), corner(i + 1, j + 1), corner(i, j + 1));
        }
    return faces;
}
