/*
 * Drives the TIN generator dialog through its buttons, with every box and file dialog answered by
 * ScriptedPrompter, then checks the boxes shown, the bar, the buttons and the files at the target
 * and beside it. init builds a fresh settings store, temporary folder, prompter and dialog for
 * each test, and hands the prompter the dialog's bar so each recorded box also records what the
 * bar showed at that moment. cleanup tears them down in order and checks every TIN left in the
 * folder with tinBorderFaults. A run is watched through the dialog's generator(): clicking
 * Generate either sets it or, for a refusal, leaves it null, and the dialog drops it again when
 * the run is over. The large-run tests write thousands of random points so that a run is still at
 * work when the dialog is rejected, destroyed or the program quits.
 */
#include "pointfiles.h"
#include "tindatabase.h"

#include <tindialog.h>
#include <tingenerator.h>
#include <tinprompter.h>

#include <qttestmain.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <memory>

using Zemko::Trelvin::TinGenerator;
using Zemko::Trelvin::TinPrompter;

namespace {

// Answers every box and file dialog from a script and records what was asked.
class ScriptedPrompter : public TinPrompter
{
public:
    // One box as it was asked: kind is "critical", "information" or "question", as the override
    // that recorded it.
    struct Box
    {
        QString kind;
        QString title;
        QString text;
        // The bar's value when the box was asked; record() puts -2 here when no bar was handed in.
        int barValue;
        // False as well when no bar was handed in.
        bool barShown;
    };
    // The arguments of one file dialog; selectedFilter is empty when the caller passed no pointer.
    struct FileDialog
    {
        QString caption;
        QString dir;
        QString filter;
        QString selectedFilter;
    };

    // Only records; returning stands for the user closing the box.
    void critical(QWidget*, const QString& title, const QString& text) override
    {
        record(QStringLiteral("critical"), title, text);
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        record(QStringLiteral("information"), title, text);
    }
    // Keeps the buttons offered so refusals() can check them, and gives answer, Yes unless a test
    // set it.
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons) override
    {
        record(QStringLiteral("question"), title, text);
        questionButtons = buttons;
        return answer;
    }
    // An empty openAnswer stands for a cancelled dialog, as chooseFiles() relies on.
    QString getOpenFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                            QString* selectedFilter) override
    {
        fileDialogs.append({ caption, dir, filter, selectedFilter ? *selectedFilter : QString() });
        return openAnswer;
    }
    // Same as getOpenFileName, but answers with saveAnswer.
    QString getSaveFileName(QWidget*, const QString& caption, const QString& dir, const QString& filter,
                            QString* selectedFilter) override
    {
        fileDialogs.append({ caption, dir, filter, selectedFilter ? *selectedFilter : QString() });
        return saveAnswer;
    }

    // Set by init() to the dialog's bar; null makes record() store -2 and not shown.
    QProgressBar* bar = nullptr;
    QList<Box> boxes;
    QList<FileDialog> fileDialogs;
    // Yes lets an overwrite question go on; refusals() sets No for its "keep target" row.
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    // The buttons of the last question asked.
    QMessageBox::StandardButtons questionButtons;
    QString openAnswer;
    QString saveAnswer;

private:
    // Reads the bar when the box is asked, so a test sees what stood beside the box while it was
    // up, not after it closed.
    void record(const QString& kind, const QString& title, const QString& text)
    {
        boxes.append({ kind, title, text, bar ? bar->value() : -2, bar && !bar->isHidden() });
    }
};

} // namespace

// QtTest runs each private slot as a test, with init() before and cleanup() after each; a slot
// ending in _data supplies the rows its namesake is run once for.
class TinDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void chooseFiles();
    void generateFromPoints();
    void failedGenerationLeavesNoTarget();
    void everyOutcomeSaysWhy_data();
    void everyOutcomeSaysWhy();
    void quitWhileWritingLeavesNoTarget_data();
    void quitWhileWritingLeavesNoTarget();
    void refusals_data();
    void refusals();
    void overwriteReplacesOldTin();
    void failedRunKeepsOldTin_data();
    void failedRunKeepsOldTin();
    void rejectDuringRunLeavesNoTarget();
    void rejectDuringRunKeepsOldTin();
    void destroyDuringRunLeavesNoTarget();
    void finishWithoutGenerator();
    void longPathsWrapInTheBox();

private:
    // Picks both files through the scripted dialogs.
    void choose(const QString& data, const QString& target);
    // Clicks Generate and waits until the dialog is idle again.
    bool generateAndWait();
    // Starts a run on a point file of that many random points into "large.qvr"; null when none started.
    QPointer<TinGenerator> startLargeRun(int points);
    // One fixed name in the test's folder, used by startLargeRun() and by the tests that check
    // what is left there.
    QString largeTarget() const { return m_folder->filePath(QStringLiteral("large.qvr")); }
    QToolButton* button(const char* name) const { return m_dialog->findChild<QToolButton*>(name); }
    QPushButton* generateButton() const { return m_dialog->findChild<QPushButton*>("generateButton"); }
    QLineEdit* edit(const char* name) const { return m_dialog->findChild<QLineEdit*>(name); }

    // Made anew by init(), so every test starts in an empty folder.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // Declared last, so were the members destroyed without cleanup(), the dialog would go before
    // the prompter and folder it uses.
    std::unique_ptr<TinDialog> m_dialog;
    // Owned by the dialog; not to be used once the dialog is reset.
    QProgressBar* m_bar = nullptr;
};

void TinDialogTest::init()
{
    // Clears what earlier runs stored, so the open dialog starts at the home folder and RecentPath
    // is absent, as chooseFiles() checks.
    QSettings(QStringLiteral("Zemko"), QStringLiteral("Tolvin")).clear();
    m_folder = std::make_unique<QTemporaryDir>();
    m_prompter = std::make_unique<ScriptedPrompter>();
    // From here every box and file dialog the dialog asks goes to the script.
    TinPrompter::setInstance(m_prompter.get());
    m_dialog = std::make_unique<TinDialog>();
    m_bar = m_dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    // Lets each recorded box carry the bar's value and visibility.
    m_prompter->bar = m_bar;
}

void TinDialogTest::cleanup()
{
    // The dialog goes while the scripted prompter is still the instance, so nothing it asks while
    // going reaches a real box; the instance is cleared before the prompter it points at is freed.
    m_dialog.reset();
    TinPrompter::setInstance(nullptr);
    m_prompter.reset();
    // Every TIN a test left in its folder is checked; the faults found are the failure's text.
    const QString faults = tinBorderFaults(m_folder->path());
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

// Sets both answers first, then clicks the two buttons, which take them through the prompter;
// Generate is enabled only once both files are chosen.
void TinDialogTest::choose(const QString& data, const QString& target)
{
    m_prompter->openAnswer = data;
    m_prompter->saveAnswer = target;
    button("selectData")->click();
    button("selectQVR")->click();
}

// True at once when the click started no generator (a refusal); otherwise true once the dialog has
// dropped its generator, false after 120 s.
bool TinDialogTest::generateAndWait()
{
    generateButton()->click();
    // A refusal has already recorded its box by the time click() returns.
    if (!m_dialog->generator())
        return true;
    return QTest::qWaitFor([this] { return !m_dialog->generator(); }, 120000);
}

// The QPointer becomes null when the generator deletes itself, which the tests wait for; null here
// when the points could not be written or the click started nothing.
QPointer<TinGenerator> TinDialogTest::startLargeRun(int points)
{
    const QString data = m_folder->filePath(QStringLiteral("large.dat"));
    if (!writeRandomPoints(data, points))
        return nullptr;
    choose(data, largeTarget());
    generateButton()->click();
    return m_dialog->generator();
}

// The dialog as constructed: bar hidden with range 0 to 100, both path fields read-only, Generate
// disabled and no generator.
void TinDialogTest::startState()
{
    QCOMPARE(m_dialog->objectName(), QStringLiteral("TIN_Generator"));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("TIN Generator"));
    QVERIFY(m_dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(m_dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(m_bar->isHidden());
    QCOMPARE(m_bar->minimum(), 0);
    QCOMPARE(m_bar->maximum(), 100);
    QVERIFY(edit("dataFileEdit")->isReadOnly());
    QVERIFY(edit("qvrFileEdit")->isReadOnly());
    QVERIFY(!generateButton()->isEnabled());
    QVERIFY(!m_dialog->generator());
}

// Each click appends to fileDialogs, so index 0 is the cancelled open dialog, 1 the open dialog
// that chose data, 2 the save dialog and 3 the last open dialog.
void TinDialogTest::chooseFiles()
{
    QSettings settings(QStringLiteral("Zemko"), QStringLiteral("Tolvin"));
    const QString data = m_folder->filePath(QStringLiteral("site.dat"));

    // Cancelling the file dialog changes nothing.
    button("selectData")->click();
    QCOMPARE(m_prompter->fileDialogs.size(), 1);
    QCOMPARE(m_prompter->fileDialogs.at(0).caption, QStringLiteral("Convert File"));
    QCOMPARE(m_prompter->fileDialogs.at(0).dir, QDir::homePath());
    QCOMPARE(m_prompter->fileDialogs.at(0).filter,
             QStringLiteral("CASS Point Data (*.dat);;DXF Triangles (*.dxf)"));
    QCOMPARE(m_prompter->fileDialogs.at(0).selectedFilter, QStringLiteral("CASS Point Data (*.dat)"));
    QVERIFY(edit("dataFileEdit")->text().isEmpty());
    QVERIFY(!settings.contains(QStringLiteral("RecentPath")));

    // Choosing the data file stores its folder as RecentPath.
    m_prompter->openAnswer = data;
    button("selectData")->click();
    QCOMPARE(edit("dataFileEdit")->text(), data);
    QCOMPARE(settings.value(QStringLiteral("RecentPath")).toString(), m_folder->path());
    // Still disabled: no target has been chosen yet.
    QVERIFY(!generateButton()->isEnabled());

    // The save dialog starts nowhere in particular but remembers its folder too.
    QTemporaryDir other;
    m_prompter->saveAnswer = other.filePath(QStringLiteral("site.qvr"));
    button("selectQVR")->click();
    // Empty: the save dialog does not start at RecentPath, though choosing in it stores its folder
    // there.
    QCOMPARE(m_prompter->fileDialogs.at(2).dir, QString());
    QCOMPARE(m_prompter->fileDialogs.at(2).filter, QStringLiteral("QVR File (*.qvr)"));
    QCOMPARE(m_prompter->fileDialogs.at(2).selectedFilter, QStringLiteral("QVR File (*.qvr)"));
    QCOMPARE(edit("qvrFileEdit")->text(), m_prompter->saveAnswer);
    QVERIFY(generateButton()->isEnabled());
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("RecentPath")).toString(), other.path());

    button("selectData")->click();
    // The next open dialog starts in the folder of the target chosen last.
    QCOMPARE(m_prompter->fileDialogs.at(3).dir, other.path());
    // Choosing files asks no box.
    QVERIFY(m_prompter->boxes.isEmpty());
}

// site.dat comes from the test data folder; the run should end with one information box and no
// other.
void TinDialogTest::generateFromPoints()
{
    const QString target = m_folder->filePath(QStringLiteral("site.qvr"));
    choose(QStringLiteral(TEST_DATA_DIR "/site.dat"), target);
    QVERIFY(generateAndWait());

    QCOMPARE(m_prompter->boxes.size(), 1);
    const ScriptedPrompter::Box box = m_prompter->boxes.at(0);
    QCOMPARE(box.kind, QStringLiteral("information"));
    QCOMPARE(box.title, QStringLiteral("Generator"));
    QCOMPARE(box.text, QStringLiteral("Generating TIN succeeded"));
    // The bar stands at 100 while the message is up.
    QVERIFY(box.barShown);
    QCOMPARE(box.barValue, 100);

    // Once the box is closed the bar is hidden again and every button enabled.
    QVERIFY(m_bar->isHidden());
    QVERIFY(button("selectData")->isEnabled());
    QVERIFY(button("selectQVR")->isEnabled());
    QVERIFY(generateButton()->isEnabled());
    QVERIFY(QFile::exists(target));
}

// The fourth line carries "nan" as its first coordinate; the message names that line, the file and
// the text as written.
void TinDialogTest::failedGenerationLeavesNoTarget()
{
    const QString data = m_folder->filePath(QStringLiteral("bad.dat"));
    const QString target = m_folder->filePath(QStringLiteral("bad.qvr"));
    QVERIFY(writeText(data, "a,,0,0,1\nb,,10,0,1\nc,,0,10,1\nd,,nan,5,1\n"));
    choose(data, target);
    QVERIFY(generateAndWait());
    QCOMPARE(m_prompter->boxes.size(), 1);
    QCOMPARE(m_prompter->boxes.at(0).kind, QStringLiteral("critical"));
    QCOMPARE(m_prompter->boxes.at(0).title, QStringLiteral("Generator"));
    QCOMPARE(
        m_prompter->boxes.at(0).text,
        QStringLiteral("Generating TIN failed\n\nLine 4 of %1: the east coordinate \"nan\" is not a finite "
                       "number.")
            .arg(data));
    // QTRY_VERIFY turns the event loop and retries for up to five seconds before failing.
    QTRY_VERIFY(!QFile::exists(target));
    QVERIFY(generateButton()->isEnabled());
}

// Each row writes one input file into the test's folder and says what the single box reads.
void TinDialogTest::everyOutcomeSaysWhy_data()
{
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QByteArray>("dataText");
    // Empty: the target in the temporary folder.
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<bool>("succeeds");
    // After "Generating TIN succeeded" or "failed" and a blank line; %1 stands for the data path, %2 for
    // the target's.
    QTest::addColumn<QString>("details");

    QTest::newRow("text named .dxf") << "notes.dxf" << QByteArray("Survey notes\nno drawing here\n")
                                     << QString() << false << "%1 is not a DXF drawing.";
    QByteArray blockOnly;
    {
        QFile file(QStringLiteral(TEST_DATA_DIR "/blockonly.dxf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        blockOnly = file.readAll();
    }
    QTest::newRow("faces in blocks only") << "door.dxf" << blockOnly << QString() << false
                                          << "The drawing holds no 3DFACE entities in its model space";
    // The start of an ENTITIES section: four lines.
    const QByteArray head("0\nSECTION\n2\nENTITIES\n");
    // One 3DFACE of twenty lines: corners (0,0,1), (10,0,2) and (0,10,3) under the DXF group codes
    // 10/20/30, 11/21/31 and 12/22/32.
    const QByteArray good("0\n3DFACE\n10\n0\n20\n0\n30\n1\n11\n10\n21\n0\n31\n2\n12\n0\n22\n10\n32\n3\n");
    QByteArray bad = good;
    // Puts "nan" as the second corner's value under code 21.
    bad.replace("21\n0\n", "21\nnan\n");
    QTest::newRow("no usable face")
        << "nan.dxf" << head + bad + bad + "0\nENDSEC\n0\nEOF\n"
        << QString() << false
        << "No 3DFACE entity of the drawing's model space can be used: each has a "
           "corner that is not a finite number or is larger than 1e38 (2 left out; the "
           "first ends at line 24).";
    // Four head lines, twenty of the good face and twenty of the first bad one give 44; the good
    // face is used, so the run succeeds with the rest reported.
    QTest::newRow("faces left out")
        << "some.dxf" << head + good + bad + bad + "0\nENDSEC\n0\nEOF\n"
        << QString() << true
        << "3DFACE entities left out for a corner that is not a finite number or is "
           "larger than 1e38: 2 (the first ends at line 44).";
    // Corners on one line: the third corner of each face is its first.
    QByteArray flat = good;
    flat.replace("22\n10\n", "22\n0\n");
    const QString noArea("No 3DFACE entity of the drawing's model space has an area: seen from above, the "
                         "corners of each lie on one line.");
    QTest::newRow("faces without area") << "flat.dxf" << head + flat + flat + "0\nENDSEC\n0\nEOF\n"
                                        << QString() << false << noArea;
    QTest::newRow("faces without area, others left out")
        << "flatnan.dxf" << head + flat + bad + "0\nENDSEC\n0\nEOF\n"
        << QString() << false
        << noArea
            + " 3DFACE entities left out for a corner that is not a finite number or is larger than 1e38: 1 "
              "(the "
              "first ends at line 44).";
    // The size 25 keeps the three zero bytes in the text, which would otherwise end the byte array
    // at the first of them.
    QTest::newRow("binary drawing")
        << "binary.dxf" << QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 25) << QString() << false
        << "%1 is a binary DXF drawing, which cannot be read; save it as an ASCII DXF "
           "drawing.";

    // Three points not on one line, enough for a triangle.
    const QByteArray points("P1,,0,0,1\nP2,,10,0,2\nP3,,0,10,3\n");
    // A CRLF line, an empty one and one of spaces after the points are accepted; success with
    // nothing further to tell.
    QTest::newRow("blank lines ending a point file") << "end.dat" << points + "\r\n\n  \n"
                                                     << QString() << true << QString();
    // All three points on the line y = x.
    QTest::newRow("collinear points")
        << "line.dat" << QByteArray("a,,0,0,1\nb,,1,1,1\nc,,2,2,1\n") << QString() << false
        << "The points of %1 make no triangle: there are fewer than three distinct "
           "points, or all lie on one line.";
    // The fourth line of the file holds the coordinate that is too large; the message quotes it as
    // written.
    QTest::newRow("points too far apart")
        << "far.dat" << points + "P4,,1e308,-1e308,0\n"
        << QString() << false
        << "Line 4 of %1: the north coordinate \"-1e308\" is too large; a TIN "
           "holds coordinates up to 1e38 in size.";
    // Root may write anywhere, but not into a folder that is not there or below a file: the folder that
    // refused is named.
    QTest::newRow("no such folder") << "site.dat" << points << "missing/site.qvr" << false
                                    << "Cannot create the TIN database %2 in the folder %3: no such file or "
                                       "folder.";
    // site.dat is the row's data file, so the target's folder is a file.
    QTest::newRow("folder is a file") << "site.dat" << points << "site.dat/site.qvr" << false
                                      << "Cannot create the TIN database %2 in the folder %3: not a folder.";
}

// Every row chooses its own data and target, runs once and compares the one box with the row's
// text.
void TinDialogTest::everyOutcomeSaysWhy()
{
    QFETCH(QString, dataName);
    QFETCH(QByteArray, dataText);
    QFETCH(QString, targetName);
    QFETCH(bool, succeeds);
    QFETCH(QString, details);
    const QString data = m_folder->filePath(dataName);
    // An empty targetName means out.qvr in the test's folder.
    const QString target = m_folder->filePath(targetName.isEmpty() ? QStringLiteral("out.qvr") : targetName);
    QVERIFY(writeText(data, dataText));
    choose(data, target);
    QVERIFY(generateAndWait());

    QCOMPARE(m_prompter->boxes.size(), 1);
    const ScriptedPrompter::Box box = m_prompter->boxes.at(0);
    QCOMPARE(box.kind, succeeds ? QStringLiteral("information") : QStringLiteral("critical"));
    QString text
        = succeeds ? QStringLiteral("Generating TIN succeeded") : QStringLiteral("Generating TIN failed");
    // %1, %2 and %3 are replaced in a copy of details, so the fetched row stays as it was.
    if (!details.isEmpty())
        text += QStringLiteral("\n\n")
            + QString(details)
                  .replace(QLatin1String("%1"), data)
                  .replace(QLatin1String("%2"), target)
                  .replace(QLatin1String("%3"), QFileInfo(target).absolutePath());
    QCOMPARE(box.text, text);
    // A failed run leaves no database, not even an empty one.
    QTRY_COMPARE(QFileInfo::exists(target), succeeds);
    // The data file is never removed, whatever the outcome.
    QVERIFY(QFileInfo::exists(data));
}

// situation names the setup refusals() builds before Generate is clicked; title and text are what
// the last box shows, %1 standing for the target.
void TinDialogTest::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no data file") << "missing"
                                  << "Generating Error"
                                  << "Data file does not exist!";
    QTest::newRow("data file as target") << "same"
                                         << "Generating Error"
                                         << "Target file must differ from data file";
    QTest::newRow("link to data file as target") << "link"
                                                 << "Generating Error"
                                                 << "Target file must differ from data file";
    QTest::newRow("keep target") << "no"
                                 << "Overwrite?"
                                 << "Target file already exists, overwrite";
    QTest::newRow("target cannot go") << "locked"
                                      << "Access denied"
                                      << "Unable to overwrite given file";
    // Refused without a question: a yes would not change it.
    QTest::newRow("text file as target") << "text"
                                         << "Generating Error"
                                         << "Target file is not a TIN database and is not overwritten";
    QTest::newRow("road file as target") << "road"
                                         << "Generating Error"
                                         << "Target file is not a TIN database and is not overwritten";
    QTest::newRow("empty file as target") << "empty"
                                          << "Generating Error"
                                          << "Target file is not a TIN database and is not overwritten";
    // A TIN another program was killed while writing: a new TIN in its place would take the old write.
    QTest::newRow("TIN with the journal of an unfinished write")
        << "journal"
        << "Generating Error"
        << "%1 is not replaced: beside it lies %1-journal, the journal of a write to it that did not end. "
           "Open "
           "it once with the program that wrote it, which rolls that write back, or remove the journal to "
           "replace it all the same.";
    // A TIN a program had open in write-ahead-log mode: the log would be played over a new TIN.
    QTest::newRow("TIN with the write-ahead log of a killed program")
        << "log"
        << "Generating Error"
        << "%1 is not replaced: beside it lies %1-wal, the write-ahead log of a program that has it open or "
           "ended without closing it, which would be played over the new TIN. Close that program, or open "
           "the "
           "TIN once with it and close it again, which writes the log into the TIN, or remove the log to "
           "replace the TIN all the same. Nothing was changed.";
}

// Each row starts from a copy of site.dat and a TIN at site.qvr; the situation then changes the
// chosen data, the target or the file at it.
void TinDialogTest::refusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, title);
    QFETCH(QString, text);
    const QString data = m_folder->filePath(QStringLiteral("site.dat"));
    QVERIFY(QFile::copy(QStringLiteral(TEST_DATA_DIR "/site.dat"), data));
    QString target = m_folder->filePath(QStringLiteral("site.qvr"));
    // Written for every row, so rows that move the target elsewhere still leave a TIN beside the
    // one they use.
    QVERIFY(writeTin(target));
    QString chosenData = data;
    if (situation == QLatin1String("missing")) {
        chosenData = m_folder->filePath(QStringLiteral("missing.dat"));
    } else if (situation == QLatin1String("same")) {
        target = data;
    } else if (situation == QLatin1String("link")) {
        target = m_folder->filePath(QStringLiteral("link.qvr"));
        // A link to the data file, so the paths differ but lead to one file.
        QVERIFY(QFile::link(data, target));
    } else if (situation == QLatin1String("no")) {
        m_prompter->answer = QMessageBox::No;
    } else if (situation == QLatin1String("locked")) {
        // A folder cannot be replaced by a file, not even by root.
        target = m_folder->filePath(QStringLiteral("folder.qvr"));
        // The target is a folder holding another folder, so there is no file to read before the
        // run.
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("folder.qvr/inside")));
    } else if (situation == QLatin1String("text")) {
        QVERIFY(writeText(target, "old model"));
    } else if (situation == QLatin1String("road")) {
        // The road file open in the program, say.
        target = m_folder->filePath(QStringLiteral("road.rod"));
        QVERIFY(writeText(target, "<?xml version=\"1.0\"?>\n<Road><Version>4</Version></Road>\n"));
    } else if (situation == QLatin1String("empty")) {
        QVERIFY(writeText(target, QByteArray()));
    } else if (situation == QLatin1String("journal")) {
        QVERIFY(leaveHotJournal(target));
    } else if (situation == QLatin1String("log")) {
        QVERIFY(leaveWriteAheadLog(target));
    }
    // Only a file can be read; for the folder there is nothing to compare.
    const QByteArray before = QFileInfo(target).isFile() ? readAll(target) : QByteArray();
    choose(chosenData, target);
    generateButton()->click();

    // No row starts a run, so the dialog stays idle with its bar hidden.
    QVERIFY(!m_dialog->generator());
    QVERIFY(m_bar->isHidden());
    QVERIFY(generateButton()->isEnabled());
    QCOMPARE(m_prompter->boxes.last().title, title);
    // replace() changes text in place, so %1 becomes the target's path.
    QCOMPARE(m_prompter->boxes.last().text, text.replace(QLatin1String("%1"), target));
    if (title == QLatin1String("Overwrite?"))
        QCOMPARE(m_prompter->questionButtons, QMessageBox::No | QMessageBox::Yes);
    QVERIFY(QFileInfo::exists(target));
    QFile input(data);
    QVERIFY(input.open(QIODevice::ReadOnly));
    // The data file is as copied, even when it was itself chosen, or linked to, as the target.
    QVERIFY(input.readAll().startsWith("P1,,100.0"));
    if (QFileInfo(target).isFile())
        QCOMPARE(readAll(target), before);
    // No new TIN's file was left beside the target.
    QVERIFY(beside(target).isEmpty());
    // These refusals come before any overwrite question, so theirs is the only box; "missing" is
    // left out of this count.
    if (title == QLatin1String("Generating Error") && situation != QLatin1String("missing"))
        QCOMPARE(m_prompter->boxes.size(), 1);
}

// The old TIN's rights are owner read and write and group read; the new TIN should keep them.
void TinDialogTest::overwriteReplacesOldTin()
{
    const QString target = m_folder->filePath(QStringLiteral("site.qvr"));
    QVERIFY(writeTin(target));
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(target, permissions));
    choose(QStringLiteral(TEST_DATA_DIR "/site.dat"), target);
    QVERIFY(generateAndWait());
    // The overwrite question, then the success box.
    QCOMPARE(m_prompter->boxes.size(), 2);
    QCOMPARE(m_prompter->boxes.at(0).kind, QStringLiteral("question"));
    QCOMPARE(m_prompter->boxes.at(1).text, QStringLiteral("Generating TIN succeeded"));
    // The four triangles of the point file, readable by whom the old TIN was.
    QCOMPARE(readTin(target).triangles.size(), size_t(4));
    // 0x7077 keeps the owner, group and other bits and drops the 0x0700 bits, which tell what the
    // current user may do.
    QCOMPARE(QFile::permissions(target) & 0x7077, permissions);
    QVERIFY(beside(target).isEmpty());
}

// Inputs that fail after the overwrite question was answered yes.
void TinDialogTest::failedRunKeepsOldTin_data()
{
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QByteArray>("dataText");
    // An ENTITIES section holding only a LINE, no 3DFACE.
    QTest::newRow("drawing without faces")
        << "lines.dxf"
        << QByteArray(
               "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\nT\n10\n0\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n");
    // One face with corners (0,0), (5,5) and (10,10) seen from above, all on one line.
    QTest::newRow("faces without area")
        << "flat.dxf"
        << QByteArray(
               "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n10\n0\n20\n0\n30\n1\n11\n5\n21\n5\n31\n2\n12\n10\n22\n"
               "10\n32\n3\n0\nENDSEC\n0\nEOF\n");
    QTest::newRow("bad point file") << "bad.dat"
                                    << QByteArray("a,,0,0,1\nb,,10,0,1\nc,,0,10,1\nd,,nan,5,1\n");
    QTest::newRow("points on a line") << "line.dat" << QByteArray("a,,0,0,1\nb,,1,1,1\nc,,2,2,1\n");
}

// The old TIN must be byte for byte as it was, both when the run is over and after its generator
// is deleted.
void TinDialogTest::failedRunKeepsOldTin()
{
    QFETCH(QString, dataName);
    QFETCH(QByteArray, dataText);
    const QString data = m_folder->filePath(dataName);
    const QString target = m_folder->filePath(QStringLiteral("site.qvr"));
    QVERIFY(writeText(data, dataText));
    QVERIFY(writeTin(target));
    const QByteArray before = readAll(target);
    choose(data, target);
    QVERIFY(generateAndWait());
    QCOMPARE(m_prompter->boxes.size(), 2);
    QCOMPARE(m_prompter->boxes.at(0).kind, QStringLiteral("question"));
    QCOMPARE(m_prompter->boxes.at(1).kind, QStringLiteral("critical"));
    QVERIFY(m_prompter->boxes.at(1).text.startsWith(QStringLiteral("Generating TIN failed\n\n")));
    // The old TIN as it was, and nothing of the new one left beside it, right when the run is over.
    QCOMPARE(readAll(target), before);
    QVERIFY(beside(target).isEmpty());
    // Runs the pending deleteLater() calls, so anything deleting the finished generator does to
    // the files is seen before the next checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(readAll(target), before);
    // Only the data file and the old TIN remain in the folder.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// 8000 points keep the run going long enough to be rejected while writing.
void TinDialogTest::rejectDuringRunLeavesNoTarget()
{
    const QString target = largeTarget();
    QPointer<TinGenerator> generator = startLargeRun(8000);
    QVERIFY(generator);
    QVERIFY(!m_bar->isHidden());
    QVERIFY(!generateButton()->isEnabled());
    QVERIFY(!button("selectData")->isEnabled());

    // Once the writer has begun, the new TIN is written beside the target, which is
    // not there until it is complete. A run that ends meanwhile has its finish queued, which must come to
    // nothing after the reject.
    QVERIFY(waitForProgress(*generator, *generator->job(), pointFileBar(0)));
    QVERIFY(!beside(target).isEmpty() || generator->isFinished());
    QVERIFY(!QFile::exists(target) || generator->isFinished());
    // Rejecting during a run drops the generator at once and ends the dialog as Rejected.
    m_dialog->reject();
    QVERIFY(!m_dialog->generator());
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));

    // The abandoned generator ends on its own and takes its output along; the dialog says nothing.
    QTRY_VERIFY_WITH_TIMEOUT(generator.isNull(), 120000);
    QVERIFY(!QFile::exists(target));
    QVERIFY(beside(target).isEmpty());
    QVERIFY(m_prompter->boxes.isEmpty());
}

// The same reject, with a TIN already at the target.
void TinDialogTest::rejectDuringRunKeepsOldTin()
{
    const QString target = largeTarget();
    QVERIFY(writeTin(target));
    const QByteArray before = readAll(target);
    QPointer<TinGenerator> generator = startLargeRun(8000);
    QVERIFY(generator);
    // The only box is the overwrite question answered before the run started.
    QCOMPARE(m_prompter->boxes.size(), 1);
    QCOMPARE(m_prompter->boxes.at(0).kind, QStringLiteral("question"));
    QVERIFY(waitForProgress(*generator, *generator->job(), pointFileBar(0)));
    QCOMPARE(readAll(target), before);
    m_dialog->reject();
    QTRY_VERIFY_WITH_TIMEOUT(generator.isNull(), 120000);
    QCOMPARE(readAll(target), before);
    QVERIFY(beside(target).isEmpty());
    // Still that one box: the abandoned run told nothing.
    QCOMPARE(m_prompter->boxes.size(), 1);
}

// The dialog is destroyed during the run; the generator has to outlive it, delete itself and leave
// no target.
void TinDialogTest::destroyDuringRunLeavesNoTarget()
{
    const QString target = largeTarget();
    QPointer<TinGenerator> generator = startLargeRun(8000);
    QVERIFY(generator);
    m_dialog.reset();
    QTRY_VERIFY_WITH_TIMEOUT(generator.isNull(), 120000);
    QVERIFY(!QFile::exists(target));
    QVERIFY(m_prompter->boxes.isEmpty());
}

// Both ways the dialog can let go of a running generator before the program quits.
void TinDialogTest::quitWhileWritingLeavesNoTarget_data()
{
    QTest::addColumn<bool>("rejected");
    QTest::newRow("dialog rejected") << true;
    QTest::newRow("dialog destroyed") << false;
}

// 100000 points, so the run is still writing when the program quits.
void TinDialogTest::quitWhileWritingLeavesNoTarget()
{
    QFETCH(bool, rejected);
    const QString target = largeTarget();
    QPointer<TinGenerator> generator = startLargeRun(100000);
    QVERIFY(generator);
    QVERIFY(waitForProgress(*generator, *generator->job(), pointFileBar(0)));
    // The quit has to find the thread still at work.
    QVERIFY(!generator->isFinished());
    if (rejected)
        m_dialog->reject();
    else
        m_dialog.reset();

    // The program quits at once: its main loop ends with the generator still at work.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // Quitting waited for the thread and took the partial database along.
    QVERIFY(generator.isNull());
    QVERIFY(!QFile::exists(target));
    QVERIFY(m_prompter->boxes.isEmpty());
}

// Calls the finish slot by name with no run started, as a stray finish would arrive; it shows
// nothing and leaves Generate disabled, no files being chosen.
void TinDialogTest::finishWithoutGenerator()
{
    QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), "onFinished"));
    QVERIFY(m_prompter->boxes.isEmpty());
    QVERIFY(!generateButton()->isEnabled());
}

void TinDialogTest::longPathsWrapInTheBox()
{
    // The real boxes: a path of long folder names, as the too-long refusal names, wraps within the box
    // and the screen instead of running past the box's edge.
    TinPrompter::setInstance(nullptr);
    // "/survey" and five folders of 100 letters each: 7 + 5 × 101 = 512 characters.
    QString path = QStringLiteral("/survey");
    for (int i = 0; i < 5; ++i)
        path += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    const QString text
        = QStringLiteral("No TIN is written to %1: its path is too long for a TIN database.").arg(path);
    int shown = 0;
    // Runs inside each box's own event loop, checks its size and text, and closes it.
    auto check = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++shown;
        // Closes the box even when a QVERIFY below returns early from the lambda, so the modal
        // call returns and the loop can stop.
        auto close = qScopeGuard([box] { box->done(QMessageBox::Ok); });
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QVERIFY(label->isVisible());
        const QRect screen = box->screen()->availableGeometry();
        QVERIFY2(box->width() <= screen.width(), qPrintable(QString::number(box->width())));
        // Every line of the text lies within the label.
        QVERIFY2(
            label->minimumSizeHint().width() <= label->width(),
            qPrintable(QStringLiteral("%1 > %2").arg(label->minimumSizeHint().width()).arg(label->width())));
        // The wrapped text needs no more height than the label has.
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
        // In lines across a wide box, not a column of folder names.
        QVERIFY2(label->width() >= std::min(480, screen.width() / 2),
                 qPrintable(QString::number(label->width())));
        // Copied as written, without the breaks put in.
        QGuiApplication::clipboard()->clear();
        // Ctrl+C on the box puts its text on the clipboard.
        QTest::keySequence(box, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    };
    // Each kind of box in turn: critical, information, question.
    for (int kind = 0; kind < 3; ++kind) {
        // Queued before the modal call, so it runs once that call's event loop is turning.
        QTimer::singleShot(0, this, check);
        if (kind == 0)
            TinPrompter::instance()->critical(m_dialog.get(), QStringLiteral("Generator"), text);
        else if (kind == 1)
            TinPrompter::instance()->information(m_dialog.get(), QStringLiteral("Generator"), text);
        else
            TinPrompter::instance()->question(m_dialog.get(), QStringLiteral("Generator"), text,
                                              QMessageBox::Yes | QMessageBox::No);
        // A QVERIFY failing in the lambda returns only from the lambda, so the failure is checked
        // here.
        if (QTest::currentTestFailed())
            return;
    }
    // Each of the three calls showed a box that check found.
    QCOMPARE(shown, 3);
}

// tindialog.moc, included below, holds the meta-object code Q_OBJECT needs for TinDialogTest,
// which is declared in this source file.
TRELVIN_TEST_MAIN(TinDialogTest)
#include "tindialog.moc"
