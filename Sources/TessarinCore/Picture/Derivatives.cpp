/*
 * Turns one source picture into two JPEGs, a preview and a smaller thumb. The source is read once,
 * at preview size; the preview is rendered from that and the thumb from the preview. Both are
 * finished in memory before the disk is touched, then written preview first.
 */
#include "TessarinCore/Picture/Derivatives.h"

#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Text/Format.h"

#include <QDir>

#include <algorithm>

namespace tessarin {

QSize thumbSize(QSize preview) {
    const int w = preview.width();
    const int h = preview.height();
    if (w <= thumbMaxPixel && h <= thumbMaxPixel)
        return preview;
    // A 2000 × 1333 preview gives 1333 × 400 / 2000 = 266.6, so a thumb of 400 × 267. At 2000 × 2
    // the short side comes to 0.4 and rounds to 0, which the floor of 1 keeps from being an empty
    // picture.
    auto side = [](double value) { return std::max(1, int(Format::jsRound(value))); };
    if (w < h)
        return {side(double(w) * thumbMaxPixel / h), thumbMaxPixel};
    return {thumbMaxPixel, side(double(h) * thumbMaxPixel / w)};
}

DerivativePaths derivativePaths(const QString& uid) {
    return {QStringLiteral("derivatives/") + uid + QStringLiteral("_preview.jpg"),
            QStringLiteral("derivatives/") + uid + QStringLiteral("_thumb.jpg")};
}

DerivativePaths generateDerivatives(const QString& libraryRoot, const QString& uid, const QString& source) {
    // A file under a raw name that LibRaw cannot develop may still hold a picture the other readers can.
    const ImageSource image = ImageSource::readable(source);
    if (!image.isValid())
        throw PictureFileError(PictureFileError::Case::fileReadCorruptFile, source);
    const Picture upright = image.readThumbnail(previewMaxPixel);

    const DerivativePaths paths = derivativePaths(uid);
    const QDir root(libraryRoot);
    const QString previewFile = root.filePath(paths.preview);
    const QString thumbFile = root.filePath(paths.thumb);

    const Picture preview = render(upright, upright.width(), upright.height());
    if (preview.isNull())
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, previewFile);
    // Sized from the rendered preview, so the thumb keeps the proportions of the picture it is
    // scaled from.
    const QSize thumbBox = thumbSize({preview.width(), preview.height()});
    const Picture thumb = render(preview, thumbBox.width(), thumbBox.height());
    if (thumb.isNull())
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, thumbFile);

    // Made only after both renders succeed, so a picture that cannot be rendered leaves no new
    // folder or file behind. mkpath also succeeds when the folder already exists.
    if (!root.mkpath(QStringLiteral("derivatives")))
        throw FileError(QStringLiteral("The folder “derivatives” couldn’t be created."),
                        root.filePath(QStringLiteral("derivatives")));

    writePicture(preview, previewFile, PictureFileType::jpeg, previewQuality);
    writePicture(thumb, thumbFile, PictureFileType::jpeg, thumbQuality);
    return paths;
}

} // namespace tessarin
