#include "TessarinCatalog/Import/ImportPreparation.h"

#include "TessarinCatalog/Library/ImportStaging.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/ImportFormats.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

namespace tessarin {

PreparedFile prepareFacts(const QString& path) {
    PreparedFile file;
    file.path = path;
    file.supported = ImportFormats::isSupported(path);
    if (!file.supported)
        return file;
    try {
        file.facts = extractMetadata(path);
    } catch (const std::exception& error) {
        logCaught(logImport, "Reading a file to import", error);
        file.readFailure = QString::fromUtf8(error.what());
    }
    return file;
}

void preparePictures(const TessarinLibrary& library, PreparedFile& file, const QString& stagedIn) {
    file.picturesTried = true;
    file.uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    file.stagedIn = stagedIn;
    try {
        file.pictures = generateDerivatives(library.url(stagedIn), file.uid, file.path);
    } catch (const std::exception& error) {
        // An object whose pixels cannot be read, or whose pictures cannot be made, is no object.
        logCaught(logImport, "Making an imported object's pictures", error);
        file.picturesRefused = QString::fromUtf8(error.what());
        discardPictures(library, file);
        return;
    }
    // The colours and the print are read from the written preview, as they are when read again later.
    const QString preview = library.url(stagedIn + '/' + file.pictures->preview);
    const Picture picture = decodedPicture(preview);
    try {
        file.colors = readColors(picture);
    } catch (const std::exception& error) {
        // Colours can be read again from the object record.
        logCaught(logImport, "Analysing an imported object's colours", error);
    }
    try {
        if (!picture.isNull())
            file.print = featurePrint(picture);
    } catch (const std::exception& error) {
        // A missing print is made again when similar objects are asked for.
        logCaught(logImport, "Describing an imported object", error);
    }
    const QDateTime modified = QFileInfo(preview).lastModified();
    if (modified.isValid())
        file.previewMtime = double(modified.toMSecsSinceEpoch());
}

std::optional<QString> placePictures(const TessarinLibrary& library, const PreparedFile& file) {
    if (!file.pictures)
        return std::nullopt;
    for (const QString& relative : {file.pictures->preview, file.pictures->thumb}) {
        const QString staged = library.url(file.stagedIn + '/' + relative);
        // Put in place already by an earlier try of the same transaction.
        if (!QFileInfo::exists(staged) && QFileInfo::exists(library.url(relative)))
            continue;
        if (std::optional<QString> failed = ImportStaging::putInPlace(library.root(), staged, relative))
            return failed;
    }
    return std::nullopt;
}

void discardPictures(const TessarinLibrary& library, PreparedFile& file) {
    if (file.uid.isEmpty())
        return;
    // Wherever they are: staged, or put in place by a transaction that then failed. Their names hold
    // the file's own fresh uid, so no other object's pictures are met.
    const DerivativePaths paths = derivativePaths(file.uid);
    for (const QString& relative : {paths.preview, paths.thumb}) {
        if (!file.stagedIn.isEmpty())
            library.removeOwnedFile(file.stagedIn + '/' + relative);
        library.removeOwnedFile(relative);
    }
    file.pictures.reset();
}

} // namespace tessarin
