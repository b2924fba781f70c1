/*
 * Tests of the Trelvin document, run mostly against the program's single instance and, where a
 * session of its own is needed, against a local Trelvin: opening, closing, creating and saving
 * roads, the edit flags, the wording of failed or warned writes and of leftover files, and the
 * recent-road list kept in the settings and watched on disk. init() gives each test a new
 * temporary folder, and cleanup() closes the road and waits so that watcher reports about the
 * removed files arrive before the next test. Because the shared instance lives across tests, its
 * recent list and its set of leftovers already named carry over from one test to the next.
 */
#include "document/trelvin.h"
#include "framework/crosssectioneditcache.h"
#include "support/equationmodel.h"
#include "support/roadfiles.h"

#include <road/roadsurface.h>
#include <road/standardsection.h>
#include <road/station.h>

#include <asuser.h>
#include <filewatch.h>
#include <qttestmain.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include <sys/xattr.h>
#include <unistd.h>

using Zemko::Trelvin::CrossSectionEditCache;
using Zemko::Trelvin::Trelvin;

namespace {

// Reads the recent-road array from the same organisation and application the document writes to,
// so a test sees what saveRecent() stored and not only the list in memory; unlike the constructor,
// it keeps empty and duplicate entries as they are.
QStringList settingsRecent()
{
    QSettings settings(QStringLiteral("Zemko"), QStringLiteral("Trelvin"));
    QStringList paths;
    const int size = settings.beginReadArray(QStringLiteral("RecentRoads"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        paths.append(settings.value(QStringLiteral("Path")).toString());
    }
    settings.endArray();
    return paths;
}

// Every signal of the document, counted.
struct DocumentSpies
{
    // A spy counts only signals emitted after it is made, so a test makes this after its setup to
    // count just the step being checked.
    explicit DocumentSpies(Trelvin* document)
        : open(document, &Trelvin::onRoadOpen)
        , aboutToClose(document, &Trelvin::onRoadAboutToClose)
        , data(document, &Trelvin::dataChanged)
        , flags(document, &Trelvin::editFlagsChanged)
        , recent(document, &Trelvin::recentChanged)
        , aboutToSave(document, &Trelvin::aboutToSaveRoad)
        , lib(document, &Trelvin::libUpdate)
    {
    }
    // checkBeforeSave and saveRequested have no spy here, so a total of zero says nothing about
    // them.
    int total() const
    {
        return open.count() + aboutToClose.count() + data.count() + flags.count() + recent.count()
            + aboutToSave.count() + lib.count();
    }

    QSignalSpy open;
    QSignalSpy aboutToClose;
    QSignalSpy data;
    QSignalSpy flags;
    QSignalSpy recent;
    QSignalSpy aboutToSave;
    QSignalSpy lib;
};

// Loads the file into a road of its own rather than asking the document, so the result shows what
// is on disk; NaN, checked with qIsNaN, marks a file that does not load or holds no equation.
double firstEquationBefore(const QString& path)
{
    Pelko::Road::RoadSurface road(path.toLocal8Bit().toStdString());
    if (!road.load() || road.getStationsEquations().getEquationSize() == 0)
        return qQNaN();
    return road.getStationsEquations().getEquationAt(0).getBefore();
}

} // namespace

class DocumentTest : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase and shared by every test, so state the document keeps for a session
    // persists between tests.
    Trelvin* document = nullptr;
    std::unique_ptr<QTemporaryDir> dir;

    QString file(const QString& name) const { return dir->filePath(name); }
    // The default pair 160/150 is what later checks expect to read back, for example after a close
    // reloads a model from the file.
    QString roadFile(const QString& name, double before = 160, double after = 150) const
    {
        const QString path = file(name);
        RoadFiles::write(path, RoadFiles::road(RoadFiles::equations(before, after)));
        return path;
    }

private slots:
    // The edit cache is created here so that it already exists when the first road is opened.
    void initTestCase()
    {
        document = Trelvin::instance();
        CrossSectionEditCache::instance();
    }

    void init() { dir = std::make_unique<QTemporaryDir>(); }

    // Closing clears any edit flags a test left set, and resetting the current folder undoes the
    // change oneFileUnderTwoSpellingsIsOneRoad makes.
    void cleanup()
    {
        FileWatch::stop();
        document->closeRoad();
        QDir::setCurrent(QDir::homePath());
        // Let the watcher report the removed files here rather than during the next test.
        dir.reset();
        QTest::qWait(100);
    }

    void openAnnouncesTheRoadAndCloseLetsHandlersStillReachIt()
    {
        const QString path = roadFile(QStringLiteral("a.rod"));
        DocumentSpies spies(document);
        // The first open emits onRoadOpen once and recentChanged once, because the path was not
        // yet at the front of the list.
        QVERIFY(document->openRoad(path));
        QCOMPARE(spies.open.count(), 1);
        QCOMPARE(spies.recent.count(), 1);
        QCOMPARE(document->path(), path);
        QVERIFY(document->road());
        QCOMPARE(document->road()->getStationsEquations().getEquationSize(), 1u);
        QCOMPARE(document->recentRoads().value(0), path);

        bool roadDuringClose = false;
        // Starts out non-empty, so an empty value afterwards proves the handler ran and found the
        // path already cleared.
        QString pathDuringClose = QStringLiteral("unset");
        auto connection = connect(document, &Trelvin::onRoadAboutToClose, this, [&] {
            roadDuringClose = document->road() != nullptr;
            pathDuringClose = document->path();
        });
        document->closeRoad();
        // The handler captures locals by reference, so it must not outlive this test.
        disconnect(connection);
        QCOMPARE(spies.aboutToClose.count(), 1);
        QVERIFY(roadDuringClose);
        QVERIFY(pathDuringClose.isEmpty());
        QVERIFY(!document->road());
        QVERIFY(document->path().isEmpty());

        // Closing again has nothing to announce.
        document->closeRoad();
        // With no road and no flags, closeRoad() emits nothing at all.
        QCOMPARE(spies.aboutToClose.count(), 1);
    }

    void oneFileUnderTwoSpellingsIsOneRoad()
    {
        const QString path = roadFile(QStringLiteral("a.rod"));
        QDir(dir->path()).mkdir(QStringLiteral("sub"));
        QVERIFY(document->openRoad(path));
        // Made after the first open, so only the repeated opens below are counted.
        DocumentSpies spies(document);

        QVERIFY(document->openRoad(path));
        // QFileInfo resolves the ".." part, so the absolute path equals m_path and openRoad()
        // returns true without closing.
        QVERIFY(document->openRoad(dir->path() + QStringLiteral("/sub/../a.rod")));
        QDir::setCurrent(dir->path());
        // A relative name is resolved against the current folder, set just above to the temporary
        // folder.
        QVERIFY(document->openRoad(QStringLiteral("a.rod")));
        QVERIFY(document->openRoad(QStringLiteral("./a.rod")));
        // No close, no open and no change to the recent list: each spelling matched the open road.
        QCOMPARE(spies.total(), 0);
        QCOMPARE(document->path(), path);
        QCOMPARE(document->recentRoads().count(path), 1);

        // A relative path is kept absolute, so it still names the file after the folder changes.
        document->closeRoad();
        // With no road open the relative name is resolved again; the stored path is absolute, and
        // as it is already first in the list, addRecent() leaves it unchanged.
        QVERIFY(document->openRoad(QStringLiteral("a.rod")));
        QCOMPARE(document->path(), path);
        QCOMPARE(document->recentRoads().value(0), path);
    }

    void unreadableFilesAreRefusedAndLeaveNoRoad_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("version 5") << QByteArray("<Road><Version>5</Version></Road>");
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a road <<<");
        QTest::newRow("other root") << QByteArray(
            "<?xml version=\"1.0\"?><Street><Version>4</Version></Street>");
        QTest::newRow("empty") << QByteArray();
    }

    // Each row gives file content that load() must refuse; the good road is opened first so the
    // test can see what a refused open leaves behind.
    void unreadableFilesAreRefusedAndLeaveNoRoad()
    {
        QFETCH(QByteArray, content);
        const QString good = roadFile(QStringLiteral("good.rod"));
        const QString bad = file(QStringLiteral("bad.rod"));
        QVERIFY(RoadFiles::write(bad, content));

        QVERIFY(document->openRoad(good));
        const QStringList recent = document->recentRoads();
        DocumentSpies spies(document);
        QVERIFY(!document->openRoad(bad));
        // The previous road was closed before the attempt.
        QCOMPARE(spies.aboutToClose.count(), 1);
        QCOMPARE(spies.open.count(), 0);
        QCOMPARE(spies.recent.count(), 0);
        QVERIFY(!document->road());
        QVERIFY(document->path().isEmpty());
        // addRecent() runs only after a successful load, so a refused file never enters the list.
        QCOMPARE(document->recentRoads(), recent);
        // A refused load leaves the file exactly as it was.
        QCOMPARE(RoadFiles::read(bad), content);
    }

    void emptyAndMissingPaths()
    {
        DocumentSpies spies(document);
        // With no road open, an empty path equals the empty m_path, so openRoad() returns true
        // without emitting anything.
        QVERIFY(document->openRoad(QString()));
        QCOMPARE(spies.total(), 0);

        // Loading a file that does not exist fails and does not create it.
        QVERIFY(!document->openRoad(file(QStringLiteral("missing.rod"))));
        QVERIFY(!QFile::exists(file(QStringLiteral("missing.rod"))));

        QVERIFY(document->openRoad(roadFile(QStringLiteral("a.rod"))));
        // Now the empty path differs from the open road's path: the road is closed and loading the
        // empty name fails.
        QVERIFY(!document->openRoad(QString()));
        QVERIFY(!document->road());
        // createRoad() returns false for an empty path before it writes anything.
        QVERIFY(!document->createRoad(QString()));
    }

    void createWritesAnEmptyRoadAndOpensIt()
    {
        const QString open = roadFile(QStringLiteral("open.rod"));
        QVERIFY(document->openRoad(open));

        // A file that cannot be written changes nothing.
        DocumentSpies refused(document);
        // The save fails inside recordWrite(), so createRoad() returns before closeRoad() and the
        // open road stays.
        QVERIFY(!document->createRoad(file(QStringLiteral("no/such/folder/new.rod"))));
        QCOMPARE(refused.total(), 0);
        QCOMPARE(document->path(), open);

        const QString created = file(QStringLiteral("new.rod"));
        DocumentSpies spies(document);
        QVERIFY(document->createRoad(created));
        // One close, for the old road that openRoad() replaced, and one open for the new file.
        QCOMPARE(spies.aboutToClose.count(), 1);
        QCOMPARE(spies.open.count(), 1);
        QCOMPARE(document->path(), created);
        QCOMPARE(document->road()->getStationsEquations().getEquationSize(), 0u);
        QVERIFY(Pelko::Road::RoadSurface(created.toStdString()).load());
        // The new road goes to the front of the recent list, ahead of the road that was open
        // before.
        QCOMPARE(document->recentRoads().mid(0, 2), QStringList({ created, open }));
    }

    void createOverTheOpenRoadShowsTheNewEmptyRoad()
    {
        const QString path = roadFile(QStringLiteral("a.rod"));
        QVERIFY(document->openRoad(path));
        DocumentSpies spies(document);
        // The path equals the open road's, so createRoad() closes it first; otherwise openRoad()
        // would return early and the old road would stay in memory.
        QVERIFY(document->createRoad(path));
        // Exactly one close: when openRoad() calls closeRoad(), no road is left to announce.
        QCOMPARE(spies.aboutToClose.count(), 1);
        QCOMPARE(spies.open.count(), 1);
        QCOMPARE(document->road()->getStationsEquations().getEquationSize(), 0u);
        // The file on disk is the new empty road too, not only the road in memory.
        QVERIFY(qIsNaN(firstEquationBefore(path)));
    }

    void saveWritesTheRoad()
    {
        // With no road open, save() returns true before any signal is emitted or anything is
        // written.
        QVERIFY(document->save());

        const QString path = roadFile(QStringLiteral("a.rod"));
        QVERIFY(document->openRoad(path));
        Pelko::Road::StationsEquationConfiguration equations;
        equations.appendEquation(Pelko::Road::StationsEquation(500, 480));
        // Changed straight in the road with no edit flag set; save() still writes the whole road.
        document->road()->setStationsEquations(equations);
        QSignalSpy aboutToSave(document, &Trelvin::aboutToSaveRoad);
        QVERIFY(document->save());
        QCOMPARE(aboutToSave.count(), 1);
        QCOMPARE(firstEquationBefore(path), 500.0);
    }

    void editFlagsAreAnnouncedWholeAndCloseClearsThemAloud()
    {
        QVERIFY(document->openRoad(roadFile(QStringLiteral("a.rod"))));
        QSignalSpy flags(document, &Trelvin::editFlagsChanged);
        // Each call emits, even one that changes nothing, and every emission carries all current
        // flags, not only the changed one.
        document->setEditFlags(DataType::HorizontalElement, true);
        document->setEditFlags(DataType::HorizontalElement, true);
        document->setEditFlags(DataType::Slope, true);
        document->setEditFlags(DataType::HorizontalElement, false);
        QCOMPARE(flags.count(), 4);
        QCOMPARE(flags.at(0).at(0).value<DataType::Categories>(),
                 DataType::Categories(DataType::HorizontalElement));
        QCOMPARE(flags.at(1).at(0).value<DataType::Categories>(),
                 DataType::Categories(DataType::HorizontalElement));
        QCOMPARE(flags.at(2).at(0).value<DataType::Categories>(),
                 DataType::HorizontalElement | DataType::Slope);
        QCOMPARE(flags.at(3).at(0).value<DataType::Categories>(), DataType::Categories(DataType::Slope));

        flags.clear();
        // closeRoad() clears the flags and announces the empty set exactly once.
        document->closeRoad();
        QCOMPARE(document->editFlags(), DataType::Categories());
        QCOMPARE(flags.count(), 1);
        QCOMPARE(flags.at(0).at(0).value<DataType::Categories>(), DataType::Categories());

        // Nothing changes, nothing is said.
        flags.clear();
        QVERIFY(document->openRoad(roadFile(QStringLiteral("b.rod"))));
        document->closeRoad();
        // With no flags set, opening and closing emits no editFlagsChanged.
        QCOMPARE(flags.count(), 0);
    }

    void notifications()
    {
        DocumentSpies spies(document);
        document->notifyDataChanged(DataType::VerticalAlignment | DataType::Slope);
        document->notifyLibUpdate();
        QCOMPARE(spies.data.count(), 1);
        QCOMPARE(spies.data.at(0).at(0).value<DataType::Categories>(),
                 DataType::VerticalAlignment | DataType::Slope);
        QCOMPARE(spies.lib.count(), 1);
        // With no road open, m_road is null, so the slope library is reported as unavailable.
        QVERIFY(!document->isSlopeLibraryAvailable());
    }

    void aFailedWriteLeavesTheFileAndTheFlag()
    {
        const QString path = roadFile(QStringLiteral("a.rod"));
        QVERIFY(document->openRoad(path));
        EquationModel model;
        model.reload();
        QCOMPARE(model.rowCount(), 1);
        model.append(900, 880);
        QVERIFY(model.hasUnwrittenEdits());
        QCOMPARE(document->editFlags(), DataType::Categories(DataType::StationsEquation));

        const QByteArray before = RoadFiles::read(path);
        // With the model's writes failing, save() must report failure, leave the file byte for
        // byte as it was, and keep the StationsEquation flag so that the edit still counts as
        // unwritten.
        model.failWrites = true;
        QVERIFY(!document->save());
        QCOMPARE(RoadFiles::read(path), before);
        QCOMPARE(document->editFlags(), DataType::Categories(DataType::StationsEquation));
        QVERIFY(model.hasUnwrittenEdits());
        QVERIFY(!model.applyChanges());
        QCOMPARE(document->editFlags(), DataType::Categories(DataType::StationsEquation));

        model.failWrites = false;
        // Once writes succeed the same edit is saved and the flag clears; the file then holds the
        // original equation plus 900/880, two in all.
        QVERIFY(document->save());
        QVERIFY(!model.hasUnwrittenEdits());
        QCOMPARE(document->editFlags(), DataType::Categories());
        Pelko::Road::RoadSurface reread(path.toStdString());
        QVERIFY(reread.load());
        QCOMPARE(reread.getStationsEquations().getEquationSize(), 2u);
    }

    // A folder the user may not write: the document says so in the system's words.
    void aRefusedWriteSaysPermissionDenied()
    {
        // Only the owner may write into the folder; group bits are all off and others may read and
        // enter.
        QVERIFY(QFile::setPermissions(dir->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const QString path = file(QStringLiteral("denied.rod"));
        // Runs createRoad() as another user id inside a document of its own, so the text comes
        // from that write alone and the shared instance is untouched.
        const auto result = AsUser::run(1500, 1500, {}, [&path]() {
            Trelvin denied;
            return denied.createRoad(path) ? std::string("created") : denied.fileErrorText().toStdString();
        });
        // An empty result means the switch of user did not happen, so the case cannot be checked
        // here.
        if (!result)
            QSKIP("cannot switch to an ordinary user");
        // The WriteFailed branch of writeOutcomeText(): the native path, then the system's reason
        // because the system error is not zero.
        QCOMPARE(QString::fromStdString(*result),
                 QStringLiteral("%1 could not be written: permission denied.")
                     .arg(QDir::toNativeSeparators(path)));
        QVERIFY(!QFile::exists(path));
    }

    // Attributes that cannot be carried over leave the file to its owner: a save that is done, with
    // news for the user.
    void attributesNotKeptAreNews()
    {
        const QString path = roadFile(QStringLiteral("tagged.rod"));
        const QByteArray name = QFile::encodeName(path);
        // A file system without user attributes cannot exercise this case, so the test is skipped.
        if (::setxattr(name.constData(), "user.origin", "survey", 6, 0) != 0)
            QSKIP("no user attributes here");
        QVERIFY(document->openRoad(path));
        // FileWatch is started on the folder's canonical path and told to fail attributes with
        // ENOTSUP; it is stopped right after this one write so that later writes are not affected.
        FileWatch::start(QFile::encodeName(QFileInfo(dir->path()).canonicalFilePath()).toStdString());
        FileWatch::failAttributes(ENOTSUP);
        const bool saved = document->writeRoad();
        FileWatch::stop();
        // AttributesNotKept counts as written, so writeRoad() returns true.
        QVERIFY(saved);
        // Since the save counts as done, writeFailureText(true) returns fileErrorText(), here the
        // warning about attributes that were not carried over.
        QCOMPARE(document->writeFailureText(saved),
                 QStringLiteral("%1 was written, but the access list or extended attributes of the file it "
                                "replaced could not be carried over (operation not supported): the file now "
                                "allows its owner alone.")
                     .arg(QDir::toNativeSeparators(path)));
        // The replacement file no longer grants read access to group or others.
        QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    // Files beside the road that look like what killed saves leave, but that a save keeps (a name an
    // earlier version cut short, which may be another road's save's, or another user's file), are named
    // to the user as the TIN run names its own, each once in the session.
    void keptLeftoversAreNamedOncePerSession()
    {
        // The longest name the folder takes: an earlier version cut its saves' temporary names short.
        const QString name = QString(251, QLatin1Char('r')) + QStringLiteral(".rod");
        // 251 letters plus ".rod" is 255 characters, so the road's name is as long as a name can
        // be.
        const QString path = roadFile(name);
        // Cuts the road's name so that name plus suffix stays within 255 characters: ".~7.12" has
        // six, so 249 characters are kept. Returns an empty string when the file cannot be written
        // in full.
        auto leave = [this, &name](const QString& suffix) {
            const QString left = file(name.left(255 - suffix.size()) + suffix);
            QFile out(left);
            return out.open(QIODevice::WriteOnly) && out.write("<Road/>") == 7 ? left : QString();
        };
        const QString cut = leave(QStringLiteral(".~7.12"));
        QVERIFY(!cut.isEmpty());
        const QString told = QStringLiteral(
            "Beside %1 lie files that saves stopped before their end may have left: %2. No "
            "save is writing them, but this save did not remove them, as their names, cut "
            "short, may be those of another file's saves, or they are another user's. Remove "
            "them if no one needs them.");
        QVERIFY(document->openRoad(path));
        // The first write finds the cut file beside the road and names it; it goes into the set of
        // leftovers already named.
        QVERIFY(document->writeRoad());
        QCOMPARE(document->writeFailureText(true),
                 told.arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(cut)));

        // The next saves have nothing new to tell; one found later is named alone.
        QVERIFY(document->save());
        QCOMPARE(document->fileErrorText(), QString());
        QCOMPARE(document->writeFailureText(true), QString());
        // ".~8.3" has five characters, so 250 of the name are kept; this file is new to the
        // session.
        const QString later = leave(QStringLiteral(".~8.3"));
        QVERIFY(!later.isEmpty());
        QVERIFY(document->save());
        // Only the newly found file is named; the earlier one is left out.
        QCOMPARE(document->fileErrorText(),
                 told.arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(later)));
        // Still seven bytes: the save neither removed nor changed the leftover.
        QCOMPARE(QFile(cut).size(), 7);

        // Another user's leftover beside a new road, named as the road is created.
        if (::geteuid() == 0) {
            const QString created = file(QStringLiteral("new.rod"));
            const QString others = created + QStringLiteral(".~9.1");
            QVERIFY(QFile(others).open(QIODevice::WriteOnly));
            QCOMPARE(::chown(QFile::encodeName(others).constData(), 1234, 1234), 0);
            // createRoad() records the leftovers of its own write, so the file beside the new road
            // is named at once.
            QVERIFY(document->createRoad(created));
            QCOMPARE(document->fileErrorText(),
                     told.arg(QDir::toNativeSeparators(created), QDir::toNativeSeparators(others)));
        }

        // A session of its own names them again.
        Trelvin fresh;
        QVERIFY(fresh.openRoad(path));
        QVERIFY(fresh.writeRoad());
        QCOMPARE(
            fresh.fileErrorText(),
            told.arg(QDir::toNativeSeparators(path),
                     QDir::toNativeSeparators(cut) + QStringLiteral(", ") + QDir::toNativeSeparators(later)));
    }

    void saveWritesOnlyModelsHoldingEdits()
    {
        const QString path = roadFile(QStringLiteral("a.rod"));
        QVERIFY(document->openRoad(path));
        EquationModel stale;
        stale.reload();
        // Made with edits held under the SlopeLibrary category, though it starts out clean.
        EquationModel edited(DataType::SlopeLibrary);

        // Another page writes the equations into the road; the stale copy must not overwrite them.
        Pelko::Road::StationsEquationConfiguration equations;
        equations.appendEquation(Pelko::Road::StationsEquation(700, 690));
        document->road()->setStationsEquations(equations);
        // Neither model holds edits, so save() writes the road as it stands and the stale copy
        // does not replace the 700 equation.
        QVERIFY(document->save());
        QCOMPARE(stale.writes, 0);
        QCOMPARE(edited.writes, 0);
        QCOMPARE(firstEquationBefore(path), 700.0);

        edited.append(800, 790);
        // Only the model that now holds edits writes: one write, and the file shows 800.
        QVERIFY(document->save());
        QCOMPARE(stale.writes, 0);
        QCOMPARE(edited.writes, 1);
        QCOMPARE(firstEquationBefore(path), 800.0);

        // A clean model writes on an explicit Apply.
        QVERIFY(stale.applyChanges());
        QCOMPARE(stale.writes, 1);
        QCOMPARE(document->road()->getStationsEquations().getEquationAt(0).getBefore(), 160.0);
    }

    void aSharedCategoryStaysMarkedWhileAnyModelHoldsEdits()
    {
        QVERIFY(document->openRoad(roadFile(QStringLiteral("a.rod"))));
        EquationModel list(DataType::SlopeLibrary);
        EquationModel elements(DataType::SlopeLibrary);
        auto other = std::make_unique<EquationModel>(DataType::Slope);
        list.append(1, 1);
        elements.append(2, 2);
        other->append(3, 3);
        // Two models share SlopeLibrary while a third holds Slope; editFlags() reports both
        // categories.
        QCOMPARE(document->editFlags(), DataType::SlopeLibrary | DataType::Slope);

        QVERIFY(list.applyChanges());
        // One SlopeLibrary model is written, but the other still holds edits, so the category
        // stays marked.
        QCOMPARE(document->editFlags(), DataType::SlopeLibrary | DataType::Slope);
        elements.reload();
        QCOMPARE(document->editFlags(), DataType::Categories(DataType::Slope));

        // Edits of a model that is gone cannot be written and must not block saving.
        other.reset();
        // Destroying the last model that held Slope edits clears the flag, so save() is no longer
        // held up by edits that can no longer be written.
        QCOMPARE(document->editFlags(), DataType::Categories());
    }

    void resetsOtherThanReloadKeepTheMark()
    {
        QVERIFY(document->openRoad(roadFile(QStringLiteral("a.rod"))));
        EquationModel model;
        model.append(900, 880);
        // A view reset is not a reload, so the pending edit and its flag survive it.
        model.resetView();
        QVERIFY(model.hasUnwrittenEdits());
        QCOMPARE(document->editFlags(), DataType::Categories(DataType::StationsEquation));

        // Closing reloads from the road as it goes, dropping the pending edit.
        const int loads = model.loads;
        document->closeRoad();
        // Closing makes the model load once more, back to the file's 160/150, and the pending edit
        // is gone.
        QCOMPARE(model.loads, loads + 1);
        QVERIFY(!model.hasUnwrittenEdits());
        QCOMPARE(model.equations, decltype(model.equations)({ { 160, 150 } }));
    }

    void recentListKeepsTenNewestFirst()
    {
        QStringList paths;
        // Eleven roads, one more than the list holds, so the first one opened must drop out.
        for (int i = 0; i < 11; ++i)
            paths.append(roadFile(QStringLiteral("r%1.rod").arg(i)));
        QSignalSpy recentChanged(document, &Trelvin::recentChanged);
        for (const QString& path : paths)
            QVERIFY(document->openRoad(path));
        // Every open puts a new path at the front, so each of the eleven emits recentChanged.
        QCOMPARE(recentChanged.count(), 11);

        QStringList expected;
        // Newest first: r10 down to r1, with r0 pushed out by the limit of ten.
        for (int i = 10; i >= 1; --i)
            expected.append(paths.at(i));
        QCOMPARE(document->recentRoads(), expected);
        QCOMPARE(settingsRecent(), expected);

        // Reopening a listed road moves it to the front, once.
        QVERIFY(document->openRoad(paths.at(4)));
        expected.removeAll(paths.at(4));
        expected.prepend(paths.at(4));
        QCOMPARE(document->recentRoads(), expected);
        QCOMPARE(settingsRecent(), expected);

        // Opening the newest road again leaves the list as it is.
        document->closeRoad();
        recentChanged.clear();
        // r4 is already first, so addRecent() returns early: no signal, and the settings stay as
        // written.
        QVERIFY(document->openRoad(paths.at(4)));
        QCOMPARE(recentChanged.count(), 0);
        QCOMPARE(document->recentRoads(), expected);
        QCOMPARE(settingsRecent(), expected);

        // The dropped road is no longer watched: deleting it announces nothing.
        recentChanged.clear();
        // r0 was removed from the watcher when it dropped off the list, so its deletion reaches no
        // slot.
        QVERIFY(QFile::remove(paths.at(0)));
        QTest::qWait(200);
        QCOMPARE(recentChanged.count(), 0);
    }

    void aRecentRoadDeletedWhileRunningLeavesTheList()
    {
        const QString kept = roadFile(QStringLiteral("kept.rod"));
        const QString gone = roadFile(QStringLiteral("gone.rod"));
        const QString saved = roadFile(QStringLiteral("saved.rod"));
        QVERIFY(document->openRoad(kept));
        QVERIFY(document->openRoad(gone));
        QVERIFY(document->openRoad(saved));

        QSignalSpy recentChanged(document, &Trelvin::recentChanged);
        // The file is gone when the watcher reports, so the slot removes it from the list,
        // rewrites the settings and emits; QTRY_COMPARE waits for that report.
        QVERIFY(QFile::remove(gone));
        QTRY_COMPARE(recentChanged.count(), 1);
        QVERIFY(!document->recentRoads().contains(gone));
        QVERIFY(!settingsRecent().contains(gone));
        QVERIFY(document->recentRoads().contains(kept));

        // Saving puts a new file in place of the watched one; it is still watched afterwards.
        QVERIFY(document->save());
        QTest::qWait(200);
        QCOMPARE(recentChanged.count(), 1);
        QVERIFY(document->recentRoads().contains(saved));
        document->closeRoad();
        // The renamed-in file is still watched, so deleting it after the close removes it from the
        // list.
        QVERIFY(QFile::remove(saved));
        QTRY_COMPARE(recentChanged.count(), 2);
        QVERIFY(!document->recentRoads().contains(saved));
        QVERIFY(!settingsRecent().contains(saved));
    }

    void recentListAtStartKeepsExistingFilesOnly()
    {
        const QString first = roadFile(QStringLiteral("first.rod"));
        const QString second = roadFile(QStringLiteral("second.rod"));
        {
            QSettings settings(QStringLiteral("Zemko"), QStringLiteral("Trelvin"));
            settings.remove(QStringLiteral("RecentRoads"));
            settings.beginWriteArray(QStringLiteral("RecentRoads"));
            const QStringList stored
                = { first, file(QStringLiteral("missing.rod")), QString(), second, first };
            for (int i = 0; i < stored.size(); ++i) {
                settings.setArrayIndex(i);
                settings.setValue(QStringLiteral("Path"), stored.at(i));
            }
            settings.endArray();
        }
        Trelvin fresh;
        // The constructor keeps only entries that are non-empty, exist and are not duplicates, in
        // stored order.
        QCOMPARE(fresh.recentRoads(), QStringList({ first, second }));
        QVERIFY(!fresh.road());
        QCOMPARE(fresh.editFlags(), DataType::Categories());

        QSignalSpy recentChanged(&fresh, &Trelvin::recentChanged);
        QVERIFY(QFile::remove(second));
        // Entries loaded at start are watched, so deleting one is noticed and reported.
        QTRY_COMPARE(recentChanged.count(), 1);
        QCOMPARE(fresh.recentRoads(), QStringList({ first }));
    }

    void recentFolder()
    {
        {
            QSettings settings(QStringLiteral("Zemko"), QStringLiteral("Trelvin"));
            settings.remove(QStringLiteral("RecentPath"));
        }
        // With no stored key, recentPath() falls back to the home folder.
        QCOMPARE(Trelvin::recentPath(), QDir::homePath());
        // The folder of the given file is stored, not the file itself.
        Trelvin::setRecentPath(file(QStringLiteral("x.rod")));
        QCOMPARE(Trelvin::recentPath(), dir->path());
        // An empty path is ignored and the folder stored before stays.
        Trelvin::setRecentPath(QString());
        QCOMPARE(Trelvin::recentPath(), dir->path());
    }

    void editCacheHoldsClonesWhileARoadIsOpen()
    {
        CrossSectionEditCache* cache = CrossSectionEditCache::instance();
        // With no road open, both sides hold no elements.
        QCOMPARE(cache->configuration(0).size(), 0u);
        QCOMPARE(cache->configuration(1).size(), 0u);

        const QString path = file(QStringLiteral("section.rod"));
        QVERIFY(RoadFiles::write(path, RoadFiles::road(RoadFiles::standardSection())));
        QVERIFY(document->openRoad(path));
        // After opening the standard-section road, side 0 holds one element and side 1 holds two.
        QCOMPARE(cache->configuration(0).size(), 1u);
        QCOMPARE(cache->configuration(1).size(), 2u);
        QCOMPARE(cache->configuration(1).getAt(1).getName(), std::string("shoulder"));

        // Edits through a handle reach the cache, not the road.
        Pelko::Road::CrossSectionConfiguration left = cache->configuration(0);
        left.append(Pelko::Road::CrossSectionElement("verge", 0.5, -4, 0));
        QCOMPARE(cache->configuration(0).size(), 2u);
        const Pelko::Road::StandardSection* section = document->road()->getStandardSection();
        QCOMPARE(section->getCrossSectionConfiguration(Pelko::Road::StandardSection::Left).size(), 1u);

        // Index 2 reads as empty, and setting 2 or -1 leaves side 1 as it was.
        QCOMPARE(cache->configuration(2).size(), 0u);
        cache->setConfiguration(2, left);
        cache->setConfiguration(-1, left);
        QCOMPARE(cache->configuration(1).size(), 2u);
        // A valid index replaces the side: side 1 now has the copy's two elements, "verge" second.
        cache->setConfiguration(1, left);
        QCOMPARE(cache->configuration(1).size(), 2u);
        QCOMPARE(cache->configuration(1).getAt(1).getName(), std::string("verge"));

        document->closeRoad();
        // Closing the road empties both sides.
        QCOMPARE(cache->configuration(0).size(), 0u);
        QCOMPARE(cache->configuration(1).size(), 0u);
        cache->setConfiguration(0, left);
        // With no road open, reloading leaves the cache empty even after a set.
        cache->reloadCache();
        QCOMPARE(cache->configuration(0).size(), 0u);
    }
};

TRELVIN_TEST_MAIN(DocumentTest)
#include "test_document.moc"
