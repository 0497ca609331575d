/*
 * Routes a selection to the exporter for its target while one FullSizeTurn is held for the whole
 * run. The checks go in a fixed order: Europeana, the refused archive, the run with parts, and
 * then the switch over the remaining targets. Each exporter's summary is returned unchanged, and
 * nothing is caught here.
 */
#include "TessarinCatalog/Export/ExportDispatch.h"

#include "TessarinCatalog/Export/EuropeanaExport.h"
#include "TessarinCatalog/Export/ExportFiles.h"
#include "TessarinCatalog/Export/ExportImages.h"
#include "TessarinCatalog/Export/ExportPackage.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/Export/ExportWithParts.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Picture/FullSizeTurn.h"

namespace tessarin {

ExportSummary exportSelection(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              ExportTarget target, const QString& folder, bool embedMetadata, bool scaleBar,
                              const std::optional<ExportParts>& parts, LidoFiles lido,
                              const ExportProgressCallback& progress) {
    // The run's pictures are developed at full size one after another; a focus reading in the
    // background waits until the run is over instead of holding its own full-size picture beside them.
    const FullSizeTurn turn;
    // Tested before `parts`, so a Europeana export takes no notice of parts, embedding, the scale
    // bar or the LIDO choice.
    if (target == ExportTarget::europeana)
        return exportEuropeana(library, ids, folder, library.europeanaDataProvider(), progress);
    if (target == ExportTarget::archive)
        throw ArchiveError::notSignedIn();
    // Parts win over the switch: an imageTiff export with parts goes to exportWithParts, which
    // receives the target and decides by it.
    if (parts)
        return exportWithParts(library, ids, target, folder, *parts, embedMetadata, scaleBar, lido, progress);
    switch (target) {
    case ExportTarget::package:
        return exportPackage(library, ids, folder, embedMetadata, scaleBar, progress);
    case ExportTarget::imageTiff:
        return exportImages(library, ids, ImageExportFormat::tiff, folder, scaleBar, progress);
    case ExportTarget::imageJpeg:
        return exportImages(library, ids, ImageExportFormat::jpeg, folder, scaleBar, progress);
    case ExportTarget::imageSet:
        return exportImageSets(library, ids, folder, embedMetadata, scaleBar, progress);
    // CSV, LIDO and the other record formats end here. A new target without its own case would
    // too, and exportFiles would count its objects as not written.
    default:
        return exportFiles(library, ids, target, folder, scaleBar, lido, progress);
    }
}

} // namespace tessarin
