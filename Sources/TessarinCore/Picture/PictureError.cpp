#include "TessarinCore/Picture/PictureError.h"

#include <QFileInfo>

namespace tessarin {

namespace {

QString sentence(PictureFileError::Case errorCase, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    switch (errorCase) {
    case PictureFileError::Case::fileReadCorruptFile:
        return QStringLiteral("The file “%1” couldn’t be opened because it isn’t in the correct format.")
            .arg(name);
    case PictureFileError::Case::fileWriteUnknown:
        return QStringLiteral("The file “%1” couldn’t be saved.").arg(name);
    }
    return {};
}

} // namespace

PictureFileError::PictureFileError(Case errorCase, const QString& path)
    : FileError(sentence(errorCase, path), path), case_(errorCase) {}

} // namespace tessarin
