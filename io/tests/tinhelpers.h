#pragma once

#include <io/iprogress.h>
#include <io/memoryfile.h>
#include <io/triangleswriter.h>

#include <corvex/point3d.h>
#include <corvex/polygon.h>
#include <corvex/triangle.h>

#include <utility/basetablecontrol.h>
#include <utility/connection.h>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "io-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const char* name) const { return (std::filesystem::path(path) / name).string(); }

    std::string path;
};

using ConnectionPtr = std::unique_ptr<Zemko::Utility::Connection, void (*)(Zemko::Utility::Connection*)>;

inline ConnectionPtr open(const std::string& path, bool create = false)
{
    return ConnectionPtr(Zemko::Utility::Connection::create(path, create),
                         &Zemko::Utility::Connection::destory);
}

// Every row of a query, each as its columns read as doubles.
inline std::vector<std::vector<double>> rows(Zemko::Utility::Connection* connection, const std::string& sql)
{
    std::vector<std::vector<double>> result;
    sqlite3_stmt* stmt = Zemko::Utility::BaseTableControl::getSqliteStmtByExecQuery(connection, sql);
    if (!stmt)
        return result;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<double> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row.push_back(sqlite3_column_double(stmt, c));
        result.push_back(row);
    }
    sqlite3_finalize(stmt);
    return result;
}

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Converts a drawing held in memory.
inline bool convertText(const std::string& text, const std::string& database)
{
    Pelko::IO::MemoryFile file(text.data(), static_cast<unsigned>(text.size()));
    return Pelko::IO::TrianglesWriter::convert(file, database);
}

inline Pelko::Corvex::Triangle3D tri(double ax, double ay, double bx, double by, double cx, double cy,
                                     double z = 0)
{
    return Pelko::Corvex::Triangle3D(Pelko::Corvex::Point3D(ax, ay, z), Pelko::Corvex::Point3D(bx, by, z + 1),
                                     Pelko::Corvex::Point3D(cx, cy, z + 2));
}

// count points scattered over the square of [from, to) on a side, their heights a tenth of such a value.
inline std::vector<Pelko::Corvex::Point3D> scatteredPoints(int count, unsigned seed, double from, double to)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(from, to);
    std::vector<Pelko::Corvex::Point3D> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        points.emplace_back(coordinate(random), coordinate(random), coordinate(random) / 10);
    return points;
}

inline std::vector<std::pair<double, double>> points(const Pelko::Corvex::Polygon& polygon)
{
    std::vector<std::pair<double, double>> result;
    for (unsigned i = 0; i < polygon.getPointCount(); ++i)
        result.emplace_back(polygon.getPoint(i).getX(), polygon.getPoint(i).getY());
    return result;
}

// Records the reports, and cancels once asked more than `after` times.
struct Canceller : Pelko::IO::IProgress
{
    explicit Canceller(int after)
        : after(after)
    {
    }
    void report(int percent) override { reports.push_back(percent); }
    bool isCancelled() const override
    {
        if (reports.empty())
            ++askedBeforeReports;
        else if (reports.back() >= lastReport)
            ++askedAfterReports;
        if (++asked <= after)
            return false;
        if (reportsBeforeCancel < 0)
            reportsBeforeCancel = static_cast<int>(reports.size());
        return true;
    }
    int after;
    mutable int asked = 0;
    // Of those, before the first report, and after a report of lastReport.
    int lastReport = 100;
    mutable int askedBeforeReports = 0;
    mutable int askedAfterReports = 0;
    // The number of reports when the cancel was first seen; -1 before.
    mutable int reportsBeforeCancel = -1;
    std::vector<int> reports;
};

// A Canceller that also counts, of the asks and the reports of work on the connection, those made before the
// first index row or triangle row was written there: while the rows were prepared, their boxes sorted and
// the packed tree's nodes written.
struct RowsWatch : Canceller
{
    explicit RowsWatch(Zemko::Utility::Connection* connection, int after = 1 << 30)
        : Canceller(after)
        , db(connection->handle())
    {
    }
    void report(int percent) override
    {
        Canceller::report(percent);
        if (!rowsWritten())
            reportsBeforeRows.push_back(percent);
    }
    bool isCancelled() const override
    {
        if (!rowsWritten())
            ++askedBeforeRows;
        return Canceller::isCancelled();
    }
    // Rows once written stay so for the count; a table that cannot be read counts as written.
    bool rowsWritten() const
    {
        if (written)
            return true;
        sqlite3_stmt* stmt = nullptr;
        written
            = sqlite3_prepare_v2(db,
                                 "SELECT (SELECT count(*) FROM \"triangleRTree_rowid\") + (SELECT count(*) "
                                 "FROM triangle)",
                                 -1, &stmt, nullptr)
                != SQLITE_OK
            || sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_int64(stmt, 0) > 0;
        sqlite3_finalize(stmt);
        return written;
    }
    sqlite3* db;
    mutable bool written = false;
    mutable int askedBeforeRows = 0;
    std::vector<int> reportsBeforeRows;
};

// While it lives, SQLite's own memory can be made to run out: from starve() on, every allocation SQLite asks
// for fails (its hard heap limit is one byte), as when the process has no memory left, until feed() or the
// end of the object puts the limit it found back.
class StarvedSqlite
{
public:
    StarvedSqlite()
        : m_limit(sqlite3_hard_heap_limit64(-1))
    {
    }
    ~StarvedSqlite() { feed(); }
    StarvedSqlite(const StarvedSqlite&) = delete;
    StarvedSqlite& operator=(const StarvedSqlite&) = delete;

    void starve() { sqlite3_hard_heap_limit64(1); }
    void feed() { sqlite3_hard_heap_limit64(m_limit); }

private:
    sqlite3_int64 m_limit;
};

// Starves SQLite once the work reports `from` percent or more, and keeps the highest report.
struct StarvingFrom : Pelko::IO::IProgress
{
    StarvingFrom(StarvedSqlite& sqlite, int from)
        : sqlite(sqlite)
        , from(from)
    {
    }
    void report(int percent) override
    {
        highest = std::max(highest, percent);
        if (percent >= from)
            sqlite.starve();
    }
    StarvedSqlite& sqlite;
    int from;
    int highest = -1;
};

// While it lives, SQLite's writes into the files of a folder (the database, its journal) fail as on a full
// disk, errno ENOSPC, once they would pass `room` bytes: SQLite's own system calls are swapped, so only its
// writes see the disk full, wherever in a write they come. With refusals, the disk has room again after
// that many writes were refused, as when another program took the space for a moment.
class FullDisk
{
public:
    FullDisk(const std::string& folder, long long room, int refusals = INT_MAX)
    {
        std::error_code ec;
        state().folder = std::filesystem::canonical(folder, ec).string() + "/";
        state().room = room;
        state().written = 0;
        state().refused = 0;
        state().refusals = refusals;
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        for (Call& call : calls()) {
            call.real = vfs->xGetSystemCall(vfs, call.name);
            if (call.real)
                vfs->xSetSystemCall(vfs, call.name, call.full);
        }
    }
    ~FullDisk()
    {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        vfs->xSetSystemCall(vfs, nullptr, nullptr);
        state().folder.clear();
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // The disk full from now on.
    void fill() { state().room = state().written.load(); }
    // Bytes written into the folder's files while the object lived, and writes refused.
    long long written() const { return state().written; }
    int refused() const { return state().refused; }

private:
    struct State
    {
        std::string folder;
        std::atomic<long long> room { 0 };
        std::atomic<long long> written { 0 };
        std::atomic<int> refused { 0 };
        std::atomic<int> refusals { 0 };
    };
    static State& state()
    {
        static State s;
        return s;
    }
    struct Call
    {
        const char* name;
        sqlite3_syscall_ptr full;
        sqlite3_syscall_ptr real;
    };
    static Call* find(const char* name)
    {
        for (Call& call : calls())
            if (std::string(call.name) == name)
                return &call;
        return nullptr;
    }
    // Whether a write of size bytes to fd may go: false, with errno ENOSPC, where the folder has no room.
    static bool fits(int fd, size_t size)
    {
        char buffer[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
        const std::string& folder = state().folder;
        if (folder.empty() || length <= 0
            || std::string(buffer, static_cast<size_t>(length)).compare(0, folder.size(), folder) != 0)
            return true;
        if (state().written + static_cast<long long>(size) > state().room
            && state().refused < state().refusals) {
            ++state().refused;
            errno = ENOSPC;
            return false;
        }
        state().written += static_cast<long long>(size);
        return true;
    }
    static ssize_t pwrite(int fd, const void* data, size_t size, off_t at)
    {
        using Real = ssize_t (*)(int, const void*, size_t, off_t);
        return fits(fd, size) ? reinterpret_cast<Real>(find("pwrite")->real)(fd, data, size, at) : -1;
    }
    static ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at)
    {
        using Real = ssize_t (*)(int, const void*, size_t, off64_t);
        return fits(fd, size) ? reinterpret_cast<Real>(find("pwrite64")->real)(fd, data, size, at) : -1;
    }
    static ssize_t write(int fd, const void* data, size_t size)
    {
        using Real = ssize_t (*)(int, const void*, size_t);
        return fits(fd, size) ? reinterpret_cast<Real>(find("write")->real)(fd, data, size) : -1;
    }
    static std::vector<Call>& calls()
    {
        static std::vector<Call> all {
            { "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&FullDisk::pwrite), nullptr },
            { "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&FullDisk::pwrite64), nullptr },
            { "write", reinterpret_cast<sqlite3_syscall_ptr>(&FullDisk::write), nullptr },
        };
        return all;
    }
};
