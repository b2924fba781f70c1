/*
 * Estimates whether the boundary pieces' arrangement (their distinct ends plus their crossings)
 * stays within `most` vertices, at a cost of a few passes over the pieces. Pieces with two
 * distinct ends are gathered first, counting the ends and their bounding box. Each piece is then
 * filed in the cells of a grid that it passes through, and the filings are sorted by cell and
 * least x. Within a cell, pairs whose x spans overlap are tested for a proper crossing. Budgets on
 * filings and on pairs tried, both proportional to the piece count, end the work with Over, and
 * cancel is polled at every stage.
 */
#include "arrangementsize.h"

#include <corvex/exactplane.h>
#include <corvex/sortunlesscancelled.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

using Pelko::Corvex::BoundaryPiece;
using Pelko::Corvex::Point;

namespace Pelko {
namespace IO {

namespace {

// Rounded: the sign of the turn from a to b to c, and its size for where two pieces cross.
double cross(const Point& a, const Point& b, const Point& c)
{
    // Twice the signed area of a, b, c: positive for a left turn, negative for a right turn, zero
    // when they are in line.
    return (b.getX() - a.getX()) * (c.getY() - a.getY()) - (b.getY() - a.getY()) * (c.getX() - a.getX());
}

} // namespace

ArrangementSize arrangementSize(const std::vector<Point>& points, const std::vector<BoundaryPiece>& chain,
                                size_t most, CancelLooks& cancel)
{
    // The pieces the arrangement takes, and their ends.
    std::vector<unsigned> pieces;
    pieces.reserve(chain.size());
    std::vector<char> end(points.size(), 0);
    size_t ends = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (unsigned i = 0; i < chain.size(); ++i) {
        if (cancel())
            return ArrangementSize::Cancelled;
        const BoundaryPiece& piece = chain[i];
        // A piece whose count is below 1, or whose ends coincide in the plane, adds no end or
        // crossing.
        if (piece.count < 1 || planeEqual(points[piece.from], points[piece.to]))
            continue;
        pieces.push_back(i);
        for (unsigned v : { piece.from, piece.to }) {
            // The marks count a point shared by several pieces only once.
            if (end[v])
                continue;
            end[v] = 1;
            const double x = points[v].getX(), y = points[v].getY();
            // The first end seeds the box so that min and max start from a real point.
            if (ends++ == 0) {
                minX = maxX = x;
                minY = maxY = y;
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Swapping with an empty vector frees the marks before the grid is built.
    std::vector<char>().swap(end);
    if (ends > most)
        return ArrangementSize::Over;
    const size_t count = pieces.size();
    // Fewer than two pieces cannot cross, so the ends alone decide.
    if (count < 2)
        return ArrangementSize::Within;

    // About one cell a piece: side at least sqrt(area / count), and at least the longer span / count so
    // that a drawing along a line has as many.
    const double width = maxX - minX, height = maxY - minY;
    // For example, width 100, height 1 and 10 pieces give sqrt(10) ≈ 3.2 against 100 / 10 = 10, so
    // the side is 10, with 11 columns and 1 row.
    double side = std::max(std::sqrt(width / static_cast<double>(count) * height),
                           std::max(width, height) / static_cast<double>(count));
    // A side of zero, or one that is not finite because the spans overflow, leaves no usable grid.
    if (!(side > 0) || !std::isfinite(side))
        return ArrangementSize::Over;
    // Capping each side at count + 1 bounds the cells, so a key c * rows + r stays small.
    const size_t columns = std::min(count + 1, static_cast<size_t>(width / side) + 1);
    const size_t rows = std::min(count + 1, static_cast<size_t>(height / side) + 1);
    // The clamp puts ends at maxX, or ends rounded just past it, into the last column.
    auto column = [&](double x) {
        const double c = std::floor((x - minX) / side);
        return static_cast<size_t>(std::max(0.0, std::min(static_cast<double>(columns - 1), c)));
    };
    auto row = [&](double y) {
        const double r = std::floor((y - minY) / side);
        return static_cast<size_t>(std::max(0.0, std::min(static_cast<double>(rows - 1), r)));
    };

    // Each piece in the cells it passes through, a column at a time.
    const size_t mostFilings = 8 * count + 4096;
    std::vector<std::pair<std::uint64_t, unsigned>> filed;
    for (unsigned i : pieces) {
        if (cancel())
            return ArrangementSize::Cancelled;
        // Ordering the ends by x makes c0..c1 run left to right.
        Point a = points[chain[i].from], b = points[chain[i].to];
        if (b.getX() < a.getX())
            std::swap(a, b);
        const size_t c0 = column(a.getX()), c1 = column(b.getX());
        for (size_t c = c0; c <= c1; ++c) {
            double y0 = a.getY(), y1 = b.getY();
            // Within one column the whole y range is taken, which also covers vertical pieces, so
            // the slope never divides by a zero x span.
            if (c0 != c1) {
                const double slope = (b.getY() - a.getY()) / (b.getX() - a.getX());
                const double left = std::max(a.getX(), minX + static_cast<double>(c) * side);
                const double right = std::min(b.getX(), minX + static_cast<double>(c + 1) * side);
                y0 = a.getY() + (left - a.getX()) * slope;
                y1 = a.getY() + (right - a.getX()) * slope;
            }
            const size_t r0 = row(std::min(y0, y1)), r1 = row(std::max(y0, y1));
            // The budget is checked before filing, so the vector never grows past it.
            if (filed.size() + (r1 - r0 + 1) > mostFilings)
                return ArrangementSize::Over;
            for (size_t r = r0; r <= r1; ++r)
                filed.emplace_back(static_cast<std::uint64_t>(c) * rows + r, i);
        }
    }
    auto leastX
        = [&](unsigned i) { return std::min(points[chain[i].from].getX(), points[chain[i].to].getX()); };
    // Sorting by least x within a cell lets the pair loop stop early, and the piece index breaks
    // ties so the order is fixed; the sort returns false when cancelled.
    const bool sorted = Corvex::sortUnlessCancelled(
        filed.begin(), filed.end(),
        [&](const auto& p, const auto& q) {
            if (p.first != q.first)
                return p.first < q.first;
            const double px = leastX(p.second), qx = leastX(q.second);
            return px != qx ? px < qx : p.second < q.second;
        },
        [&cancel] { return cancel.now(); });
    if (!sorted)
        return ArrangementSize::Cancelled;

    // Pairs of pieces in one cell whose spans in x overlap.
    const size_t mostTries = 16 * count + 4096;
    size_t tries = 0, crossings = 0;
    for (size_t first = 0; first < filed.size();) {
        size_t last = first;
        while (last < filed.size() && filed[last].first == filed[first].first)
            ++last;
        const std::uint64_t cell = filed[first].first;
        for (size_t i = first; i < last; ++i) {
            const BoundaryPiece& s = chain[filed[i].second];
            const Point &a = points[s.from], &b = points[s.to];
            const double right = std::max(a.getX(), b.getX());
            // Later pieces start no further left, so once one starts right of s's right end, none
            // after it can overlap s in x.
            for (size_t j = i + 1; j < last && leastX(filed[j].second) <= right; ++j) {
                if (++tries > mostTries)
                    return ArrangementSize::Over;
                if (cancel())
                    return ArrangementSize::Cancelled;
                const BoundaryPiece& t = chain[filed[j].second];
                // Pieces that share an end meet at that end, which is already counted among the
                // ends.
                if (s.from == t.from || s.from == t.to || s.to == t.from || s.to == t.to)
                    continue;
                const Point &c = points[t.from], &d = points[t.to];
                const double o1 = cross(a, b, c), o2 = cross(a, b, d);
                // The strict signs count only proper crossings; touching or collinear pieces are
                // skipped.
                if (!((o1 < 0 && o2 > 0) || (o1 > 0 && o2 < 0)))
                    continue;
                const double o3 = cross(c, d, a), o4 = cross(c, d, b);
                if (!((o3 < 0 && o4 > 0) || (o3 > 0 && o4 < 0)))
                    continue;
                // The crossing's fraction along c to d: for example, o1 = 2 and o2 = -6 give 0.25.
                const double share = o1 / (o1 - o2);
                const double x = c.getX() + share * (d.getX() - c.getX());
                const double y = c.getY() + share * (d.getY() - c.getY());
                // Two pieces filed together in several cells are met in each of them, so their
                // crossing is counted only in the cell that holds it.
                if (static_cast<std::uint64_t>(column(x)) * rows + row(y) != cell)
                    continue;
                if (ends + ++crossings > most)
                    return ArrangementSize::Over;
            }
        }
        first = last;
    }
    return ArrangementSize::Within;
}

} // namespace IO
} // namespace Pelko
