#include "TessarinCore/Files/WholeFileWrite.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace tessarin {

namespace {

// The cause of the last failed call, read from errno before anything else can change it.
QString causeOf(int error, const QSaveFile& file) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the destination has no room left");
    case EROFS:
        return QStringLiteral("the destination cannot be written to");
    case EACCES:
    case EPERM:
        return QStringLiteral("you do not have permission to write there");
    default:
        break;
    }
    const QString said = file.errorString();
    return said.isEmpty() || said == QLatin1String("Unknown error")
               ? QStringLiteral("the system gave no reason")
               : said;
}

} // namespace

std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return causeOf(errno, file);
    if (file.write(bytes) != bytes.size()) {
        const int error = errno;
        file.cancelWriting();
        return causeOf(error, file);
    }
    if (!file.commit())
        return causeOf(errno, file);
    return std::nullopt;
}

QString couldNotBeSaved(const QString& path, const std::optional<QString>& cause) {
    const QString sentence =
        QStringLiteral("The file “%1” couldn’t be saved").arg(QFileInfo(path).fileName());
    return cause ? sentence + QStringLiteral(": ") + *cause + u'.' : sentence + u'.';
}

} // namespace tessarin
