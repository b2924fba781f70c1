/*
 * Checks whether a new TIN database may be written at an output path, writes it to a temporary
 * file beside the target, and commits it over the target only when the whole run has succeeded.
 * TinGeneratorPrivate holds the state shared with the generator thread and the dialog: the cancel
 * flag, the message shown to the user, the writer's percent and the done flag. DxfData converts
 * the 3DFACE entities of a DXF drawing, and DatData triangulates the points of a point file. Each
 * generate() runs the same steps in order: createOutput(), then write to outputFileName(), then
 * putInPlace(). CancelFlag passes the writers' progress reports and cancel polls to the job.
 */
#include "tingeneratorprivate.h"

#include <io/memoryfile.h>
#include <io/trianglertreecontrol.h>
#include <io/triangleswriter.h>

#include <corvex/delaunay.h>

#include <road/atomicfile.h>

#include <utility/connection.h>

#include <text/systemerrortext.h>
#include <text/writtenwarningtext.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Pelko::Corvex::Delaunay;
using Pelko::IO::DxfConversion;
using Pelko::IO::TrianglesWriter;
using Pelko::Road::AtomicFile;
using Pelko::Road::SaveError;

namespace Zemko::Trelvin {

namespace {

// Paths in messages use the platform's separators. Paths handed to file APIs go through fileName()
// instead.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The writer and AtomicFile take std::string paths, so the path is encoded the way QFile encodes
// names for the file system.
std::string fileName(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// What SQLite keeps beside a database under its name and a suffix: the rollback journal, or a
// write-ahead log and its index. A super-journal ("-mj" and nine characters) comes only with a
// transaction over several attached databases, which the writers never make.
const std::vector<std::string> sqliteFiles { "-journal", "-wal", "-shm" };

// Whether SQLite would play the rollback journal at path into a database put beside it: a regular file
// whose header a finished write has not emptied or zeroed. One that cannot be read counts: SQLite run by
// another user may read it.
bool isPendingJournal(const QString& journal)
{
    const QFileInfo info(journal);
    // A missing or empty file, or anything that is not a regular file after links are followed,
    // holds no journal to play back.
    if (!info.isFile() || info.size() == 0)
        return false;
    QFile file(journal);
    // first starts non-zero, so a journal that cannot be opened counts as pending. Only a
    // successful read of zero bytes clears it.
    char first = 1;
    if (file.open(QIODevice::ReadOnly) && file.read(&first, 1) == 0)
        return false;
    // Only the first byte is tested: a zero there counts as a zeroed header.
    return first != 0;
}

// Whether SQLite would play the write-ahead log at path over a database put beside it: any log with
// something in it, since it opens a database in write-ahead-log mode wherever it finds one. A program
// killed while it had the old database open leaves it, and one that still has it open keeps it.
bool isPendingLog(const QString& log)
{
    const QFileInfo info(log);
    // A log of size zero holds nothing to play back, so it does not count.
    return info.isFile() && info.size() > 0;
}

// The file a new TIN at path replaces or creates: every link followed, as the save follows them.
QString resolvedFile(const QString& path)
{
    // An empty result, as for a loop of links, stays empty, and callers test for that.
    return QFile::decodeName(AtomicFile::resolve(fileName(path)).c_str());
}

// What lies at path where SQLite looks for a database's journal or log, if it is no regular file: SQLite
// takes anything there (links followed) for one, and then cannot open the database. Empty otherwise.
QString strangeFileAt(const QString& path)
{
    struct stat info;
    // stat follows links, so a link to a regular file counts as a regular file. If nothing is
    // there, stat fails and the result is also empty.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return QString();
    if (S_ISDIR(info.st_mode))
        return QCoreApplication::translate("TinDialog", "a folder");
    if (S_ISFIFO(info.st_mode))
        return QCoreApplication::translate("TinDialog", "a FIFO");
    if (S_ISSOCK(info.st_mode))
        return QCoreApplication::translate("TinDialog", "a socket");
    // Every other kind that is neither a regular file, a folder, a FIFO nor a socket is named a
    // device.
    return QCoreApplication::translate("TinDialog", "a device");
}

} // namespace

// No output exists yet: m_output stays empty until createOutput() succeeds.
TinGeneratorPrivate::TinGeneratorPrivate(const QString& inputPath, const QString& outputPath)
    : inputPath(inputPath)
    , inputFile(inputPath)
    , outputPath(outputPath)
{
}

TinGeneratorPrivate::~TinGeneratorPrivate()
{
    // A run that never reached putInPlace() has its temporary output dropped here at the latest.
    discardOutput();
}

void TinGeneratorPrivate::discardOutput()
{
    // Takes along whatever a writer that did not end its transaction left beside the file.
    m_output.reset();
}

// Each out-flag is written by TrianglesWriter and tells why the file was not taken for a TIN: a
// hot journal, a file in use, or memory running out.
bool TinGeneratorPrivate::isTinDatabase(const QString& path, bool* hotJournal, bool* inUse, bool* outOfMemory)
{
    return TrianglesWriter::isTinDatabase(fileName(path), hotJournal, inUse, outOfMemory);
}

// Returns an empty string when a new TIN may go at path, and otherwise the message that refuses
// it. The checks run in a fixed order: path length, anything odd where the log or journal would
// lie, then an existing target or stray files beside a new one. Both out-flags are cleared first,
// so each is true only on its own refusal.
QString TinGeneratorPrivate::refusalAt(const QString& path, bool* notATin, bool* outOfMemory)
{
    if (notATin)
        *notATin = false;
    if (outOfMemory)
        *outOfMemory = false;
    // A loop of links: creating the new TIN's file says so.
    const QString file = resolvedFile(path);
    if (file.isEmpty())
        return QString();
    std::size_t longest = 0;
    // longest receives the largest path length the database allows, and the message quotes it.
    if (!TrianglesWriter::fitsDatabasePath(fileName(file), &longest))
        return QCoreApplication::translate(
                   "TinDialog",
                   "No TIN is written to %1: its path is too long for a TIN database. SQLite opens a "
                   "database only where its full path, links resolved, has at most %2 bytes. Nothing was "
                   "changed.")
            .arg(native(path))
            .arg(longest);
    const QFileInfo target(file);
    const QString log = file + QLatin1String("-wal");
    const QString journal = file + QLatin1String("-journal");
    // The log is checked before the journal, so when both are odd, only the log is named.
    for (const QString& beside : { log, journal }) {
        const QString strange = strangeFileAt(beside);
        if (strange.isEmpty())
            continue;
        // The wording depends on whether a TIN would be replaced or newly written. The text is
        // marked for translation here and translated at the return.
        const char* text = target.exists()
            ? QT_TRANSLATE_NOOP(
                "TinDialog",
                "%1 is not replaced: at %2, where SQLite keeps a database's %3, lies %4. "
                "SQLite would take it for the new TIN's %3 and could not open the TIN. Remove "
                "or rename it to replace the TIN. Nothing was changed.")
            : QT_TRANSLATE_NOOP(
                "TinDialog",
                "%1 is not written: at %2, where SQLite keeps a database's %3, lies %4. "
                "SQLite would take it for the new TIN's %3 and could not open the TIN. Remove "
                "or rename it to write the TIN there. Nothing was changed.");
        const QString kind = beside == log ? QCoreApplication::translate("TinDialog", "write-ahead log")
                                           : QCoreApplication::translate("TinDialog", "journal");
        return QCoreApplication::translate("TinDialog", text)
            .arg(pathAndLinkTarget(path, file), cleanedPath(beside), kind, strange);
    }
    // An existing target is replaced only when it is a readable regular file that TrianglesWriter
    // takes for a TIN with nothing pending beside it.
    if (target.exists()) {
        // A pending log refuses even a valid TIN. It is tested before the file is read.
        if (isPendingLog(log))
            return QCoreApplication::translate(
                       "TinDialog",
                       "%1 is not replaced: beside it lies %2, the write-ahead log of a program that has it "
                       "open or ended without closing it, which would be played over the new TIN. Close "
                       "that program, or open the TIN once with it and close it again, which writes the log "
                       "into the TIN, or remove the log to replace the TIN all the same. Nothing was "
                       "changed.")
                .arg(pathAndLinkTarget(path, file), cleanedPath(log));
        // A file that cannot be read cannot be told for a TIN: the reason is the system's, not the file's.
        if (target.isFile()) {
            // The file is opened only to see whether it can be read, so that a refusal carries the
            // system's errno rather than "not a TIN".
            const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                return QCoreApplication::translate("TinDialog", "%1 cannot be read: %2. Nothing was changed.")
                    .arg(pathAndLinkTarget(path, file), systemErrorText(errno));
            ::close(fd);
        }
        bool hotJournal = false;
        bool inUse = false;
        bool memory = false;
        // Only a regular file is read: opening a FIFO would wait for a writer.
        if (target.isFile() && isTinDatabase(file, &hotJournal, &inUse, &memory))
            return QString();
        // The flags are checked in order: memory, then in use, then hot journal. The first one set
        // decides the message.
        if (memory) {
            if (outOfMemory)
                *outOfMemory = true;
            return QCoreApplication::translate("TinDialog",
                                               "Memory ran out while %1 was looked at. Nothing was changed.")
                .arg(pathAndLinkTarget(path, file));
        }
        if (inUse)
            return QCoreApplication::translate("TinDialog",
                                               "%1 is not replaced: another program is writing it. Run again "
                                               "once that program is done with it. Nothing was changed.")
                .arg(pathAndLinkTarget(path, file));
        if (hotJournal)
            return QCoreApplication::translate(
                       "TinDialog",
                       "%1 is not replaced: beside it lies %2, the journal of a write to it that did not "
                       "end. Open it once with the program that wrote it, which rolls that write back, or "
                       "remove the journal to replace it all the same.")
                .arg(pathAndLinkTarget(path, file), cleanedPath(journal));
        // Anything else at the target ends up here: for example a folder, which skips
        // isTinDatabase and leaves every flag false.
        if (notATin)
            *notATin = true;
        return QCoreApplication::translate("TinDialog", "%1 is not a TIN database and is not replaced.")
            .arg(pathAndLinkTarget(path, file));
    }
    // With no target, a log of any size blocks the write. A journal, by contrast, blocks it only
    // if its header shows a write still pending.
    if (isPendingLog(log))
        return QCoreApplication::translate(
                   "TinDialog",
                   "%1 is not written: beside it lies %2, the write-ahead log of an earlier database of "
                   "that name, which would be played over the new TIN. Remove the log to write the TIN "
                   "there.")
            .arg(pathAndLinkTarget(path, file), cleanedPath(log));
    if (isPendingJournal(journal))
        return QCoreApplication::translate(
                   "TinDialog",
                   "%1 is not written: beside it lies %2, the journal of a write that did not end to an "
                   "earlier database of that name, which would be rolled back into the new TIN. Remove the "
                   "journal to write the TIN there.")
            .arg(pathAndLinkTarget(path, file), cleanedPath(journal));
    // Nothing at the target and nothing pending beside it: the new TIN may be written.
    return QString();
}

// Holds the job by reference, so it must not outlive it. Each generate() makes one on the stack
// for the writer's run.
TinGeneratorPrivate::CancelFlag::CancelFlag(TinGeneratorPrivate& job)
    : m_job(job)
{
}

// The stored percent only rises and is capped at 100. For example, report(40) then report(30)
// leaves 40, and report(120) stores 100. Relaxed order is enough because the value is a lone
// counter read for display.
void TinGeneratorPrivate::CancelFlag::report(int percent)
{
    // Only the writer's thread writes it.
    if (percent > m_job.writerPercent.load(std::memory_order_relaxed))
        m_job.writerPercent.store(std::min(percent, 100), std::memory_order_relaxed);
    m_job.calledBack();
}

bool TinGeneratorPrivate::CancelFlag::isCancelled() const
{
    // Reads the same flag that cancel() sets from the other thread.
    m_job.calledBack();
    return m_job.cancelled;
}

// For example, a writer at 100 shows as 99 until done is set after the rename.
int TinGeneratorPrivate::shown(int share) const
{
    // The new TIN is still to be put in place once the writer is done.
    return done ? 100 : std::clamp(share, 0, 99);
}

std::string TinGeneratorPrivate::outputFileName() const
{
    // Empty until createOutput() has succeeded, and again once putInPlace() has committed.
    return m_output ? m_output->temporaryPath() : std::string();
}

bool TinGeneratorPrivate::createOutput()
{
    // Any output of an earlier run is dropped first, so each run starts with no temporary file.
    discardOutput();
    if (notATin())
        return false;
    // The SQLite suffixes are passed so that AtomicFile also deals with the files SQLite may keep
    // beside the temporary database.
    auto output = std::make_unique<AtomicFile>(fileName(outputPath), sqliteFiles);
    switch (output->open()) {
    case SaveError::None:
        break;
    // Something other than a regular file now lies at the target, so the refusal check is run
    // again to set the message.
    case SaveError::NotRegularFile:
        // Came to the path just now.
        notATin();
        return false;
    default:
        // The system's error code from the failed open decides which of cannotCreate's three
        // messages is used.
        message = cannotCreate(output->systemError());
        return false;
    }
    // The new TIN's name is longer than the target's, and SQLite must open it too.
    std::size_t longest = 0;
    const std::string temporary = output->temporaryPath();
    if (!TrianglesWriter::fitsDatabasePath(temporary, &longest)) {
        const std::string target = AtomicFile::resolve(fileName(outputPath));
        // For example, with a target of 30 bytes, a temporary path of 42 bytes and longest 100,
        // longer is 12 and the target may have 88 bytes. Both subtractions are guarded so the
        // unsigned values cannot wrap.
        const std::size_t longer = temporary.size() > target.size() ? temporary.size() - target.size() : 0;
        message
            = QCoreApplication::translate("TinDialog",
                                          "No TIN is written to %1: its path is too long for a TIN "
                                          "database. SQLite opens a database only where its full path, "
                                          "links resolved, has at most %2 bytes, and the new TIN is first "
                                          "written beside the target under a name %3 bytes longer, so "
                                          "that here the target's full path may have at most %4 bytes. "
                                          "Nothing was changed.")
                  .arg(native(outputPath))
                  .arg(longest)
                  .arg(longer)
                  .arg(longest > longer ? longest - longer : 0);
        return false;
    }
    // Cleared so that a second createOutput() does not repeat the files of the first.
    m_leftovers.clear();
    for (const std::string& left : output->keptLeftovers())
        m_leftovers << QFile::decodeName(left.c_str());
    // The job owns the output only on success. On each earlier return, the local output is
    // destroyed with the function.
    m_output = std::move(output);
    return true;
}

bool TinGeneratorPrivate::putInPlace()
{
    // Without an output there is nothing to commit. A cancelled run never replaces the target.
    if (cancelled || !m_output)
        return false;
    // Something else may have come to the target while the new TIN was written.
    if (notATin())
        return false;
    // The data sync before the rename may take a while: a cancel meanwhile still counts.
    const SaveError outcome = m_output->commit([this] { return cancelled.load(); });
    // The system error is read whether or not the commit worked: writtenWarningText needs it too.
    const int error = m_output->systemError();
    if (!Pelko::Road::isWritten(outcome)) {
        // A cancel is not a failure to report, so the message is left as it is.
        if (!cancelled)
            message = QCoreApplication::translate("TinDialog",
                                                  "The new TIN database cannot be put in place of %1: %2.")
                          .arg(native(outputPath), systemErrorText(error))
                + oldTinKept();
        return false;
    }
    // Reset once committed, so discardOutput() has nothing left to drop.
    m_output.reset();
    const QString warning = writtenWarningText(outcome, error, outputPath);
    if (!warning.isEmpty())
        message = message.isEmpty() ? warning : message + QLatin1Char(' ') + warning;
    return true;
}

// Returns true and sets message when refusalAt() refuses the output path. Any refusal counts, so
// its notATin flag is not asked for.
bool TinGeneratorPrivate::notATin()
{
    bool memory = false;
    const QString refusal = refusalAt(outputPath, nullptr, &memory);
    if (refusal.isEmpty())
        return false;
    // When the check itself ran out of memory, the memory message is used instead of the check's
    // own text.
    if (memory)
        memoryRanOut();
    else
        message = refusal;
    return true;
}

void TinGeneratorPrivate::writeFailed()
{
    // A write that stops on a cancel reports nothing.
    if (cancelled)
        return;
    // The writers' connections note why the system refused a read or write, or that SQLite ran out of
    // memory.
    const int error = Zemko::Utility::Connection::lastSystemError();
    // SQLite running out of memory shows up as ENOMEM and gets the same message as the
    // triangulation running out.
    if (error == ENOMEM) {
        memoryRanOut();
        return;
    }
    // When the connection noted no system error, the message names only the database.
    message = (error != 0
                   ? QCoreApplication::translate("TinDialog", "The TIN database %1 could not be written: %2.")
                         .arg(native(outputPath), systemErrorText(error))
                   : QCoreApplication::translate("TinDialog", "The TIN database %1 could not be written.")
                         .arg(native(outputPath)))
        + oldTinKept();
}

// Returns the sentence with its leading space, ready to be appended. It returns an empty string
// when nothing lies at the target.
QString TinGeneratorPrivate::oldTinKept() const
{
    // The run fails before its rename: what is at the target is what was there.
    const QString file = resolvedFile(outputPath);
    if (file.isEmpty() || !QFileInfo::exists(file))
        return QString();
    return QLatin1Char(' ')
        + QCoreApplication::translate("TinDialog", "The TIN already there is kept as it was.");
}

// Builds the message for an AtomicFile that could not be opened, using the system error code that
// open reported.
QString TinGeneratorPrivate::cannotCreate(int error) const
{
    const QString file = resolvedFile(outputPath);
    // A loop of links leads to no file and no folder.
    if (file.isEmpty())
        return QCoreApplication::translate("TinDialog", "Cannot create the TIN database %1: %2.")
            .arg(native(outputPath), systemErrorText(error));
    // The file there may not be written; otherwise its folder refused the new TIN's file.
    if (QFileInfo::exists(file) && ::access(QFile::encodeName(file).constData(), W_OK) != 0)
        return QCoreApplication::translate("TinDialog", "%1 cannot be written: %2. Nothing was changed.")
            .arg(pathAndLinkTarget(outputPath, file), systemErrorText(error));
    // The target is absent or writable, so the folder that holds it is named.
    return QCoreApplication::translate("TinDialog", "Cannot create the TIN database %1 in the folder %2: %3.")
        .arg(pathAndLinkTarget(outputPath, file), cleanedPath(QFileInfo(file).absolutePath()),
             systemErrorText(error));
}

// Runs after generate() whatever the outcome, so leftover files are reported on success and
// failure alike, but not when cancelled.
void TinGeneratorPrivate::tellLeftovers()
{
    if (cancelled || m_leftovers.isEmpty())
        return;
    const QString text = keptLeftoversText(outputPath, m_leftovers, true);
    // The leftovers text goes after any message the run already set.
    message = message.isEmpty() ? text : message + QLatin1Char(' ') + text;
}

void TinGeneratorPrivate::memoryRanOut()
{
    // After a cancel, the dialog reports the cancel, not memory.
    if (cancelled)
        return;
    // Replaces any earlier message, since the run stops here.
    message = QCoreApplication::translate("TinDialog",
                                          "Memory ran out while the TIN of %1 was worked out: nothing was "
                                          "written to %2, and a TIN already there is kept as it was.")
                  .arg(native(inputPath), native(outputPath));
}

// m_input reads from the job's inputFile, which is opened from inputPath.
DxfData::DxfData(const QString& inputPath, const QString& outputPath)
    : TinGeneratorPrivate(inputPath, outputPath)
    , m_input(inputFile)
{
}

DxfData::~DxfData() = default;

int DxfData::progress() const
{
    // Only the writer's percent counts: reading the drawing does not move the bar.
    return shown(writerPercent.load(std::memory_order_relaxed));
}

bool DxfData::generate()
{
    // These are reset so that a second run of the same job starts from zero.
    done = false;
    writerPercent = 0;
    m_file.reset();
    // The memory file counts bytes in an unsigned.
    switch (m_input.open(std::numeric_limits<unsigned>::max())) {
    case InputFile::Read:
        break;
    case InputFile::Empty:
        message = QCoreApplication::translate("TinDialog", "The drawing %1 is empty.").arg(native(inputPath));
        return false;
    case InputFile::TooLarge:
        message = QCoreApplication::translate("TinDialog", "The drawing %1 is larger than 4 GB.")
                      .arg(native(inputPath));
        return false;
    default:
        message = QCoreApplication::translate("TinDialog", "Cannot open the drawing %1: %2.")
                      .arg(native(inputPath), m_input.errorString());
        return false;
    }
    // The output is created after the drawing is opened but before it is read, so a refused target
    // stops the run before the whole drawing is read.
    if (!createOutput())
        return false;
    switch (m_input.read([this] { return cancelled.load(); })) {
    case InputFile::Read:
        break;
    case InputFile::Cancelled:
        return false;
    case InputFile::Changed:
        message = QCoreApplication::translate("TinDialog", "The drawing %1 changed while it was read.")
                      .arg(native(inputPath));
        return false;
    default:
        message = QCoreApplication::translate("TinDialog", "Cannot read the drawing %1: %2.")
                      .arg(native(inputPath), m_input.errorString());
        return false;
    }
    // The drawing is now held in memory by m_input, so the file is closed before the long
    // conversion.
    inputFile.close();
    m_file = std::make_unique<Pelko::IO::MemoryFile>(m_input.data(), static_cast<unsigned>(m_input.size()));
    CancelFlag cancel(*this);
    // The conversion writes into the temporary file. The target is untouched until putInPlace().
    const DxfConversion result = TrianglesWriter::convertDrawing(*m_file, outputFileName(), &cancel);
    const QString drawing = native(inputPath);
    switch (result.outcome) {
    case DxfConversion::Converted:
        break;
    case DxfConversion::NotADrawing:
        message = QCoreApplication::translate("TinDialog", "%1 is not a DXF drawing.").arg(drawing);
        return false;
    case DxfConversion::BinaryDrawing:
        message = QCoreApplication::translate("TinDialog",
                                              "%1 is a binary DXF drawing, which cannot be read; save it as "
                                              "an ASCII DXF drawing.")
                      .arg(drawing);
        return false;
    case DxfConversion::Unreadable:
        message
            = QCoreApplication::translate("TinDialog", "%1 cannot be read as a DXF drawing.").arg(drawing);
        return false;
    case DxfConversion::WriteFailed:
    // Both go to writeFailed(), which stays silent once cancelled is set.
    case DxfConversion::Cancelled:
        writeFailed();
        return false;
    case DxfConversion::OutOfMemory:
        memoryRanOut();
        return false;
    }
    // Neither usable nor skipped faces: the model space holds no 3DFACE at all.
    if (result.faces == 0 && result.skippedFaces == 0) {
        message = QCoreApplication::translate("TinDialog",
                                              "The drawing holds no 3DFACE entities in its model space");
        return false;
    }
    // For example, 5 faces with 5 without area make the drawing flat. A flat drawing is reported
    // and never put in place.
    const bool flat = result.faces > 0 && result.facesWithoutArea == result.faces;
    if (flat)
        message = QCoreApplication::translate("TinDialog",
                                              "No 3DFACE entity of the drawing's model space has an area: "
                                              "seen from above, the corners of each lie on one line.");
    if (result.skippedFaces > 0) {
        const char* text = result.faces == 0
            ? QT_TRANSLATE_NOOP(
                "TinDialog",
                "No 3DFACE entity of the drawing's model space can be used: each has a corner "
                "that is not a finite number or is larger than 1e38 (%n left out; the first "
                "ends at line %1).")
            : QT_TRANSLATE_NOOP(
                "TinDialog",
                "3DFACE entities left out for a corner that is not a finite number or is larger "
                "than 1e38: %n (the first ends at line %1).");
        const QString skipped = QCoreApplication::translate("TinDialog", text, nullptr, result.skippedFaces)
                                    .arg(result.firstSkippedLine);
        // When both apply, the flat message comes first and the skipped count follows it.
        message = flat ? message + QLatin1Char(' ') + skipped : skipped;
    }
    const QString border = borderMessage(result);
    if (!border.isEmpty())
        message = message.isEmpty() ? border : message + QLatin1Char(' ') + border;
    // Only a drawing with faces that is not flat is committed. On false, run() discards the
    // temporary output.
    if (result.faces > 0 && !flat && putInPlace()) {
        done = true;
        return true;
    }
    return false;
}

// Joins the notes about the border into one message. An empty result means there is nothing to
// tell.
QString DxfData::borderMessage(const DxfConversion& result)
{
    QString message;
    auto add = [&message](const QString& text) {
        message = message.isEmpty() ? text : message + QLatin1Char(' ') + text;
    };
    if (result.borderHull) {
        // Parts found through shared corners may be overstated where faces cross: not told.
        if (result.borderUnplacedCorners == 1)
            add(QCoreApplication::translate("TinDialog",
                                            "The border is the convex hull of the corners of every face, "
                                            "which encloses them all: a crossing of face edges on the border "
                                            "of the ground they cover could not be stored within a "
                                            "millimetre of the faces."));
        else if (result.borderUnplacedCorners > 1)
            add(QCoreApplication::translate("TinDialog",
                                            "The border is the convex hull of the corners of every face, "
                                            "which encloses them all: %1 crossings of face edges on the "
                                            "border of the ground they cover could not be stored within a "
                                            "millimetre of the faces.")
                    .arg(result.borderUnplacedCorners));
        else
            add(QCoreApplication::translate("TinDialog",
                                            "The border is the convex hull of the corners of every face, "
                                            "which encloses them all: the ground they cover would have cost "
                                            "far more to work out exactly."));
        // With a convex hull as the border, the share and overlap notes that follow do not apply.
        return message;
    }
    // Whole percent, 0 and 100 only for none and all.
    const double share = 100 * result.borderShare;
    // For example, a share of 0.3 rounds to 0 and is lifted to 1, and 99.7 rounds to 100 and is
    // lowered to 99.
    int percent = static_cast<int>(share + 0.5);
    if (share > 0 && share < 100)
        percent = std::clamp(percent, 1, 99);
    // Where the drawing has several parts, the overlap may lie in one the border does not go round.
    if (result.overlapping && result.parts > 1)
        add(QCoreApplication::translate(
            "TinDialog", "Faces of the drawing overlap: each part is the ground its faces cover together."));
    else if (result.overlapping)
        add(QCoreApplication::translate("TinDialog",
                                        "Faces of the drawing overlap: the border goes round the ground they "
                                        "cover together."));
    // A negative borderShare marks a border that could not be measured, so no percent is told for
    // it.
    if (result.parts > 1 && result.borderShare >= 0)
        add(QCoreApplication::translate("TinDialog",
                                        "The drawing has %n separate parts; the border goes round the "
                                        "largest and encloses %1 % of the area of the faces.",
                                        nullptr, result.parts)
                .arg(percent));
    // Faces that are all skipped give no border to speak of, so this note needs at least one face.
    if (!result.borderEnclosesPart && result.faces > 0)
        add(result.borderShare < 0
                ? QCoreApplication::translate("TinDialog",
                                              "The border could not be checked against the faces: some may "
                                              "lie outside it.")
                : QCoreApplication::translate(
                      "TinDialog",
                      "The border could not be made to enclose every face of its part; "
                      "it encloses %1 % of the area of the faces.")
                      .arg(percent));
    return message;
}

DatData::DatData(const QString& inputPath, const QString& outputPath)
    : TinGeneratorPrivate(inputPath, outputPath)
    , m_reader(inputPath)
{
    // The reader polls the job's flag, so a cancel stops reading too.
    m_reader.setCancelFlag(&cancelled);
}

int DatData::progress() const
{
    // The reader's count passes 100 at its final read. Each part only rises, so the bar never goes back.
    const int read = std::clamp(m_reader.progress(), 0, 100);
    const int triangulated = m_triangulated.load(std::memory_order_relaxed);
    const int written = writerPercent.load(std::memory_order_relaxed);
    // Each share weighs one stage's percent and the sum is divided by 100. shown() then caps it at
    // 99 until done is set.
    return shown((readShare * read + triangulationShare * triangulated + writeShare * written) / 100);
}

bool DatData::generate()
{
    // The target is checked and the temporary file created before any point is read, so a refused
    // path costs no reading.
    if (!createOutput())
        return false;
    if (!m_reader.read()) {
        // The reader's own error text is shown as it is.
        message = m_reader.errorString();
        return false;
    }
    // A cancel can stop the read, so it is checked before triangulating.
    if (cancelled)
        return false;
    Delaunay delaunay(m_reader.points());
    // The callback is polled during triangulation and stops it on cancel. m_triangulated takes the
    // triangulation's percent for progress().
    const Delaunay::Outcome outcome = delaunay.buildDelaunayTriangulation(
        Delaunay::PlainDelaunay,
        [this] {
            calledBack();
            return cancelled.load();
        },
        &m_triangulated);
    // A cancel is checked before the outcome, so a stopped triangulation is not reported as a
    // failure.
    if (cancelled)
        return false;
    switch (outcome) {
    case Delaunay::Outcome::OutOfMemory:
        memoryRanOut();
        return false;
    case Delaunay::Outcome::Failed:
        message = QCoreApplication::translate("TinDialog", "The points of %1 could not be triangulated.")
                      .arg(native(inputPath));
        return false;
    default:
        break;
    }
    // A triangulation without error may still yield no triangle, and an empty TIN is not written.
    if (delaunay.getTriangleCount() == 0) {
        message = QCoreApplication::translate("TinDialog",
                                              "The points of %1 make no triangle: there are fewer than three "
                                              "distinct points, or all lie on one line.")
                      .arg(native(inputPath));
        return false;
    }
    // Passed to the writer for both progress and cancel. Its reports fill writerPercent, the write
    // share of progress().
    CancelFlag progress(*this);
    if (!TrianglesWriter::write(delaunay, outputFileName(), &progress)) {
        writeFailed();
        return false;
    }
    // The target is replaced only here. Any earlier return leaves it as it was.
    if (!putInPlace())
        return false;
    done = true;
    return true;
}

} // namespace Zemko::Trelvin
