/*
 * Chooses the message a picture file error hands to FileError: a fixed sentence with the file's
 * name for an unreadable picture, or the text of couldNotBeSaved() for a failed write.
 */
#include "TessarinCore/Picture/PictureError.h"

#include "TessarinCore/Files/WholeFileWrite.h"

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
        return couldNotBeSaved(path);
    }
    return {};
}

} // namespace

PictureFileError::PictureFileError(Case errorCase, const QString& path)
    : FileError(sentence(errorCase, path), path), case_(errorCase) {}

// Giving a cause implies a failed write, so kind() answers fileWriteUnknown.
PictureFileError::PictureFileError(const QString& path, const std::optional<QString>& cause)
    : FileError(couldNotBeSaved(path, cause), path), case_(Case::fileWriteUnknown) {}

} // namespace tessarin
