#include "TessarinCatalog/Import/V05FileBringer.h"

#include "TessarinCore/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace tessarin {
namespace {

bool isRegularFile(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// "p.jpg", "p 2.jpg", "p 3.jpg"…
QString numberedName(const QString& name, int number) {
    if (number == 1)
        return name;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0)
        return name + " " + QString::number(number);
    return name.left(dot) + " " + QString::number(number) + name.mid(dot);
}

} // namespace

V05FileBringer::V05FileBringer(QString sourceFolder, QString libraryRoot)
    : sourceFolder_(std::move(sourceFolder)), libraryRoot_(std::move(libraryRoot)) {}

std::optional<QString> V05FileBringer::bring(const QString& storedPath, const QString& folder) {
    const QString source = storedPath.startsWith('/') ? storedPath : sourceFolder_ + "/" + storedPath;
    const QString name = storedPath.mid(storedPath.lastIndexOf('/') + 1);
    if (name.isEmpty() || name == "." || name == ".." || !isRegularFile(source))
        return std::nullopt;

    const QString targetFolder = libraryRoot_ + "/" + folder;
    if (!QFileInfo(targetFolder).isDir()) {
        if (!QDir().mkpath(targetFolder))
            throw FileError(QStringLiteral("The folder could not be created."), targetFolder);
        madeFolders_.append(targetFolder);
    }
    for (int number = 1;; ++number) {
        const QString chosen = numberedName(name, number);
        const QString target = targetFolder + "/" + chosen;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        QFile file(source);
        if (!file.copy(target))
            throw FileError(file.errorString(), source);
        copied_.append(target);
        return folder + "/" + chosen;
    }
}

void V05FileBringer::removeCopied() {
    for (const QString& path : copied_)
        QFile::remove(path);
    copied_.clear();
    for (auto it = madeFolders_.crbegin(); it != madeFolders_.crend(); ++it)
        QDir().rmdir(*it);
    madeFolders_.clear();
}

} // namespace tessarin
