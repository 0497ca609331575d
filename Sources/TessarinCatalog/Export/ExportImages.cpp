/*
 * Turns a list of object ids into developed pictures and their metadata files, one object after
 * another. The outer loop finds the original, builds the record, settles a base name and passes
 * them to writeImageSet, which develops the photograph once and writes both the TIFF and the JPEG
 * from that result. An error in one object is counted and the loop goes on, while a cancellation
 * ends the run. Progress comes back through a small callback to which the loop adds the object's
 * place in the list.
 */
#include "TessarinCatalog/Export/ExportImages.h"

#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Export/ExportFileNames.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Export/Sealing.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCore/Picture/CameraFactsCopy.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordWriters.h"

#include <QDir>
#include <QFileInfo>

namespace tessarin {

namespace {

// An object that has no original to export from; its closing step says so.
struct NoOriginal {};

} // namespace

ExportSummary exportImageSets(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              const QString& folder, bool embedMetadata, bool scaleBar,
                              const ExportProgressCallback& progress) {
    qint64 written = 0;
    qint64 failed = 0;
    QSet<QString> used;
    const qint64 total = qint64(ids.size());
    for (qint64 l = 0; l < total; ++l) {
        const qint64 id = ids[size_t(l)];
        // Closing reports count the object as done and carry its id: the second of three closes
        // with 2 of 3. The steps inside it report 1 of 3 and no id, so a listener can tell the two
        // kinds apart.
        const auto close = [&](const QString& filename, const QString& step, bool ok) {
            if (progress)
                progress({l + 1, total, filename, step, 1.0, id, ok, false});
        };
        try {
            const std::optional<OriginalOfObject> original = originalOfObject(library, id);
            if (!original || !QFileInfo::exists(original->path))
                throw NoOriginal();
            const std::optional<ExportRecord> record = buildRecord(library.catalog(), id, true);
            if (!record)
                throw NoOriginal();
            const QString base = unique(safeBase(original->name()), used);
            writeImageSet(library, id, original->path, *record, folder, base, embedMetadata, scaleBar,
                          [&](const QString& file, const QString& step, double part) {
                              if (progress)
                                  progress({l, total, file, step, part, std::nullopt, true, false});
                          });
            ++written;
            close(base, QStringLiteral("Written"), true);
        } catch (const CancellationError&) {
            // Passed on before the general handler can see it, so a stop is neither counted nor
            // logged as a failure, and no summary is returned.
            throw;
        } catch (const NoOriginal&) {
            ++failed;
            close(QString(), QStringLiteral("No original"), false);
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote() << "Image set of object" << id << "failed:" << error.what();
            ++failed;
            close(QString(), QStringLiteral("Failed"), false);
        }
    }
    return {ExportTarget::imageSet, written, failed, folder};
}

void writeImageSet(const TessarinLibrary& library, qint64 id, const QString& original,
                   const ExportRecord& record, const QString& folder, const QString& base, bool embedMetadata,
                   bool scaleBar, const ExportReport& givenReport) {
    // An empty callback is swapped for one that does nothing, so the steps below can report
    // without testing it.
    const ExportReport report = givenReport ? givenReport : [](const QString&, const QString&, double) {};
    const QDir dir(folder);
    const QString tiff = base + QStringLiteral(".tiff");
    const QString jpeg = base + QStringLiteral(".jpg");
    const QString sidecar = base + QStringLiteral(".xmp");
    // The names are checked before anything is developed, so a clash ends the set with nothing
    // written.
    for (const QString& name : {tiff, jpeg, sidecar})
        refuseToOverwriteOriginal(library, dir.filePath(name));
    report(tiff,
           scaleBar ? QStringLiteral("Developing the photograph as it is shown, with the scale bar")
                    : QStringLiteral("Developing the photograph as it is shown"),
           0);
    std::optional<ExportDevelopment> development = exportDevelopment(library, id, scaleBar);
    if (!development || development->image.isEmpty())
        throw PictureFileError(PictureFileError::Case::fileReadCorruptFile, original);
    // The scale can be absent. The XMP is then built without it, and both pictures are written
    // with no resolution given.
    const std::optional<ImageScaleMetadata> ism = imageScaleMetadata(library.catalog(), id, *development);
    const QString xmp = Exporters::toXmp(record, ism ? &*ism : nullptr);
    const std::optional<double> ppi = ism ? std::optional<double>(ism->pixelsPerInch()) : std::nullopt;
    report(tiff, QStringLiteral("Writing the TIFF in Adobe RGB at full size"), 0.3);
    // The depth is decided by the original file, not by the developed image.
    writeAdobeRgbTiff(development->image, dir.filePath(tiff), sourceHasMoreThan8Bits(original), xmp, ppi, 5);
    // The camera facts go in before the seal, so that sealing is the last step to touch the
    // finished picture. The JPEG below keeps the same order.
    copyCameraFacts(original, dir.filePath(tiff));
    sealWritten(library, dir.filePath(tiff), ImageExportFormat::tiff, id, ism);
    report(jpeg, QStringLiteral("Writing the JPEG in sRGB at full size"), 0.6);
    writeSrgbJpeg(development->image, dir.filePath(jpeg), xmp, ppi);
    // The JPEG was the last user of the pixels, so their memory is given back before the remaining
    // file work.
    development.reset();
    copyCameraFacts(original, dir.filePath(jpeg));
    sealWritten(library, dir.filePath(jpeg), ImageExportFormat::jpeg, id, ism);
    // Both picture writers were given the XMP either way; the flag decides only whether separate
    // metadata files follow.
    if (embedMetadata)
        return;
    report(sidecar, QStringLiteral("Writing the metadata beside them: XMP, Dublin Core and JSON-LD"), 0.85);
    writeExportText(dir.path(), sidecar, xmp);
    writeExportText(dir.path(), base + QStringLiteral(".dc.xml"), Exporters::toDublinCore(record));
    writeExportText(dir.path(), base + QStringLiteral(".jsonld"), Exporters::toJsonLd(record));
}

} // namespace tessarin
