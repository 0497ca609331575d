/*
 * Writes bytes through QSaveFile and turns the errno of a failed step into a sentence for the
 * user. errno is zeroed before the open, so that a value left by earlier calls is not taken for
 * the cause.
 */
#include "TessarinCore/Files/WholeFileWrite.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace tessarin {

namespace {

// The cause of the last failed call, read from errno before anything else can change it; other
// causes keep the plain sentence.
WriteFailure failureOf(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {QStringLiteral("the destination has no room left")};
    case EFBIG:
        return {QStringLiteral("the destination does not take a file this large")};
    case EROFS:
        return {QStringLiteral("the destination cannot be written to")};
    case EACCES:
    case EPERM:
        return {QStringLiteral("you do not have permission to write there")};
    default:
        return {};
    }
}

} // namespace

std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failureOf(errno);
    if (file.write(bytes) != bytes.size()) {
        // Saved first because cancelWriting makes calls that may change errno.
        const int error = errno;
        file.cancelWriting();
        return failureOf(error);
    }
    // Until the commit succeeds, a file already at `path` keeps its old content.
    if (!file.commit())
        return failureOf(errno);
    return std::nullopt;
}

QString couldNotBeSaved(const QString& path, const std::optional<QString>& cause) {
    // A path ending in a.jpg with the cause "no room" gives: The file “a.jpg” couldn’t be saved:
    // no room.
    const QString sentence =
        QStringLiteral("The file “%1” couldn’t be saved").arg(QFileInfo(path).fileName());
    return cause ? sentence + QStringLiteral(": ") + *cause + u'.' : sentence + u'.';
}

} // namespace tessarin
