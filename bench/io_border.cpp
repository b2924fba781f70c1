// The border of a TIN as the writer finds it for a triangulation, walked over the triangulation's
// corners in memory, beside the same walk through the database's R*Tree queries on the rows written from
// it (how the writer found it before, and still finds it for a triangle list). On the triangulation of
// 1,000,000 random points, and on a fan: 2,000 points on a line and one off it, whose triangles' boxes all
// overlap the line.
// The same triangles as the faces of a drawing (a list, corners joined where they are equal), walked in
// memory as a DXF conversion now walks them, beside the stored walk over the same rows; and drawings of
// 20,000 and 200,000 faces fanned round one point, whose stored walk takes minutes, beside the faces of the
// triangulation of 100,000 random points (about 200,000): the cost per face of a fan is that of any other
// drawing. Drawings whose corners lie on other faces' edges are walked over the edges cut there: 200,000
// faces of squares, every other one cut in four, and the fan with a face over every two of its faces along
// its border. With a sliver along a border edge, the squares and the fan of 200,000 faces have their border
// worked out from the ground the faces cover.
// Drawings whose border once cost far more than their faces, each beside a mesh of as many faces with
// shared corners, in time and in the peak of memory taken through operator new during a run: a mesh written
// face by face at survey coordinates (every corner of every face moved on its own by up to a micrometre),
// and long thin faces all crossing at one centre. A curved corridor and meshes of 40,000 and 2,000,000 faces
// written face by face, every corner moved by a micrometre or two and rounded to 5 decimals, beside the
// corridor with shared corners. And how soon a cancel is answered, everything freed, in every stage of the
// border of 2,000,000 faces.
#include <io/borderextractor.h>
#include <io/iprogress.h>
#include <io/triangleswriter.h>

#include <corvex/delaunay.h>

#include "../testsupport/corridor.h"
#include "../testsupport/crossingfaces.h"
#include "randompoints.h"

#include <utility/connection.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Bytes taken through operator new and not given back, and the most since the last reset.
std::atomic<size_t> liveBytes { 0 }, peakBytes { 0 };
constexpr size_t header = alignof(std::max_align_t);

void* take(size_t size)
{
    void* block = std::malloc(size + header);
    if (!block)
        throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    const size_t now = liveBytes += size;
    size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
    return static_cast<char*>(block) + header;
}

void give(void* p) noexcept
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - header;
    liveBytes -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(size_t size)
{
    return take(size);
}
void* operator new[](size_t size)
{
    return take(size);
}
void operator delete(void* p) noexcept
{
    give(p);
}
void operator delete[](void* p) noexcept
{
    give(p);
}
void operator delete(void* p, size_t) noexcept
{
    give(p);
}
void operator delete[](void* p, size_t) noexcept
{
    give(p);
}

using Pelko::Corvex::Delaunay;
using Pelko::Corvex::Point3D;
using Zemko::Utility::Connection;

namespace {

struct Model
{
    std::unique_ptr<Delaunay> delaunay;
    std::string path;
    std::vector<Pelko::Corvex::Triangle3D> faces;
};

Model build(const char* name, const std::vector<Point3D>& points)
{
    Model model { std::make_unique<Delaunay>(points),
                  (std::filesystem::temp_directory_path() / name).string(),
                  {} };
    model.delaunay->buildDelaunayTriangulation(Delaunay::PlainDelaunay);
    std::filesystem::remove(model.path);
    if (!Pelko::IO::TrianglesWriter::write(*model.delaunay, model.path, nullptr))
        model.path.clear();
    model.faces = model.delaunay->getAllTriangles();
    return model;
}

const Model& randomModel()
{
    static const Model model = [] {
        const std::vector<Point3D> points = randomTerrainPoints(1000000);
        return build("io_bench_border_random.qvr", points);
    }();
    return model;
}

const Model& fanModel()
{
    static const Model model = [] {
        std::vector<Point3D> points;
        for (int i = 0; i < 2000; ++i)
            points.emplace_back(i, i, 1);
        points.emplace_back(100, 0, 1);
        return build("io_bench_border_fan.qvr", points);
    }();
    return model;
}

// n faces round (100, 0) over the points of the line x = y, as a drawing gives them (no database).
std::vector<Pelko::Corvex::Triangle3D> fan(int n)
{
    std::vector<Pelko::Corvex::Triangle3D> list;
    for (int i = 0; i < n; ++i)
        list.emplace_back(Point3D(100, 0, 1), Point3D(i, i, 1), Point3D(i + 1, i + 1, 1));
    return list;
}

const std::vector<Pelko::Corvex::Triangle3D>& fanFaces()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = fan(20000);
    return faces;
}

const std::vector<Pelko::Corvex::Triangle3D>& largeFanFaces()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = fan(200000);
    return faces;
}

// The faces of the triangulation of 100,000 random points.
const std::vector<Pelko::Corvex::Triangle3D>& randomFaces()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = [] {
        Delaunay delaunay(randomTerrainPoints(100000));
        delaunay.buildDelaunayTriangulation(Delaunay::PlainDelaunay);
        return delaunay.getAllTriangles();
    }();
    return faces;
}

// 2 x 2 blocks in a checkerboard of 200 x 200, one square of two faces or four squares of two faces each:
// each corner in the middle of a block's side lies on the edge of the whole square beside it.
const std::vector<Pelko::Corvex::Triangle3D>& cutSquares()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = [] {
        std::vector<Pelko::Corvex::Triangle3D> list;
        auto square = [&list](double x, double y, double side) {
            list.emplace_back(Point3D(x, y, 1), Point3D(x + side, y, 1), Point3D(x + side, y + side, 1));
            list.emplace_back(Point3D(x, y, 1), Point3D(x + side, y + side, 1), Point3D(x, y + side, 1));
        };
        for (int i = 0; i < 200; ++i)
            for (int j = 0; j < 200; ++j)
                if ((i + j) % 2)
                    square(2 * i, 2 * j, 2);
                else
                    for (int k = 0; k < 4; ++k)
                        square(2 * i + k % 2, 2 * j + k / 2, 1);
        return list;
    }();
    return faces;
}

// The 20,000 fanned faces with a face over every two of them across the line.
const std::vector<Pelko::Corvex::Triangle3D>& sawAlongTheFan()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = [] {
        std::vector<Pelko::Corvex::Triangle3D> list = fanFaces();
        for (int i = 0; i < 20000; i += 2)
            list.emplace_back(Point3D(i, i, 1), Point3D(i + 2, i + 2, 1), Point3D(i, i + 2, 1));
        return list;
    }();
    return faces;
}

// Faces with one more along a border edge, its third corner just inside: it overlaps the face of that
// edge, as rounding a flat face to millimetres makes it, and the border is worked out from the ground.
std::vector<Pelko::Corvex::Triangle3D> withSliver(std::vector<Pelko::Corvex::Triangle3D> list, Point3D a,
                                                  Point3D b, Point3D inside)
{
    list.emplace_back(a, b, inside);
    return list;
}

const std::vector<Pelko::Corvex::Triangle3D>& sliveredCutSquares()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces
        = withSliver(cutSquares(), Point3D(0, 0, 1), Point3D(1, 0, 1), Point3D(0.5, 0.001, 1));
    return faces;
}

const std::vector<Pelko::Corvex::Triangle3D>& sliveredLargeFan()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces
        = withSliver(largeFanFaces(), Point3D(0, 0, 1), Point3D(1, 1, 1), Point3D(0.5, 0.499, 1));
    return faces;
}

void stored(benchmark::State& state, const Model& model)
{
    Connection* connection = Connection::create(model.path, false);
    if (!connection) {
        state.SkipWithError("no database");
        return;
    }
    unsigned points = 0;
    for (auto _ : state)
        points = Pelko::IO::BorderExtractor::extract(connection).getPointCount();
    Connection::destory(connection);
    state.counters["border_points"] = points;
}

void inMemory(benchmark::State& state, const Model& model)
{
    unsigned points = 0;
    for (auto _ : state)
        points = Pelko::IO::BorderExtractor::extract(*model.delaunay, nullptr).getPointCount();
    state.counters["border_points"] = points;
}

// The faces as a list, walked in memory; the rows are there for the walk to fall back on, which these do
// not need.
void drawing(benchmark::State& state, const std::vector<Pelko::Corvex::Triangle3D>& faces,
             const std::string& path)
{
    Connection* connection = path.empty() ? nullptr : Connection::create(path, false);
    unsigned points = 0;
    for (auto _ : state)
        points = Pelko::IO::BorderExtractor::extract(faces, connection, nullptr).getPointCount();
    if (connection)
        Connection::destory(connection);
    state.counters["border_points"] = points;
    state.counters["faces"] = static_cast<double>(faces.size());
}

// An n x n grid of squares of two faces each at survey coordinates; with jitter every corner of every face
// moved on its own by up to that much in x and y, as a drawing written face by face with its own rounding.
// Rounded, the corners are then rounded to 5 decimals, the grid off that of the decimals so that the
// corners of a place round apart.
std::vector<Pelko::Corvex::Triangle3D> surveyMesh(int n, double jitter, bool rounded = false)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> move(-jitter, jitter);
    const double x0 = rounded ? 500000.123456 : 500000.25, y0 = rounded ? 4000000.654321 : 4000000.5;
    const double side = rounded ? 2.0000037 : 2;
    auto corner = [&](int i, int j) {
        const Point3D p(x0 + side * i + (jitter > 0 ? move(random) : 0),
                        y0 + side * j + (jitter > 0 ? move(random) : 0), 100);
        return rounded ? Point3D(std::round(p.x() * 1e5) / 1e5, std::round(p.y() * 1e5) / 1e5, 100) : p;
    };
    std::vector<Pelko::Corvex::Triangle3D> list;
    list.reserve(2 * static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            list.emplace_back(corner(i, j), corner(i + 1, j), corner(i + 1, j + 1));
            list.emplace_back(corner(i, j), corner(i + 1, j + 1), corner(i, j + 1));
        }
    return list;
}

// The same long thin faces side by side, none crossing another: as many corners and boundary pieces as
// the crossing ones, each face a part of its own.
std::vector<Pelko::Corvex::Triangle3D> facesApart(int n)
{
    std::vector<Pelko::Corvex::Triangle3D> list;
    const double cx = 500000.25, cy = 4000000.5, length = 100, width = 0.5;
    for (int i = 0; i < n; ++i) {
        const double x = cx + 2 * i;
        list.emplace_back(Point3D(x, cy + length, 100), Point3D(x - width, cy - length, 100),
                          Point3D(x + width, cy - length, 100));
    }
    return list;
}

// The shared-corner mesh of about n faces: the side of the grid rounded up.
int gridSide(size_t faces)
{
    return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(faces) / 2)));
}

// One run costs seconds at the most: the faces are made outside the timing, each run's peak is measured.
void costly(benchmark::State& state, const std::vector<Pelko::Corvex::Triangle3D>& faces)
{
    unsigned points = 0;
    Pelko::IO::BorderCoverage coverage;
    size_t peak = 0;
    for (auto _ : state) {
        peakBytes = liveBytes.load();
        const size_t before = liveBytes;
        points = Pelko::IO::BorderExtractor::extract(faces, nullptr, nullptr, &coverage).getPointCount();
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["border_points"] = points;
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["parts"] = coverage.parts;
    state.counters["hull"] = coverage.hull;
    state.counters["joined"] = static_cast<double>(coverage.joinedCorners);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
}

void BM_FaceByFaceMesh(benchmark::State& state)
{
    const std::vector<Pelko::Corvex::Triangle3D> faces = surveyMesh(static_cast<int>(state.range(0)), 1e-6);
    costly(state, faces);
}

void BM_SharedCornerMesh(benchmark::State& state)
{
    const std::vector<Pelko::Corvex::Triangle3D> faces = surveyMesh(static_cast<int>(state.range(0)), 0);
    costly(state, faces);
}

void BM_CrossingFaces(benchmark::State& state)
{
    const std::vector<Pelko::Corvex::Triangle3D> faces = crossingFaces(static_cast<int>(state.range(0)));
    costly(state, faces);
}

void BM_FacesApart(benchmark::State& state)
{
    const std::vector<Pelko::Corvex::Triangle3D> faces = facesApart(static_cast<int>(state.range(0)));
    costly(state, faces);
}

void BM_SharedCornerMeshOf(benchmark::State& state)
{
    const std::vector<Pelko::Corvex::Triangle3D> faces
        = surveyMesh(gridSide(static_cast<size_t>(state.range(0))), 0);
    costly(state, faces);
}

// Reports the stage the border has reached and cancels from a given moment on.
class CancelAt final : public Pelko::IO::IProgress
{
public:
    explicit CancelAt(std::chrono::steady_clock::time_point at)
        : m_at(at)
    {
        m_timeline.reserve(16);
    }
    void from(std::chrono::steady_clock::time_point at) { m_at = at; }
    void report(int percent) override
    {
        const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
        if (now < m_at) {
            m_stage = percent;
            m_timeline.push_back(now);
        }
    }
    bool isCancelled() const override { return std::chrono::steady_clock::now() >= m_at; }
    // The last stage reported before the cancel, and when each report before it came.
    int stage() const { return m_stage; }
    const std::vector<std::chrono::steady_clock::time_point>& timeline() const { return m_timeline; }

private:
    std::chrono::steady_clock::time_point m_at;
    int m_stage = 0;
    std::vector<std::chrono::steady_clock::time_point> m_timeline;
};

// A cancel at any moment of a border's work: the time from the cancel until the border has returned and
// freed what it built, the worst of 24 cancels spread evenly over the work from its start and one in the
// middle of each stage (runs uncancelled first give their times), in all and by the stage it came in,
// named by the percent the stage reports first. A drawing's stages: joining (0 %); tracing the boundary,
// cutting it, finding the parts and joining near corners (10 %); filing and walking (35 %); the ring's
// check (45 %); the border and counting the arrangement (65 %); the exact ground (70 %); the hull (90 %). A
// triangulation's: filing (0 %), walking (30 %), the check (50 %), the polygon (70 %). freed_KB: what a
// cancelled border left taken at most (the exact ground frees its arrangement on a thread of its own).
void cancelAnswered(benchmark::State& state, const std::function<unsigned(Pelko::IO::IProgress*)>& border)
{
    using Clock = std::chrono::steady_clock;
    auto millis = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        // Timed on the second run: the first meets memory never touched before.
        border(nullptr);
        const Clock::time_point start = Clock::now();
        CancelAt never(Clock::time_point::max());
        const unsigned points = border(&never);
        const Clock::duration whole = Clock::now() - start;
        std::vector<Clock::duration> offsets;
        constexpr int cancels = 24;
        for (int k = 0; k < cancels; ++k)
            offsets.push_back(whole * k / cancels);
        // And one in the middle of each stage, however short.
        for (size_t i = 0; i + 1 < never.timeline().size(); ++i)
            offsets.push_back((never.timeline()[i] - start + never.timeline()[i + 1] - start) / 2);
        std::map<int, double> worst;
        double worstOfAll = 0;
        size_t kept = 0;
        for (const Clock::duration offset : offsets) {
            CancelAt cancel(Clock::time_point::max());
            const size_t before = liveBytes;
            const Clock::time_point at = Clock::now() + offset;
            cancel.from(at);
            border(&cancel);
            const Clock::time_point end = Clock::now();
            kept = std::max(kept, liveBytes - before);
            if (end < at)
                continue;
            worst[cancel.stage()] = std::max(worst[cancel.stage()], millis(end - at));
            worstOfAll = std::max(worstOfAll, millis(end - at));
        }
        state.counters["whole_ms"] = millis(whole);
        state.counters["worst_ms"] = worstOfAll;
        for (const auto& [stage, ms] : worst)
            state.counters["from" + std::to_string(stage) + "_ms"] = ms;
        state.counters["freed_KB"] = -static_cast<double>(kept) / 1024;
        state.counters["border_points"] = points;
    }
}

// 2,000,000 faces: a mesh written face by face, the same with shared corners, long thin faces crossing all
// over (their border the hull), the same side by side (each a part, its check over all their edges); and
// the triangulation of 1,000,000 points (about 2,000,000 triangles).
void BM_CancelAnswered(benchmark::State& state)
{
    std::vector<Pelko::Corvex::Triangle3D> faces;
    switch (state.range(0)) {
    case 0:
        faces = surveyMesh(1000, 1e-6);
        break;
    case 1:
        faces = surveyMesh(1000, 0);
        break;
    case 2:
        faces = crossingFaces(2000000);
        break;
    case 3:
        faces = facesApart(2000000);
        break;
    default:
        cancelAnswered(state, [](Pelko::IO::IProgress* progress) {
            return Pelko::IO::BorderExtractor::extract(*randomModel().delaunay, progress).getPointCount();
        });
        return;
    }
    cancelAnswered(state, [&faces](Pelko::IO::IProgress* progress) {
        return Pelko::IO::BorderExtractor::extract(faces, nullptr, progress).getPointCount();
    });
}

void BM_BorderStored(benchmark::State& state)
{
    stored(state, randomModel());
}

void BM_BorderOfTriangulation(benchmark::State& state)
{
    inMemory(state, randomModel());
}

void BM_FanBorderStored(benchmark::State& state)
{
    stored(state, fanModel());
}

void BM_FanBorderOfTriangulation(benchmark::State& state)
{
    inMemory(state, fanModel());
}

void BM_DrawingBorder(benchmark::State& state)
{
    drawing(state, randomModel().faces, randomModel().path);
}

void BM_FanDrawingBorder(benchmark::State& state)
{
    drawing(state, fanModel().faces, fanModel().path);
}

void BM_Fan20000DrawingBorder(benchmark::State& state)
{
    drawing(state, fanFaces(), std::string());
}

void BM_Fan200000DrawingBorder(benchmark::State& state)
{
    drawing(state, largeFanFaces(), std::string());
}

void BM_Random200000DrawingBorder(benchmark::State& state)
{
    drawing(state, randomFaces(), std::string());
}

void BM_CutSquaresDrawingBorder(benchmark::State& state)
{
    drawing(state, cutSquares(), std::string());
}

void BM_SawAlongFan20000DrawingBorder(benchmark::State& state)
{
    drawing(state, sawAlongTheFan(), std::string());
}

void BM_SliveredCutSquaresDrawingBorder(benchmark::State& state)
{
    drawing(state, sliveredCutSquares(), std::string());
}

void BM_SliveredFan200000DrawingBorder(benchmark::State& state)
{
    drawing(state, sliveredLargeFan(), std::string());
}

} // namespace

BENCHMARK(BM_BorderStored)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BorderOfTriangulation)->Unit(benchmark::kMillisecond)->Repetitions(5);
// Seconds per run.
BENCHMARK(BM_FanBorderStored)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_FanBorderOfTriangulation)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_DrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FanDrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Fan20000DrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Fan200000DrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Random200000DrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CutSquaresDrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SawAlongFan20000DrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SliveredCutSquaresDrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SliveredFan200000DrawingBorder)->Unit(benchmark::kMillisecond)->Repetitions(3);
// A run each: the first in a process is what a user's single run meets.
BENCHMARK(BM_SliveredFan200000DrawingBorder)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// Seconds per run, each run some thirty borders.
BENCHMARK(BM_CancelAnswered)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);
// Grid sides of 100, 224 and 1,000 squares: 20,000, 100,352 and 2,000,000 faces. A run each: the first is
// what a user meets; the peak is a run's own.
void eachOnce(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> sizes)
{
    for (const int64_t size : sizes)
        b->Arg(size);
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
}

BENCHMARK(BM_FaceByFaceMesh)->Apply([](auto* b) { eachOnce(b, { 100, 224, 1000 }); });
BENCHMARK(BM_SharedCornerMesh)->Apply([](auto* b) { eachOnce(b, { 100, 224, 1000 }); });
BENCHMARK(BM_CrossingFaces)->Apply([](auto* b) { eachOnce(b, { 500, 1000, 2000, 20000 }); });
// As many corners and pieces as the crossing faces, none crossing.
BENCHMARK(BM_FacesApart)->Apply([](auto* b) { eachOnce(b, { 500, 1000, 2000, 20000 }); });
// About as many faces as the crossing ones.
BENCHMARK(BM_SharedCornerMeshOf)->Apply([](auto* b) { eachOnce(b, { 500, 1000, 2000, 20000 }); });

namespace {

// The curved corridor of 40,000 faces (testsupport/corridor.h): written face by face, each face works its
// corners out on its own (a micrometre apart, as another path through float arithmetic gives; or two) and
// rounds them to 5 decimals, so that faces sharing a corner near the middle between two such values get
// corners a rounding step apart; with shared corners, every face rounds the same values.
void BM_FaceByFaceCorridor(benchmark::State& state)
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = faceByFaceCorridor(1e-6);
    costly(state, faces);
}

void BM_UnevenlyRoundedCorridor(benchmark::State& state)
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = faceByFaceCorridor(2e-6);
    costly(state, faces);
}

void BM_SharedCornerCorridor(benchmark::State& state)
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = faceByFaceCorridor(0);
    costly(state, faces);
}

// A mesh of 40,328 or 2,000,000 faces written face by face, rounded to 5 decimals after moves of two
// micrometres.
void BM_UnevenlyRoundedMesh(benchmark::State& state)
{
    const std::vector<Pelko::Corvex::Triangle3D> faces
        = surveyMesh(static_cast<int>(state.range(0)), 2e-6, true);
    costly(state, faces);
}

// 160,000 small faces apart in a grid, every 50th crossing its neighbour: their border is worked out from
// the ground they cover, an arrangement of some 480,000 vertices, near the most allowed. Cancelled at
// tenths of a whole run from another thread, the time from the flag to extract's return, the most of
// nine such (the time shown); beside it the whole run.
const std::vector<Pelko::Corvex::Triangle3D>& facesApartCrossingSome()
{
    static const std::vector<Pelko::Corvex::Triangle3D> faces = [] {
        std::vector<Pelko::Corvex::Triangle3D> list;
        const int n = 160000, side = 400;
        for (int i = 0; i < n; ++i) {
            const double x = 500000.25 + 2.0 * (i % side), y = 4000000.5 + 2.0 * (i / side);
            const double w = i % 50 == 0 ? 2.6 : 1.0;
            list.emplace_back(Point3D(x, y, 1), Point3D(x + w, y + 0.1, 1), Point3D(x + 0.3, y + 1.0, 1));
        }
        return list;
    }();
    return faces;
}

struct CancelFlag : Pelko::IO::IProgress
{
    void report(int) override { }
    bool isCancelled() const override { return cancelled.load(); }
    std::atomic<bool> cancelled { false };
};

void BM_CancelInTheExactGround(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<Pelko::Corvex::Triangle3D>& faces = facesApartCrossingSome();
    double whole = 0, worst = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Pelko::IO::BorderExtractor::extract(faces, nullptr, nullptr);
        whole = std::chrono::duration<double>(Clock::now() - start).count();
        worst = 0;
        for (int tenth = 1; tenth < 10; ++tenth) {
            // What was handed to the freeing thread goes first, as a user's next run would find it.
            std::this_thread::sleep_for(std::chrono::duration<double>(whole / 2));
            CancelFlag flag;
            Clock::time_point flagged;
            std::thread timer([&] {
                std::this_thread::sleep_for(std::chrono::duration<double>(whole * tenth / 10));
                flagged = Clock::now();
                flag.cancelled = true;
            });
            Pelko::IO::BorderExtractor::extract(faces, nullptr, &flag);
            const Clock::time_point end = Clock::now();
            timer.join();
            worst = std::max(worst, std::chrono::duration<double>(end - flagged).count());
        }
        state.SetIterationTime(worst);
    }
    state.counters["whole_ms"] = whole * 1000;
    state.counters["faces"] = static_cast<double>(faces.size());
}

} // namespace

// A run each, the first in a process as a user meets it.
BENCHMARK(BM_FaceByFaceCorridor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_UnevenlyRoundedCorridor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SharedCornerCorridor)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
// 40,328 and 2,000,000 faces.
BENCHMARK(BM_UnevenlyRoundedMesh)->Apply([](auto* b) { eachOnce(b, { 142, 1000 }); });
BENCHMARK(BM_CancelInTheExactGround)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Built and written before any timing starts.
    if (randomModel().path.empty() || fanModel().path.empty() || randomFaces().empty())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const Model* model : { &randomModel(), &fanModel() })
        std::filesystem::remove(model->path);
    return 0;
}
