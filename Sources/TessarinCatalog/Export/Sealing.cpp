/*
 * Gathers catalogue facts about one exported picture, builds a manifest from them and hands it
 * with the file's path to the library's sealer. Each catalogue read goes through `readOr`, so a
 * failed one is logged and replaced by a fallback while the others still count. What the sealer
 * returns is noted in the library's seal log under the file's name.
 */
#include "TessarinCatalog/Export/Sealing.h"

#include "TessarinCatalog/Export/C2PASealer.h"
#include "TessarinCatalog/Library/SealLog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Objects/ObjectIdentityLookups.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace tessarin {

namespace {

// A catalogue read for the manifest; a failed one gives `otherwise`, since no error leaves sealing
// and the picture is already written.
template <typename Read, typename Value> Value readOr(const char* what, Read read, Value otherwise) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCInfo(logCatalog).noquote() << what << error.what();
        return otherwise;
    }
}

} // namespace

void sealWritten(const TessarinLibrary& library, const QString& path, ImageExportFormat format, qint64 id,
                 const std::optional<ImageScaleMetadata>& ism) {
    const std::shared_ptr<C2PASealer> sealer = library.sealer();
    if (!sealer)
        return;
    const bool adjusted = readOr(
        "Presentation for the seal:",
        [&] { return !presentation(library.catalog(), id).tidied().isChartTrue(); }, false);
    const bool cropped = readOr(
        "Crop for the seal:", [&] { return crop(library.catalog(), id).has_value(); }, false);
    const QString name = QFileInfo(path).fileName();
    // With no recorded original, or after a failed read, the written file itself stands as the
    // opened picture.
    const QString original = readOr(
        "Original for the seal:", [&] { return originalPath(library.catalog(), id).value_or(path); }, path);
    C2PAManifest::OpenedPicture opened;
    opened.title = QFileInfo(original).fileName();
    // Matched by name alone, so the original's contents are not read for its type.
    opened.format = QMimeDatabase().mimeTypeForFile(original, QMimeDatabase::MatchExtension).name();
    // The fallback is a typed optional because `readOr` takes its return type from it; a bare
    // nullopt could not carry a digest.
    opened.sha256 = readOr(
        "Original's digest for the seal:", [&] { return originalSHA256(library.catalog(), id); },
        std::optional<QString>());
    const QString manifest =
        C2PAManifest::json(name, ism, adjusted, cropped, library.capturesItsOwn(), opened);
    library.seals().note(name, sealer->seal(path, format, manifest));
}

} // namespace tessarin
