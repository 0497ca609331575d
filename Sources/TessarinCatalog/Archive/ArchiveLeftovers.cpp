#include "TessarinCatalog/Archive/ArchiveLeftovers.h"

#include <QDir>
#include <QFileInfo>

namespace tessarin::Archive {

void sweepLeftovers(const QDateTime& now, const QString& folder) {
    const QDir temporary(folder.isEmpty() ? QDir::tempPath() : folder);
    const auto entries =
        temporary.entryInfoList({QStringLiteral("tessarin-push-*")},
                                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QDateTime modified = entry.lastModified();
        if (modified.isValid() && modified.secsTo(now) <= 86400)
            continue;
        // A link is removed as a link: what it points to is not ours to delete.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

} // namespace tessarin::Archive
