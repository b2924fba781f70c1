#pragma once

#include <road/atomicfile.h>

#include <QString>
#include <QStringList>

namespace Zemko::Trelvin {

// What the user must hear of a file that a save (a road, a stake list, a TIN) put in place with a
// warning, Pelko::Road::isWritten holding: the file at path, what is amiss and the system's reason
// (errno) where there is one. Empty for None and for outcomes that left the file unwritten, which each
// caller words for what it saves.
QString writtenWarningText(Pelko::Road::SaveError outcome, int systemError, const QString& path);

// What the user should hear of the files a save at path found beside the file it writes and kept
// (Pelko::Road::AtomicFile::keptLeftovers): they look like what saves stopped before their end leave, but
// their names, cut short, may be another file's saves', or they are another user's. The first few are
// named. tinRun words it for a run of the TIN plug-in, otherwise for a save. Empty where there are none.
QString keptLeftoversText(const QString& path, const QStringList& leftovers, bool tinRun);

// The file a save at path writes, every link followed; path itself where they lead nowhere.
QString writtenFile(const QString& path);

// path as the user gave it, in native separators, and where its links lead when that is another file
// ("site.qvr (a link to /data/site.qvr)"), that shown as cleanedPath does.
QString pathAndLinkTarget(const QString& path, const QString& file);

// path in native separators, absolute and without "." and ".." (a link's relative target leaves them):
// its folder with every link resolved, where path has them and the folder is there, else spelt shorter.
QString cleanedPath(const QString& path);

} // namespace Zemko::Trelvin
