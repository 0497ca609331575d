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

template <typename Read> bool flagOrFalse(const char* what, Read read) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCInfo(logCatalog).noquote() << what << error.what();
        return false;
    }
}

} // namespace

void sealWritten(const TessarinLibrary& library, const QString& path, ImageExportFormat format, qint64 id,
                 const std::optional<ImageScaleMetadata>& ism) {
    const std::shared_ptr<C2PASealer> sealer = library.sealer();
    if (!sealer)
        return;
    const bool adjusted = flagOrFalse("Presentation for the seal:", [&] {
        return !presentation(library.catalog(), id).tidied().isChartTrue();
    });
    const bool cropped =
        flagOrFalse("Crop for the seal:", [&] { return crop(library.catalog(), id).has_value(); });
    const QString name = QFileInfo(path).fileName();
    const QString original = originalPath(library.catalog(), id).value_or(path);
    C2PAManifest::OpenedPicture opened;
    opened.title = QFileInfo(original).fileName();
    opened.format = QMimeDatabase().mimeTypeForFile(original, QMimeDatabase::MatchExtension).name();
    opened.sha256 = originalSHA256(library.catalog(), id);
    const QString manifest =
        C2PAManifest::json(name, ism, adjusted, cropped, library.capturesItsOwn(), opened);
    library.seals().note(name, sealer->seal(path, format, manifest));
}

} // namespace tessarin
