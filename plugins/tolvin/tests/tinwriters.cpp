#include "pointfiles.h"
#include "tindatabase.h"

#include <tingeneratorprivate.h>

#include <tinholder.h>

#include <qttestmain.h>

#include <QTemporaryDir>

#include <memory>

#include <sqlite3.h>

using Zemko::Trelvin::DatData;
using Zemko::Trelvin::DxfData;
using Zemko::Trelvin::TinGeneratorPrivate;

namespace {

// The other program a job had start while the new TIN was written, its first answer, and the target as it
// was once it had started.
struct Meanwhile
{
    mutable std::unique_ptr<TinHolder> other;
    mutable QString answer;
    mutable QByteArray target;
};

// A job that has another program start what it is told (see tinholder.cpp) on the target at the work's
// first call, once the new TIN's file is created, where told anything.
template<class Job> class Overtaken : public Job, public Meanwhile
{
public:
    Overtaken(const QString& input, const QString& target, const char* how)
        : Job(input, target)
        , m_how(how)
    {
    }

protected:
    void calledBack() const override
    {
        if (!m_how || other)
            return;
        other = std::make_unique<TinHolder>(QFile::encodeName(this->outputPath).toStdString(), m_how);
        answer = QString::fromStdString(other->answer());
        target = readAll(this->outputPath);
    }

private:
    const char* m_how;
};

// The job for the input, a drawing or a point file.
std::unique_ptr<TinGeneratorPrivate> job(const QString& input, const QString& target,
                                         const char* meanwhile = nullptr)
{
    if (input.endsWith(QLatin1String(".dxf")))
        return std::make_unique<Overtaken<DxfData>>(input, target, meanwhile);
    return std::make_unique<Overtaken<DatData>>(input, target, meanwhile);
}

// The first column of the first row of a query, as another program would read it; empty where none.
QString firstOf(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    QString value;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

} // namespace

class TinWritersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tinAnotherProgramWritesIsKept_data();
    void tinAnotherProgramWritesIsKept();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TinWritersTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(writeText(m_folder->filePath(QStringLiteral("site.dat")), "P1,,0,0,1\nP2,,10,0,2\nP3,,0,10,3\n"));
    QVERIFY(writeText(m_folder->filePath(QStringLiteral("site.dxf")),
                      "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\nT\n10\n0\n20\n0\n30\n1\n11\n10\n21\n0\n"
                      "31\n2\n12\n0\n22\n10\n32\n3\n0\nENDSEC\n0\nEOF\n"));
}

void TinWritersTest::tinAnotherProgramWritesIsKept_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("how");
    // Whether the other program starts its write while the new TIN is being written, so that only the
    // look just before the rename finds it.
    QTest::addColumn<bool>("meanwhile");
    for (const char* input : { "site.dat", "site.dxf" })
        for (const char* how : { "write", "wal-write" })
            for (const bool meanwhile : { false, true })
                QTest::addRow("%s %s%s", input, how, meanwhile ? " meanwhile" : "")
                    << input << how << meanwhile;
}

void TinWritersTest::tinAnotherProgramWritesIsKept()
{
    // Another program (the sqlite3 shell, say) with BEGIN IMMEDIATE and an UPDATE left open on the TIN, in
    // rollback mode or in write-ahead-log mode: a new TIN put in its place lost that write, which went into
    // the old file, or in the log's mode took it in and read as a damaged database.
    QFETCH(QString, input);
    QFETCH(QString, how);
    QFETCH(bool, meanwhile);
    const QString target = m_folder->filePath(QStringLiteral("site.qvr"));
    QVERIFY(writeTin(target));
    const QByteArray name = how.toLatin1();
    std::unique_ptr<TinHolder> other;
    if (!meanwhile) {
        other = std::make_unique<TinHolder>(QFile::encodeName(target).toStdString(), name.constData());
        QCOMPARE(QString::fromStdString(other->answer()), QStringLiteral("ready"));
    }
    QByteArray held = readAll(target);
    {
        const std::unique_ptr<TinGeneratorPrivate> run
            = job(m_folder->filePath(input), target, meanwhile ? name.constData() : nullptr);
        QVERIFY(!run->generate());
        if (meanwhile) {
            // The other program outlives the job, which takes its own file along.
            const Meanwhile& started = dynamic_cast<const Meanwhile&>(*run);
            QCOMPARE(started.answer, QStringLiteral("ready"));
            held = started.target;
            other = std::move(started.other);
        }
        QCOMPARE(run->message,
                 QStringLiteral("%1 is not replaced: another program is writing it. Run again once that "
                                "program is done with it. Nothing was changed.")
                     .arg(target));
    }
    QVERIFY(other);
    QCOMPARE(readAll(target), held);
    QVERIFY(beside(target).isEmpty());
    QCOMPARE(QString::fromStdString(other->tell("commit")), QStringLiteral("committed"));
    QCOMPARE(other->end(), 0);
    // Its write went in whole, into the TIN it was written to.
    QCOMPARE(firstOf(target, "PRAGMA integrity_check;"), QStringLiteral("ok"));
    QCOMPARE(firstOf(target, "SELECT v0Z FROM triangle WHERE id = 0;"), QStringLiteral("1001.0"));

    // Once it is done, the TIN is replaced, though a program still reads it: a reader holds read locks
    // only, which keep nothing from the run.
    TinHolder reader(QFile::encodeName(target).toStdString(),
                     how == QLatin1String("write") ? "read" : "wal-read");
    QCOMPARE(QString::fromStdString(reader.answer()), QStringLiteral("ready"));
    const std::unique_ptr<TinGeneratorPrivate> again = job(m_folder->filePath(input), target);
    QVERIFY2(again->generate(), qPrintable(again->message));
    QCOMPARE(reader.end(), 0);
    QCOMPARE(readTin(target).triangles.size(), size_t(1));
    QCOMPARE(firstOf(target, "PRAGMA integrity_check;"), QStringLiteral("ok"));
}

TRELVIN_TEST_MAIN(TinWritersTest)
#include "tinwriters.moc"
