#pragma once

// n long thin faces through one centre at survey coordinates, each at its own angle: every two cross. Their
// border once took minutes and gigabytes (1,000 of them: 79 s and 2.9 GB); for the border's tests and
// benchmarks.

#include <corvex/point3d.h>
#include <corvex/triangle.h>

#include <cmath>
#include <vector>

inline std::vector<Pelko::Corvex::Triangle3D> crossingFaces(int n)
{
    using Pelko::Corvex::Point3D;
    std::vector<Pelko::Corvex::Triangle3D> faces;
    const double pi = std::acos(-1.0), cx = 500000.25, cy = 4000000.5, length = 100, width = 0.5;
    for (int i = 0; i < n; ++i) {
        const double a = pi * (i + 0.5) / n, ux = std::cos(a), uy = std::sin(a);
        faces.emplace_back(Point3D(cx + length * ux, cy + length * uy, 100),
                           Point3D(cx - length * ux - width * uy, cy - length * uy + width * ux, 100),
                           Point3D(cx - length * ux + width * uy, cy - length * uy - width * ux, 100));
    }
    return faces;
}
