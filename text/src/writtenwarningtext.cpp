/*
 * Builds the texts the user reads after a save. writtenWarningText picks a message for each
 * outcome that left the file written. keptLeftoversText names up to four leftover files and the
 * save target. Both lean on writtenFile to follow links, on cleanedPath to show paths absolute and
 * resolved, and on pathAndLinkTarget to add where a link leads.
 */
#include <text/systemerrortext.h>
#include <text/writtenwarningtext.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#include <stdlib.h>

namespace Zemko::Trelvin {

QString writtenFile(const QString& path)
{
    // An empty result from resolve falls back to path exactly as the caller gave it.
    const std::string file = Pelko::Road::AtomicFile::resolve(QFile::encodeName(path).toStdString());
    return file.empty() ? path : QFile::decodeName(file.c_str());
}

QString cleanedPath(const QString& path)
{
    // A relative path is joined to the current folder, so every later step works on an absolute
    // path.
    const QString absolute
        = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    // A path that cleanPath leaves unchanged has no "." or ".." in it, so it is returned without
    // touching the disk.
    if (QDir::cleanPath(absolute) == absolute)
        return QDir::toNativeSeparators(absolute);
    // A folder before ".." may be a link, so only the folder resolved says where the file is; Qt's own
    // file paths drop ".." by the letters.
    QString folder = absolute;
    QString name;
    const int slash = absolute.lastIndexOf(QLatin1Char('/'));
    const QString last = absolute.mid(slash + 1);
    // A path ending in "." or ".." is resolved whole and gets no name. Otherwise "/a/b/../c.qvr"
    // gives folder "/a/b/.." and name "c.qvr", and realpath follows b if it is a link.
    if (last != QLatin1String(".") && last != QLatin1String("..")) {
        // A slash at index 0, as in "/x", leaves the root as the folder.
        folder = slash > 0 ? absolute.left(slash) : QStringLiteral("/");
        name = last;
    }
    char* resolved = ::realpath(QFile::encodeName(folder).constData(), nullptr);
    // realpath fails where the folder is not there, so the path is only cleaned by its letters.
    if (!resolved)
        return QDir::toNativeSeparators(QDir::cleanPath(absolute));
    QString cleaned = QFile::decodeName(resolved);
    // realpath with a null buffer allocates the result with malloc, which this releases.
    std::free(resolved);
    if (!name.isEmpty())
        cleaned += (cleaned.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
    return QDir::toNativeSeparators(cleaned);
}

QString pathAndLinkTarget(const QString& path, const QString& file)
{
    // Equal absolute paths mean no link leads elsewhere, so the link note is left out.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(file).absoluteFilePath())
        return QDir::toNativeSeparators(path);
    return QCoreApplication::translate("WrittenWarningText", "%1 (a link to %2)")
        .arg(QDir::toNativeSeparators(path), cleanedPath(file));
}

QString keptLeftoversText(const QString& path, const QStringList& leftovers, bool tinRun)
{
    if (leftovers.isEmpty())
        return QString();
    const char* context = "WrittenWarningText";
    // A few names are enough to find the rest.
    constexpr int named = 4;
    QStringList shown;
    for (const QString& file : leftovers.mid(0, named))
        shown << cleanedPath(file);
    QString list = shown.join(QStringLiteral(", "));
    // With six leftovers, four are named and %n is 2, giving "…, … and 2 more".
    if (leftovers.size() > named)
        list = QCoreApplication::translate(context, "%1 and %n more", nullptr, leftovers.size() - named)
                   .arg(list);
    // QT_TRANSLATE_NOOP only marks both texts for extraction. They are translated under the same
    // context when returned.
    const char* text = tinRun
        ? QT_TRANSLATE_NOOP("WrittenWarningText",
                            "Beside %1 lie files that runs stopped before their end may have left: %2. No "
                            "run is writing them, but this run did not remove them, as their names, cut "
                            "short, may be those of another file's runs, or they are another user's. "
                            "Remove them if no one needs them.")
        : QT_TRANSLATE_NOOP("WrittenWarningText",
                            "Beside %1 lie files that saves stopped before their end may have left: %2. No "
                            "save is writing them, but this save did not remove them, as their names, cut "
                            "short, may be those of another file's saves, or they are another user's. "
                            "Remove them if no one needs them.");
    return QCoreApplication::translate(context, text).arg(pathAndLinkTarget(path, writtenFile(path)), list);
}

QString writtenWarningText(Pelko::Road::SaveError outcome, int systemError, const QString& path)
{
    const char* context = "WrittenWarningText";
    // Unlike the folder message, the file is shown as given, not resolved through its links.
    const QString file = QDir::toNativeSeparators(path);
    switch (outcome) {
    case Pelko::Road::SaveError::FolderNotSynced:
        return QCoreApplication::translate(
                   context,
                   "%1 was written, but its folder could not be synced (%2): until it "
                   "is written again, a crash may lose it.")
            .arg(file, systemErrorText(systemError));
    case Pelko::Road::SaveError::FolderNotReadable:
        return QCoreApplication::translate(context,
                                           "%1 was written, but its folder %2 could not be synced, as it may "
                                           "be written but not read: a crash soon after may lose the new "
                                           "file. Saves into this folder go on without syncing it.")
            .arg(file, cleanedPath(QFileInfo(writtenFile(path)).absolutePath()));
    case Pelko::Road::SaveError::AttributesNotKept:
        return QCoreApplication::translate(
                   context,
                   "%1 was written, but the access list or extended attributes of the "
                   "file it replaced could not be carried over (%2): the file now "
                   "allows its owner alone.")
            .arg(file, systemErrorText(systemError));
    // These outcomes yield an empty string, and the callers word the failure themselves.
    case Pelko::Road::SaveError::None:
    case Pelko::Road::SaveError::WriteFailed:
    case Pelko::Road::SaveError::NotRegularFile:
    case Pelko::Road::SaveError::NotRoadFile:
        break;
    }
    return QString();
}

} // namespace Zemko::Trelvin
