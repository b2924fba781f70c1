// Another program with a TIN database open, for the tests: it opens the database, starts what it is told
// to on the command line, answers "ready" on its standard output, and then does what each line of its
// standard input says ("commit", "rollback") until that ends, when it closes the database and exits.
//
//   tinholder DATABASE write|wal-write|read|wal-read|probe
//
// write:     BEGIN IMMEDIATE and an UPDATE of the first triangle's height, left open.
// wal-write: the same after switching the database to write-ahead-log mode.
// read:      BEGIN and a read of the triangles, left open (a shared lock, or a read in the log's mode).
// wal-read:  the same after switching the database to write-ahead-log mode.
// probe:     answers "busy" where another connection holds the database's write lock, "free" otherwise,
//            taking it only for that moment, and exits.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int answer(const std::string& text)
{
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

int fail(sqlite3* db, const char* step)
{
    answer(std::string("failed: ") + step + ": " + (db ? sqlite3_errmsg(db) : "no database"));
    sqlite3_close(db);
    return 1;
}

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return answer("usage: tinholder DATABASE write|wal-write|read|wal-read|probe"), 2;
    const std::string how = argv[2];
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail(db, "open");
    if (how == "probe") {
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY)
            return fail(db, "begin");
        answer(rc == SQLITE_BUSY ? "busy" : "free");
        if (rc == SQLITE_OK)
            run(db, "ROLLBACK;");
        sqlite3_close(db);
        return 0;
    }
    if ((how == "wal-write" || how == "wal-read") && !run(db, "PRAGMA journal_mode = WAL;"))
        return fail(db, "journal mode");
    if (how == "write" || how == "wal-write") {
        if (!run(db, "BEGIN IMMEDIATE; UPDATE triangle SET v0Z = v0Z + 1000 WHERE id = 0;"))
            return fail(db, "write");
    } else if (how == "read" || how == "wal-read") {
        if (!run(db, "BEGIN; SELECT count(*) FROM triangle;"))
            return fail(db, "read");
    } else {
        return fail(db, "unknown way");
    }
    answer("ready");
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strcmp(line, "commit\n") == 0)
            answer(run(db, "COMMIT;") ? "committed" : std::string("failed: ") + sqlite3_errmsg(db));
        else if (std::strcmp(line, "rollback\n") == 0)
            answer(run(db, "ROLLBACK;") ? "rolled back" : std::string("failed: ") + sqlite3_errmsg(db));
        else
            answer("unknown");
    }
    // Closing ends what is still open.
    sqlite3_close(db);
    return 0;
}
