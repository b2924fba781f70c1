/*
 * Tests Connection and BaseTableControl against real SQLite files in a fresh temporary folder per
 * test. They cover opening and refusing files, transactions and their locks, table and R*Tree
 * creation and row removal, and the rule that the first system error on a thread is the one kept.
 * Write failures are injected by swapping the default VFS's write system calls for versions that
 * fail with the errno held in failWrites, and memory failures by capping SQLite's heap. Both
 * changes are undone by destructor guards, so later tests write normally.
 */
#include <utility/basetablecontrol.h>
#include <utility/connection.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>

using Zemko::Utility::BaseTableControl;
using Zemko::Utility::Connection;

namespace {

// Owns a uniquely named folder for one test and removes it with all its contents when destroyed,
// ignoring any error.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "utility-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so on success pattern holds the created folder's
        // path; on failure path stays empty.
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const char* name) const { return (std::filesystem::path(path) / name).string(); }

    std::string path;
};

// Returns the first column of the first row, or -1 when the statement cannot be prepared or yields
// no row (for instance when another connection's lock keeps it busy), so -1 never collides with a
// real count of 0. The statement is finalized before returning so it holds no lock.
int count(Connection* connection, const std::string& sql)
{
    sqlite3_stmt* stmt = BaseTableControl::getSqliteStmtByExecQuery(connection, sql);
    if (!stmt)
        return -1;
    int result = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return result;
}

// While set, SQLite's writes fail with this error number, as the system would refuse them.
std::atomic<int> failWrites { 0 };
// The VFS's own calls, saved before they are replaced, so the failing versions can forward to them
// while failWrites is 0.
sqlite3_syscall_ptr realPwrite = nullptr;
sqlite3_syscall_ptr realPwrite64 = nullptr;
sqlite3_syscall_ptr realWrite = nullptr;

// While failWrites is non-zero, acts as a refused system write: sets errno and returns -1.
// Otherwise the generic SQLite pointer is cast back to pwrite's signature and called.
ssize_t failingPwrite(int fd, const void* data, size_t size, off_t at)
{
    if (const int error = failWrites) {
        errno = error;
        return -1;
    }
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite)(fd, data, size, at);
}

ssize_t failingPwrite64(int fd, const void* data, size_t size, off64_t at)
{
    if (const int error = failWrites) {
        errno = error;
        return -1;
    }
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(realPwrite64)(fd, data, size, at);
}

ssize_t failingWrite(int fd, const void* data, size_t size)
{
    if (const int error = failWrites) {
        errno = error;
        return -1;
    }
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(realWrite)(fd, data, size);
}

} // namespace

// An absent file without createIfMissing gives null and leaves no file behind; a missing parent
// folder fails even with creation; an empty path is refused before SQLite sees it.
TEST(Connection, OpensCreatesAndRefuses)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());

    EXPECT_EQ(Connection::create(temp.file("absent.db"), false), nullptr);
    EXPECT_FALSE(std::filesystem::exists(temp.file("absent.db")));
    EXPECT_EQ(Connection::create(temp.file("missing/folder.db"), true), nullptr);
    EXPECT_EQ(Connection::create("", true), nullptr);

    Connection* connection = Connection::create(temp.file("a.db"), true);
    ASSERT_NE(connection, nullptr);
    EXPECT_NE(connection->handle(), nullptr);
    Connection::destory(connection);
    Connection::destory(nullptr);

    // The first create made a.db, so it now opens without the create flag.
    connection = Connection::create(temp.file("a.db"), false);
    EXPECT_NE(connection, nullptr);
    Connection::destory(connection);
}

TEST(Connection, TransactionsCommitAndRollBack)
{
    TempFolder temp;
    Connection* connection = Connection::create(temp.file("t.db"), true);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(BaseTableControl::createTable("t (id INTEGER PRIMARY KEY,v double)", connection));

    // No transaction is open, so the commit fails and getLastError carries SQLite's message.
    EXPECT_FALSE(connection->commit());
    EXPECT_FALSE(connection->getLastError().empty());

    ASSERT_TRUE(connection->beginTransactionWithExclusive());
    // SQLite has no nested BEGIN, so a second begin inside the open transaction fails.
    EXPECT_FALSE(connection->beginTransactionWithExclusive());
    sqlite3_stmt* insert
        = BaseTableControl::getSqliteStmtByExecQuery(connection, "insert into t values(1,2.5)");
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    EXPECT_EQ(sqlite3_finalize(insert), SQLITE_OK);
    EXPECT_TRUE(connection->rollback());
    EXPECT_EQ(count(connection, "select count(*) from t"), 0);

    ASSERT_TRUE(connection->beginTransactionWithExclusive());
    insert = BaseTableControl::getSqliteStmtByExecQuery(connection, "insert into t values(1,2.5)");
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);

    // The exclusive lock keeps a second connection from reading until the commit.
    Connection* other = Connection::create(temp.file("t.db"), false);
    ASSERT_NE(other, nullptr);
    // The other connection waits out its busy timeout and then fails, so count gives -1; after the
    // commit the row becomes visible.
    EXPECT_EQ(count(other, "select count(*) from t"), -1);
    EXPECT_TRUE(connection->commit());
    EXPECT_EQ(count(other, "select count(*) from t"), 1);
    Connection::destory(other);

    // Closing with an open transaction discards it.
    ASSERT_TRUE(connection->beginTransactionWithExclusive());
    // An empty condition removes every row. The destory that follows closes without a commit, so
    // the reopened file still holds the one row.
    EXPECT_TRUE(BaseTableControl::baseRemoveRecord("t", "", connection));
    Connection::destory(connection);
    connection = Connection::create(temp.file("t.db"), false);
    EXPECT_EQ(count(connection, "select count(*) from t"), 1);
    Connection::destory(connection);
}

TEST(BaseTableControl, TablesRTreeAndRemoval)
{
    TempFolder temp;
    Connection* connection = Connection::create(temp.file("b.db"), true);
    ASSERT_NE(connection, nullptr);

    // Repeated creation must succeed on an existing table, also with a trailing blank in the name.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(
            BaseTableControl::createTable("border  (id INTEGER PRIMARY KEY,X double,Y double)", connection));
        EXPECT_TRUE(BaseTableControl::createRTree("box ", connection));
    }
    // An empty or malformed definition is refused.
    EXPECT_FALSE(BaseTableControl::createTable("", connection));
    EXPECT_FALSE(BaseTableControl::createTable("bad (", connection));
    EXPECT_FALSE(BaseTableControl::createRTree("", connection));

    sqlite3_stmt* insert
        = BaseTableControl::getSqliteStmtByExecQuery(connection, "insert into box values(?,?,?,?,?)");
    ASSERT_NE(insert, nullptr);
    // Row id gets the box x from id*10 to id*10+1 and y from 0 to 1; the point (10.5, 0.5) lies
    // only in id 1's box, so the query's single row has id 1, which count returns.
    for (int id = 0; id < 3; ++id) {
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_double(insert, 2, id * 10.0);
        sqlite3_bind_double(insert, 3, id * 10.0 + 1);
        sqlite3_bind_double(insert, 4, 0.0);
        sqlite3_bind_double(insert, 5, 1.0);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    EXPECT_EQ(sqlite3_finalize(insert), SQLITE_OK);
    // An R*Tree has exactly the five columns id, minX, maxX, minY, maxY.
    EXPECT_EQ(count(connection,
                    "select id from box where maxX>=10.5 and minX<=10.5 and maxY>=0.5"
                    " and minY<=0.5"),
              1);
    // Three values for a five-column R*Tree fail at prepare, so no statement comes back.
    EXPECT_EQ(BaseTableControl::getSqliteStmtByExecQuery(connection, "insert into box values(1,2,3)"),
              nullptr);

    // The name is given with the same trailing blank it was created with.
    EXPECT_TRUE(BaseTableControl::baseRemoveRecord("box ", "id = 1", connection));
    EXPECT_EQ(count(connection, "select count(*) from box"), 2);
    EXPECT_TRUE(BaseTableControl::baseRemoveRecord("box ", "", connection));
    EXPECT_EQ(count(connection, "select count(*) from box"), 0);
    // A table that does not exist and an empty name are both refused.
    EXPECT_FALSE(BaseTableControl::baseRemoveRecord("nothing", "", connection));
    EXPECT_FALSE(BaseTableControl::baseRemoveRecord("", "", connection));

    EXPECT_EQ(BaseTableControl::getSqliteStmtByExecQuery(connection, "select * from nothing"), nullptr);
    EXPECT_EQ(BaseTableControl::getSqliteStmtByExecQuery(connection, "   "), nullptr);
    EXPECT_FALSE(connection->getLastError().empty());
    Connection::destory(connection);

    // A null connection is refused everywhere.
    EXPECT_FALSE(BaseTableControl::createTable("t (id)", nullptr));
    EXPECT_FALSE(BaseTableControl::createRTree("r", nullptr));
    EXPECT_FALSE(BaseTableControl::baseRemoveRecord("t", "", nullptr));
    EXPECT_EQ(BaseTableControl::getSqliteStmtByExecQuery(nullptr, "select 1"), nullptr);
}

// Needs a VFS that lets its system calls be replaced. Passing a null name to xSetSystemCall puts
// every call back to its default.
TEST(Connection, FirstSystemErrorIsKept)
{
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    ASSERT_TRUE(vfs && vfs->xSetSystemCall);
    realPwrite = vfs->xGetSystemCall(vfs, "pwrite");
    realPwrite64 = vfs->xGetSystemCall(vfs, "pwrite64");
    realWrite = vfs->xGetSystemCall(vfs, "write");
    // Only the calls the VFS knows are replaced; a platform may have no pwrite64.
    if (realPwrite)
        vfs->xSetSystemCall(vfs, "pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite));
    if (realPwrite64)
        vfs->xSetSystemCall(vfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&failingPwrite64));
    if (realWrite)
        vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(&failingWrite));
    // Runs even when an ASSERT leaves the test early.
    struct Restore
    {
        ~Restore()
        {
            failWrites = 0;
            sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
            vfs->xSetSystemCall(vfs, nullptr, nullptr);
        }
    } restore;

    TempFolder temp;
    // A write that fails, its row (which journals the page it changes) or its commit; the error fetched as
    // the writers fetch it.
    auto failedWrite = [](Connection* connection, const char* row) {
        connection->rollback();
        if (!connection->beginTransactionWithExclusive())
            return false;
        sqlite3_stmt* insert = BaseTableControl::getSqliteStmtByExecQuery(connection, row);
        const bool inserted = insert && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_finalize(insert);
        if (inserted)
            return !connection->commit();
        (void)connection->getLastError();
        return true;
    };
    Connection* connection = Connection::create(temp.file("full.db"), true);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(BaseTableControl::createTable("t (id INTEGER PRIMARY KEY,v double)", connection));
    EXPECT_EQ(Connection::lastSystemError(), 0);

    // The disk fills: then whatever goes wrong after it, the full disk is what is told.
    failWrites = ENOSPC;
    EXPECT_TRUE(failedWrite(connection, "insert into t values(1,2.5)"));
    EXPECT_EQ(Connection::lastSystemError(), ENOSPC);
    // The disk is still full, but the write now fails with EIO; the reason kept remains ENOSPC
    // because a later failure never replaces it.
    failWrites = EIO;
    EXPECT_TRUE(failedWrite(connection, "insert into t values(2,2.5)"));
    EXPECT_FALSE(connection->getLastError().empty());
    EXPECT_EQ(Connection::lastSystemError(), ENOSPC);
    Connection::destory(connection);

    // A connection made afresh starts without a reason, and notes the first it meets.
    connection = Connection::create(temp.file("full.db"), false);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(Connection::lastSystemError(), 0);
    EXPECT_TRUE(failedWrite(connection, "insert into t values(3,2.5)"));
    EXPECT_EQ(Connection::lastSystemError(), EIO);
    // Writes work again, and the reopened file shows that none of the rows 1 to 3 was stored.
    failWrites = 0;
    Connection::destory(connection);
    connection = Connection::create(temp.file("full.db"), false);
    EXPECT_EQ(count(connection, "select count(*) from t"), 0);
    Connection::destory(connection);

    // SQLite's own memory runs out (its error carries no system number): that is the reason told, also
    // once a later statement failed for another, and an open that ran out of memory tells it as well.
    const sqlite3_int64 limit = sqlite3_hard_heap_limit64(-1);
    struct Feed
    {
        ~Feed() { sqlite3_hard_heap_limit64(limit); }
        sqlite3_int64 limit;
    } feed { limit };
    connection = Connection::create(temp.file("full.db"), false);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->beginTransactionWithExclusive());
    // A one-byte heap cap makes the prepare fail for lack of memory, and getLastError notes
    // ENOMEM. With the cap lifted, the query on a missing table fails for another reason, yet
    // ENOMEM is still what is told.
    sqlite3_hard_heap_limit64(1);
    EXPECT_EQ(BaseTableControl::getSqliteStmtByExecQuery(connection, "insert into t values(4,2.5)"), nullptr);
    (void)connection->getLastError();
    sqlite3_hard_heap_limit64(limit);
    EXPECT_EQ(count(connection, "select count(*) from missing"), -1);
    (void)connection->getLastError();
    EXPECT_EQ(Connection::lastSystemError(), ENOMEM);
    Connection::destory(connection);
    // Under the cap the open itself fails, and create, after resetting the kept reason, notes
    // ENOMEM from the SQLITE_NOMEM result.
    sqlite3_hard_heap_limit64(1);
    EXPECT_EQ(Connection::create(temp.file("other.db"), true), nullptr);
    sqlite3_hard_heap_limit64(limit);
    EXPECT_EQ(Connection::lastSystemError(), ENOMEM);
}
