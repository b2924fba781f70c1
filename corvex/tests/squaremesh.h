#pragma once

#include <corvex/point.h>

#include <array>
#include <vector>

using Triangles = std::vector<std::array<unsigned, 3>>;

// An n x n mesh of unit squares from (x, y), two triangles each, row by row.
inline void mesh(std::vector<Pelko::Corvex::Point>& points, Triangles& triangles, double x, double y, unsigned n)
{
    const auto first = static_cast<unsigned>(points.size());
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i)
            points.emplace_back(x + i, y + j);
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i) {
            const unsigned c = first + j * (n + 1) + i;
            triangles.push_back({ c, c + 1, c + n + 2 });
            triangles.push_back({ c, c + n + 2, c + n + 1 });
        }
}
