#include "cancellooks.h"
#include "facemesh.h"
#include "progressband.h"
#include "writeahead.h"

#include <io/bordercontrol.h>
#include <io/borderextractor.h>
#include <io/dxfmemoryreader.h>
#include <io/iprogress.h>
#include <io/memoryfile.h>
#include <io/triangledxfadapter.h>
#include <io/trianglertreecontrol.h>
#include <io/triangleswriter.h>

#include <corvex/delaunay.h>

#include <utility/connection.h>

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Pelko::Corvex::Triangle3D;
using Zemko::Utility::Connection;

namespace Pelko {
namespace IO {

namespace {

// Rolls back whatever was not committed and closes the connection on every way out.
class Session
{
public:
    explicit Session(Connection* connection)
        : m_connection(connection)
    {
    }
    ~Session()
    {
        if (!m_connection)
            return;
        if (m_open)
            m_connection->rollback();
        Connection::destory(m_connection);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Connection* get() const { return m_connection; }
    bool begin() { return m_open = m_connection->beginTransactionWithExclusive(); }
    bool commit()
    {
        if (!m_connection->commit())
            return false;
        m_open = false;
        return true;
    }
    bool fail()
    {
        (void)m_connection->getLastError();
        return false;
    }

private:
    Connection* m_connection;
    bool m_open = false;
};

// Shares of a write's progress: the rows and their index up to `rows`, the border up to `border`, then the
// border's rows and the file written out ahead of the commit; 100 once committed.
struct WriteShares
{
    int rows;
    int border;
};
// A list's border is worked out beside its rows and weighs as much as the faces are hard to border.
constexpr WriteShares listShares { 60, 95 };
// A triangulation's border is walked in moments: of a million points, the rows and their index took 90 %
// of the write, the border 3 % and writing the file out 7 %.
constexpr WriteShares triangulationShares { 89, 92 };

// The caller's progress while rows and border are worked on side by side: the sum of their shares, through
// the write's band, which never goes back.
class Shares
{
public:
    Shares(ProgressBand& band, WriteShares shares)
        : m_band(band)
        , m_shares(shares)
    {
    }
    // Each 0 to 100 of its own work.
    void report(int rows, int border)
    {
        m_band.report((m_shares.rows * rows + (m_shares.border - m_shares.rows) * border) / 100);
    }

private:
    ProgressBand& m_band;
    WriteShares m_shares;
};

// Works out the border of triangles held in memory on a thread of its own while the rows are written:
// SQLite writes on one thread, and the border of a list in memory asks no connection. The thread only
// hears of a cancel and reports its percent through atomics; every call of the caller's progress stays on
// the writing thread.
class BorderBeside
{
public:
    template<class Work>
    explicit BorderBeside(Work work)
        : m_relay(*this)
    {
        try {
            m_thread = std::thread([this, work] {
                try {
                    m_border = work(&m_relay);
                } catch (...) {
                    m_error = std::current_exception();
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_finished = true;
                }
                m_wake.notify_all();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the caller works the border out itself.
        }
    }
    // Stops the thread and waits for it on every way out.
    ~BorderBeside()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    BorderBeside(const BorderBeside&) = delete;
    BorderBeside& operator=(const BorderBeside&) = delete;

    // The writing thread's view of the rows' progress: a cancel it hears stops the border too.
    class Rows final : public IProgress
    {
    public:
        Rows(BorderBeside& border, IProgress* progress, Shares& shares)
            : m_border(border)
            , m_progress(progress)
            , m_shares(shares)
        {
        }
        void report(int percent) override
        {
            m_percent = percent;
            m_shares.report(percent, m_border.m_percent);
        }
        bool isCancelled() const override
        {
            if (!IO::isCancelled(m_progress))
                return false;
            m_border.m_stop = true;
            return true;
        }
        int percent() const { return m_percent; }

    private:
        BorderBeside& m_border;
        IProgress* m_progress;
        Shares& m_shares;
        int m_percent = 0;
    };

    bool started() const { return m_thread.joinable(); }

    // Waits for the border of a thread that started, asking progress about a cancel and reporting the
    // shares meanwhile; rethrows what the thread threw.
    Pelko::Corvex::Polygon take(IProgress* progress, Shares& shares, int rowsPercent)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_finished) {
            m_wake.wait_for(lock, std::chrono::milliseconds(10));
            if (m_stop || isCancelled(progress))
                m_stop = true;
            else
                shares.report(rowsPercent, m_percent);
        }
        lock.unlock();
        m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(m_border);
    }

private:
    class Relay final : public IProgress
    {
    public:
        explicit Relay(BorderBeside& border)
            : m_border(border)
        {
        }
        // The border's band never goes back.
        void report(int percent) override { m_border.m_percent = percent; }
        bool isCancelled() const override { return m_border.m_stop; }

    private:
        BorderBeside& m_border;
    };

    Relay m_relay;
    std::atomic<int> m_percent { 0 };
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_finished = false;
    Pelko::Corvex::Polygon m_border;
    std::exception_ptr m_error;
    std::thread m_thread;
};

// Writes the rows through insert(connection, progress), then the border that border(connection, progress)
// finds, in one transaction. With beside, the border is worked out on a thread of its own while the rows are
// written; border is then never given the connection. outOfMemory(), asked once the border is there, says
// that it ran out of memory: nothing is committed then.
template<class Insert, class Border, class OutOfMemory>
bool writeModel(const std::string& databasePath, IProgress* progress, WriteShares weights, Insert insert,
                Border border, bool beside, OutOfMemory outOfMemory)
{
    // Only reports above the last go on: the phases' bands meet at their ends.
    ProgressBand rising(progress, 0, 100);
    if (progress)
        progress = &rising;
    WriteAhead writeAhead;
    Session session(Connection::create(databasePath, true));
    Connection* connection = session.get();
    if (!connection)
        return false;
    // Without the exclusive transaction every row would be committed on its own.
    if (!session.begin())
        return session.fail();
    if (!TriangleRTreeControl::createTable(connection))
        return session.fail();
    // Old rows left beside the new ones would corrupt the model.
    if (!TriangleRTreeControl::removeRecords(connection))
        return session.fail();
    Shares shares(rising, weights);
    Pelko::Corvex::Polygon outline;
    if (beside) {
        BorderBeside work([&border](IProgress* relay) { return border(nullptr, relay); });
        BorderBeside::Rows rows(work, progress, shares);
        if (!insert(connection, &rows))
            return session.fail();
        // The border and the commit take a while on a large model: a cancel before them leaves nothing.
        if (rows.isCancelled())
            return false;
        if (work.started()) {
            outline = work.take(progress, shares, rows.percent());
        } else {
            ProgressBand band(progress, weights.rows, weights.border);
            outline = border(nullptr, &band);
        }
    } else {
        ProgressBand rows(progress, 0, weights.rows);
        if (!insert(connection, &rows))
            return session.fail();
        if (isCancelled(progress))
            return false;
        ProgressBand band(progress, weights.rows, weights.border);
        outline = border(connection, &band);
    }
    if (isCancelled(progress) || outOfMemory())
        return false;
    ProgressBand rest(progress, weights.border, 99);
    rest.begin();
    // A step that fails is noted at once: SQLite may have rolled everything back, and the steps after it
    // then fail for a table that went with it.
    bool created = BorderControl::createTable(connection) || session.fail();
    bool cleared = BorderControl::removeRecords(connection) || session.fail();
    bool inserted = BorderControl::insertPolygon(connection, outline, progress);
    // A border that failed still keeps the triangles; one cancelled keeps nothing.
    if (!inserted && isCancelled(progress))
        return false;
    rest.report(50);
    ProgressBand writtenOut(&rest, 50, 100);
    if (!writeAhead(connection, &writtenOut))
        return false;
    rest.end();
    bool committed = session.commit();
    const bool written = created && cleared && inserted && committed;
    if (written && progress)
        progress->report(100);
    return written;
}

// A table name as the statements spell it, without their trailing blank.
std::string tableName(const char* spelt)
{
    std::string name(spelt);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

bool isReadable(DxfReadResult result)
{
    return result == DxfReadResult::Read || result == DxfReadResult::NotADrawing;
}

// Shares of a drawing's conversion: its lines read (and the rows written on the way) up to linesDone, then
// the rest of the write.
constexpr int linesDone = 60;

// The drawing's lines read, reported as the reader asks whether the work is cancelled, which it does line
// by line.
class LinesRead final : public IProgress
{
public:
    LinesRead(const MemoryFile& dxf, IProgress* progress)
        : m_dxf(dxf)
        , m_band(progress, 0, linesDone)
    {
    }
    void report(int) override { }
    bool isCancelled() const override
    {
        // A last line without a line feed takes the memory file's count past 100.
        m_band.report(m_dxf.progress());
        return m_band.isCancelled();
    }

private:
    const MemoryFile& m_dxf;
    mutable ProgressBand m_band;
};

} // namespace

bool TrianglesWriter::write(const std::vector<Triangle3D>& triangles, const std::string& databasePath,
                            IProgress* progress)
try {
    BorderCoverage coverage;
    return writeModel(
        databasePath, progress, listShares,
        [&](Connection* connection, IProgress* rows) {
            return TriangleRTreeControl::insert(connection, triangles, rows);
        },
        [&](Connection* connection, IProgress* band) {
            return BorderExtractor::extract(triangles, connection, band, &coverage);
        },
        triangles.size() <= mostJoinedTriangles, [&] { return coverage.outOfMemory; });
} catch (const std::bad_alloc&) {
    // Nothing was committed: the session rolled back on the way out.
    return false;
}

bool TrianglesWriter::write(const Pelko::Corvex::Delaunay& delaunay, const std::string& databasePath,
                            IProgress* progress)
{
    // Straight from the triangulation's index arrays: the list of getAllTriangles() would be a copy of
    // every corner, several hundred megabytes for a large model.
    // The border too comes from the triangulation, the same as the rows just written give.
    return writeModel(
        databasePath, progress, triangulationShares,
        [&](Connection* connection, IProgress* rows) {
            return TriangleRTreeControl::insert(connection, *delaunay.getDelaunayTriangulation(), rows);
        },
        [&](Connection*, IProgress* band) { return BorderExtractor::extract(delaunay, band); }, false,
        [] { return false; });
}

namespace {

// Whether the write on this thread failed first for SQLite running out of memory.
bool sqliteRanOutOfMemory()
{
    return Connection::lastSystemError() == ENOMEM;
}

DxfConversion convertInto(MemoryFile& dxf, const std::string& databasePath, IProgress* progress)
{
    DxfConversion result;
    if (!dxf.good())
        return result;
    TriangleDxfAdapter adapter(databasePath);
    if (!adapter.isWritable()) {
        result.outcome = sqliteRanOutOfMemory() ? DxfConversion::OutOfMemory : DxfConversion::WriteFailed;
        return result;
    }
    LinesRead lines(dxf, progress);
    const DxfReadResult read = adapter.read(dxf, &lines);
    result.faces = adapter.faces();
    result.facesWithoutArea = adapter.facesWithoutArea();
    result.skippedFaces = adapter.skippedFaces();
    result.firstSkippedLine = adapter.firstSkippedLine();
    switch (read) {
    case DxfReadResult::Read:
        result.outcome = DxfConversion::Converted;
        break;
    case DxfReadResult::NotADrawing:
        result.outcome = DxfConversion::NotADrawing;
        break;
    case DxfReadResult::Binary:
        result.outcome = DxfConversion::BinaryDrawing;
        return result;
    case DxfReadResult::Unreadable:
        result.outcome = DxfConversion::Unreadable;
        return result;
    case DxfReadResult::Cancelled:
        result.outcome = DxfConversion::Cancelled;
        return result;
    }
    ProgressBand rest(progress, linesDone, 100);
    rest.begin();
    const BorderCoverage& coverage = adapter.borderCoverage();
    if (!adapter.finish(&rest))
        result.outcome = isCancelled(progress)               ? DxfConversion::Cancelled
            : coverage.outOfMemory || sqliteRanOutOfMemory() ? DxfConversion::OutOfMemory
                                                             : DxfConversion::WriteFailed;
    result.parts = coverage.parts;
    result.borderShare = coverage.enclosedShare;
    result.overlapping = coverage.overlapping;
    result.borderEnclosesPart = coverage.enclosesPart;
    result.borderHull = coverage.hull;
    result.borderUnplacedCorners = coverage.unplacedCorners;
    return result;
}

} // namespace

DxfConversion TrianglesWriter::convertDrawing(MemoryFile& dxf, const std::string& databasePath,
                                              IProgress* progress)
{
    try {
        return convertInto(dxf, databasePath, progress);
    } catch (const std::bad_alloc&) {
        // The adapter rolled back and closed the database on the way out.
        DxfConversion result;
        result.outcome = DxfConversion::OutOfMemory;
        return result;
    }
}

bool TrianglesWriter::convert(MemoryFile& dxf, const std::string& databasePath)
{
    const DxfConversion result = convertDrawing(dxf, databasePath, nullptr);
    return result.outcome == DxfConversion::Converted || result.outcome == DxfConversion::NotADrawing;
}

bool TrianglesWriter::convert(const std::string& dxfPath, const std::string& databasePath)
{
    TriangleDxfAdapter adapter(databasePath);
    if (!isReadable(adapter.read(dxfPath, nullptr)))
        return false;
    return adapter.finish();
}

namespace {

// The full path SQLite takes for the database at path (absolute, links resolved as it resolves them), after
// which it names the database's journal, log and log index; false where it cannot make one.
std::pair<std::string, bool> sqlitePath(sqlite3_vfs* vfs, const std::string& path)
{
    if (!vfs || vfs->mxPathname <= 0)
        return { std::string(), false };
    std::string full(static_cast<std::size_t>(vfs->mxPathname) + 1, '\0');
    const int made = vfs->xFullPathname(vfs, path.c_str(), vfs->mxPathname + 1, &full[0]);
    full.resize(std::strlen(full.c_str()));
    return { full, made == SQLITE_OK || made == SQLITE_OK_SYMLINK };
}

// Where SQLite's locks lie, as its documented locking places them. In rollback mode a writer holds a write
// lock on the reserved byte from its first change to the end of its commit, on the pending byte while it
// waits to commit, and on the shared bytes while it commits; in write-ahead-log mode it holds the write
// lock, byte 120 of the log's index (name-shm), from its first change to its commit. Readers hold read
// locks only.
constexpr off_t pendingByte = 0x40000000;
constexpr off_t writeLockBytes = 1 + 1 + 510; // pending, reserved, shared
constexpr off_t logWriteLock = 120;
// How long a look waits for another program's write to end, and the pause between two looks, in
// milliseconds.
constexpr int writerWait = 2000;
constexpr int lookAgainAfter = 10;

// Whether something holds a write lock on the bytes of the file, taking no lock: a read lock could be
// placed there otherwise. The test of an open file description (Linux) also sees this process's own record
// locks, which the older test passes over.
bool writeLocked(int fd, off_t start, off_t length)
{
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
#ifdef F_OFD_GETLK
    struct flock described = lock;
    if (::fcntl(fd, F_OFD_GETLK, &described) == 0)
        return described.l_type != F_UNLCK;
#endif
    return ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Whether this process holds a record lock on the file, as /proc/locks (Linux) tells: closing any descriptor
// of the file would drop it, SQLite's own among them where this process has the database open. Matched on
// the inode alone (the device is written there as the file system knows it, which stat may not give): a
// lock on a namesake elsewhere only keeps a descriptor open a while longer.
bool holdsLocks(int fd)
{
    struct stat file;
    std::FILE* locks = ::fstat(fd, &file) == 0 ? std::fopen("/proc/locks", "re") : nullptr;
    if (!locks)
        return false;
    const long self = static_cast<long>(::getpid());
    char line[256];
    bool held = false;
    while (!held && std::fgets(line, sizeof line, locks)) {
        // "1: POSIX  ADVISORY  WRITE 1234 08:02:131 1073741825 1073741825"; a lock waited for has "->" after
        // its number and does not read as one.
        char kind[16], mode[16], access[16];
        long pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        held = std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &pid, &major,
                           &minor, &inode)
                == 7
            && pid == self && inode == static_cast<unsigned long long>(file.st_ino);
    }
    std::fclose(locks);
    return held;
}

// Closes a descriptor a look opened, unless this process holds record locks on its file: it is then kept
// open, and closed by a later look once the process holds none there.
void closeKeepingLocks(int fd)
{
    static std::mutex mutex;
    static std::vector<int> kept;
    std::lock_guard<std::mutex> lock(mutex);
    kept.push_back(fd);
    for (auto it = kept.begin(); it != kept.end();) {
        if (holdsLocks(*it)) {
            ++it;
        } else {
            ::close(*it);
            it = kept.erase(it);
        }
    }
}

// A file opened for a look: read only, without waiting for a writer of a FIFO, never becoming the
// process's terminal.
class Looked
{
public:
    explicit Looked(const std::string& path, int flags = 0)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags))
    {
    }
    ~Looked()
    {
        if (m_fd >= 0)
            closeKeepingLocks(m_fd);
    }
    Looked(const Looked&) = delete;
    Looked& operator=(const Looked&) = delete;

    int fd() const { return m_fd; }
    bool isRegular() const
    {
        struct stat file;
        return m_fd >= 0 && ::fstat(m_fd, &file) == 0 && S_ISREG(file.st_mode);
    }

private:
    int m_fd;
};

} // namespace

bool TrianglesWriter::fitsDatabasePath(const std::string& path, std::size_t* longest)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || vfs->mxPathname <= 0)
        return true;
    // SQLite refuses to open a database whose journal's name would pass its limit.
    const std::size_t limit = static_cast<std::size_t>(vfs->mxPathname) - std::strlen("-journal");
    if (longest)
        *longest = limit;
    const std::pair<std::string, bool> full = sqlitePath(vfs, path);
    if (full.second)
        return full.first.size() <= limit;
    // Too long to be made at all, or a folder that cannot be looked into, which the open reports in its
    // own way.
    std::size_t absolute = path.size();
    if (path.empty() || path[0] != '/') {
        char folder[PATH_MAX];
        absolute += ::getcwd(folder, sizeof folder) ? std::strlen(folder) + 1 : 0;
    }
    return absolute <= limit;
}

bool TrianglesWriter::isTinDatabase(const std::string& path, bool* hotJournal, bool* inUse, bool* outOfMemory)
{
    if (hotJournal)
        *hotJournal = false;
    if (inUse)
        *inUse = false;
    if (outOfMemory)
        *outOfMemory = false;
    static const char header[] = "SQLite format 3";
    // The header and the locks through one descriptor, kept while the look lasts: closing one of the file
    // drops every record lock this process holds on it.
    const Looked database(path);
    // The database header: its bytes 18 and 19 are 2 in write-ahead-log mode.
    unsigned char start[100] = {};
    if (!database.isRegular() || ::pread(database.fd(), start, sizeof start, 0) != sizeof start
        || std::memcmp(start, header, sizeof header) != 0)
        return false;
    // A program writing the database, in either mode: a TIN put in its place would lose that write, or
    // take it into its own file. Its lock is tested, not taken, and waited for a while, as a look at a
    // program's commit waits.
    const std::pair<std::string, bool> full = sqlitePath(sqlite3_vfs_find(nullptr), path);
    const Looked index((full.second ? full.first : path) + "-shm", O_NOFOLLOW);
    const bool logIndex = index.isRegular();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(writerWait);
    while (writeLocked(database.fd(), pendingByte, writeLockBytes)
           || (logIndex && writeLocked(index.fd(), logWriteLock, 1))) {
        if (std::chrono::steady_clock::now() >= until) {
            if (inUse)
                *inUse = true;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lookAgainAfter));
    }
    // A look changes nothing. In write-ahead-log mode, and wherever SQLite finds a log (anything at its
    // name but an empty regular file), it would create the log's index (and the log) beside the file,
    // owned by whoever looks, which a read-only connection cannot remove: such a file is read as it is,
    // without locks or files beside it. A log with anything in it is for the caller to refuse first.
    struct stat log;
    const bool immutable = start[18] == 2 || start[19] == 2
        || (::stat((path + "-wal").c_str(), &log) == 0 && (!S_ISREG(log.st_mode) || log.st_size > 0));
    // An absolute path goes after an empty authority, so that one starting "//" is no host's.
    std::string uri = path.compare(0, 1, "/") == 0 ? "file://" : "file:";
    for (const char c : path) {
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/-._~", c)) {
            uri += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        }
    }
    if (immutable)
        uri += "?immutable=1";

    sqlite3* db = nullptr;
    bool tin = false;
    const int opened = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    int error = opened;
    if (opened == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        // A program writing the TIN just then holds its lock for moments.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN (?, ?);",
                               -1, &stmt, nullptr)
            == SQLITE_OK) {
            const std::string triangles = tableName(TriangleRTreeControl::triangleTable);
            const std::string index = tableName(TriangleRTreeControl::indexTable);
            // A name not bound (memory ran out) would look for no table at all.
            tin = sqlite3_bind_text(stmt, 1, triangles.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_bind_text(stmt, 2, index.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK
                && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 2;
        }
        error = sqlite3_extended_errcode(db);
        if (hotJournal)
            *hotJournal = error == SQLITE_READONLY_ROLLBACK;
        if (inUse)
            *inUse = !tin && (error & 0xff) == SQLITE_BUSY;
        sqlite3_finalize(stmt);
    }
    if (outOfMemory)
        *outOfMemory = !tin && ((error & 0xff) == SQLITE_NOMEM || error == SQLITE_IOERR_NOMEM);
    // SQLite may hand out a handle even when the open failed; it still has to be closed.
    sqlite3_close(db);
    return tin;
}

} // namespace IO
} // namespace Pelko
