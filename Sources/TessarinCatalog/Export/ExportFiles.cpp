/*
 * Writes a selection's records as text: CSV puts all rows in one file, the other targets get one
 * file per object. exportFiles builds the records first, then hands them one by one to
 * writeRecordFile and counts what fails. For LIDO, writeRecordFile makes the pictures and the
 * original's copy before the record, because the record lists the name, type and size of each file
 * that was written. The finished record goes to its own file or into a LidoGathered shared by the
 * caller.
 */
#include "TessarinCatalog/Export/ExportFiles.h"

#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Export/Sealing.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCore/Picture/CameraFactsCopy.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Picture/TiffComposite.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/LidoRecord.h"
#include "TessarinCore/Records/RecordWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace tessarin {

namespace {

QString recordKind(ExportTarget target) {
    switch (target) {
    case ExportTarget::jsonLd:
        return QStringLiteral("JSON-LD record");
    case ExportTarget::dublinCore:
        return QStringLiteral("Dublin Core record");
    case ExportTarget::webAnnotation:
        return QStringLiteral("Web Annotation");
    case ExportTarget::xmp:
        return QStringLiteral("XMP sidecar");
    default:
        return QStringLiteral("record");
    }
}

// Gives nothing for a target without a text per object, such as CSV; writeRecordFile then returns
// false and the object counts as not written.
std::optional<QString> recordText(const ExportRecord& record, ExportTarget target) {
    switch (target) {
    case ExportTarget::jsonLd:
        return Exporters::toJsonLd(record);
    case ExportTarget::dublinCore:
        return Exporters::toDublinCore(record);
    case ExportTarget::webAnnotation:
        return Exporters::toWebAnnotation(record);
    case ExportTarget::xmp:
        return Exporters::toXmp(record);
    default:
        return std::nullopt;
    }
}

// The LIDO pictures, developed once for both kinds; their resources in the order written.
std::vector<Exporters::LidoResource> writeLidoPictures(const TessarinLibrary& library,
                                                       const ExportRecord& record, const QDir& dir,
                                                       const QString& base, bool scaleBar, LidoFiles lido,
                                                       const ExportReport& report) {
    std::vector<Exporters::LidoResource> resources;
    const bool tiff = lido.contains(LidoFiles::tiff);
    const bool jpeg = lido.contains(LidoFiles::jpeg);
    // Spares the full-size development when only the record or the original's copy is wanted.
    if (!tiff && !jpeg)
        return resources;
    // The development is reported under the first file it will serve, which is the TIFF when both
    // kinds are asked for.
    report(base + (tiff ? QStringLiteral(".tiff") : QStringLiteral(".jpg")),
           QStringLiteral("Developing the photograph as it is shown"), 0);
    // The TIFF needs the development's floats; a JPEG alone is made as 8-bit sRGB.
    std::optional<ExportDevelopment> development =
        tiff ? exportDevelopment(library, record.objectId, scaleBar)
             : exportSrgbDevelopment(library, record.objectId, scaleBar);
    // An empty list does not stop the LIDO record. The object then counts as written only if the
    // original's copy succeeds.
    if (!development || !development->hasPicture())
        return resources;
    const std::optional<ImageScaleMetadata> ism =
        imageScaleMetadata(library.catalog(), record.objectId, *development);
    const qint64 width = qint64(development->extentWidth);
    const qint64 height = qint64(development->extentHeight);
    // Without a scale the XMP is made from the record alone, and `ppi` stays empty for both
    // writers.
    const QString xmp = Exporters::toXmp(record, ism ? &*ism : nullptr);
    const std::optional<double> ppi = ism ? std::optional<double>(ism->pixelsPerInch()) : std::nullopt;
    if (tiff) {
        const QString name = base + QStringLiteral(".tiff");
        report(name, QStringLiteral("Writing the TIFF in Adobe RGB at full size"), 0.3);
        const std::optional<QString> original = originalPath(library.catalog(), record.objectId);
        // True only when the original is found and holds more than 8 bits; an original that is not
        // found gives false.
        const bool sixteen = original && sourceHasMoreThan8Bits(*original);
        writeAdobeRgbTiff(development->image, dir.filePath(name), sixteen, xmp, ppi, 5);
        if (original)
            copyCameraFacts(*original, dir.filePath(name));
        // Sealed last, once the pixels, the XMP and the camera facts are all in the file.
        sealWritten(library, dir.filePath(name), ImageExportFormat::tiff, record.objectId, ism);
        resources.push_back({name, QStringLiteral("image/tiff"), width, height});
    }
    if (jpeg) {
        const QString name = base + QStringLiteral(".jpg");
        report(name, QStringLiteral("Writing the JPEG in sRGB at full size"), 0.5);
        writeDevelopedJpeg(*development, dir.filePath(name), xmp, ppi);
        if (const std::optional<QString> original = originalPath(library.catalog(), record.objectId))
            copyCameraFacts(*original, dir.filePath(name));
        // The same order as for the TIFF: write, copy the camera facts, then seal.
        sealWritten(library, dir.filePath(name), ImageExportFormat::jpeg, record.objectId, ism);
        resources.push_back({name, QStringLiteral("image/jpeg"), width, height});
    }
    return resources;
}

std::optional<Exporters::LidoResource> writeLidoOriginal(const TessarinLibrary& library,
                                                         const ExportRecord& record, const QDir& dir,
                                                         const QString& base, const ExportReport& report) {
    const std::optional<QString> original = originalPath(library.catalog(), record.objectId);
    if (!original)
        return std::nullopt;
    const QString ext = QFileInfo(*original).suffix().toLower();
    // The extension alone decides, after lower-casing, so "plate.PSD" is taken as layered and its
    // copy ends in ".tiff".
    const bool layered = ext == QLatin1String("psd");
    const QString outExt = layered ? QStringLiteral("tiff") : ext;
    // The "-original" part keeps the copy apart from the developed picture: both may be TIFFs with
    // the same base in the same folder.
    const QString name = base + QStringLiteral("-original") + (outExt.isEmpty() ? QString() : '.' + outExt);
    report(name,
           layered ? QStringLiteral("Writing the layered file's composite as a TIFF")
                   : QStringLiteral("Copying the original byte for byte"),
           0.65);
    const QString to = dir.filePath(name);
    // The refusal has to come before the removal, which could otherwise delete an original lying
    // at this very path.
    refuseToOverwriteOriginal(library, to);
    removeExportedFile(to);
    if (layered)
        writeComposite(*original, to);
    else
        copyExportFile(*original, to);
    // Measured on the original, also when a composite was written. A size that cannot be read is
    // listed as 0 by 0 and does not fail the object.
    const auto size = pixelSize(*original).value_or(std::pair<double, double>{0, 0});
    // The type follows from the output name's extension without reading the file, so a layered
    // original is listed with the type of its TIFF.
    const QString mime = outExt.isEmpty()
                             ? QStringLiteral("application/octet-stream")
                             : QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name();
    return Exporters::LidoResource{name, mime, qint64(size.first), qint64(size.second)};
}

} // namespace

// The lock lets objects be added from several threads; their order is then the order in which they
// arrive.
void LidoGathered::add(QString record) {
    std::lock_guard guard(lock_);
    records_.push_back(std::move(record));
}

// Returns a copy made under the lock, so the caller can go through it while others still add.
std::vector<QString> LidoGathered::records() const {
    std::lock_guard guard(lock_);
    return records_;
}

bool writeRecordFile(const TessarinLibrary& library, const ExportRecord& record, ExportTarget target,
                     const QString& folder, bool scaleBar, LidoFiles lido, const QString& lidoPrefix,
                     const std::shared_ptr<LidoGathered>& gathered, const ExportReport& givenReport) {
    // A missing callback is replaced by one that does nothing, so the steps below can report
    // without testing it.
    const ExportReport report = givenReport ? givenReport : [](const QString&, const QString&, double) {};
    const QString base = recordFileBase(record.uid);
    const QString name = base + '.' + exportTarget::fileExtension(target);
    const QDir dir(folder);
    if (target != ExportTarget::lido) {
        report(name, QStringLiteral("Writing the ") + recordKind(target), 0);
        const std::optional<QString> text = recordText(record, target);
        if (!text)
            return false;
        writeExportText(folder, name, *text);
        return true;
    }
    std::vector<Exporters::LidoResource> resources =
        writeLidoPictures(library, record, dir, base, scaleBar, lido, report);
    if (lido.contains(LidoFiles::original))
        if (std::optional<Exporters::LidoResource> copy =
                writeLidoOriginal(library, record, dir, base, report))
            resources.push_back(*copy);
    const bool collectionManagement = lido.contains(LidoFiles::collectionManagement);
    if (gathered) {
        // Only the names inside the record take the prefix; the files stay where they were
        // written. With the prefix "media/", the file "x.jpg" is listed as "media/x.jpg".
        for (Exporters::LidoResource& resource : resources)
            resource.filename = lidoPrefix + resource.filename;
        report(name, QStringLiteral("Adding the LIDO record to the export's file"), 0.8);
        gathered->add(Exporters::toLidoRecord(record, resources, collectionManagement));
    } else {
        report(name, QStringLiteral("Writing the LIDO record"), 0.8);
        writeExportText(folder, name, Exporters::toLidoRecord(record, resources, collectionManagement));
    }
    // The record is already written or gathered here, so false means only that files were asked
    // for and none was made. One is enough: if the TIFF could not be developed but the original
    // was copied, the object counts. A request for the record alone counts too.
    const bool askedForFiles =
        !lido.intersection({LidoFiles::jpeg, LidoFiles::tiff, LidoFiles::original}).isEmpty();
    return !askedForFiles || !resources.empty();
}

ExportSummary exportFiles(const TessarinLibrary& library, const std::vector<qint64>& ids, ExportTarget target,
                          const QString& folder, bool scaleBar, LidoFiles lido,
                          const ExportProgressCallback& progress) {
    const qint64 total = qint64(ids.size());
    std::vector<ExportRecord> records;
    for (qint64 p = 0; p < total; ++p) {
        // For CSV the reading is the long part, so the count moves with it. For the other targets
        // it stays at 0, because the writing loop starts its own count there.
        if (progress)
            progress({target == ExportTarget::csv ? p : 0, total, QString(),
                      QStringLiteral("Reading the record of object %1 of %2").arg(p + 1).arg(total), 0,
                      std::nullopt, true, false});
        try {
            // An object whose record comes back empty or throws is left out of `records`, and the
            // loop goes on with the next id.
            if (std::optional<ExportRecord> record = buildRecord(library.catalog(), ids[size_t(p)], true))
                records.push_back(std::move(*record));
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote()
                << "Record of object" << ids[size_t(p)] << "not built:" << error.what();
        }
    }
    // Covers both kinds of loss: with 10 ids and 8 records built, the CSV summary reports 8
    // written and 2 missing.
    const qint64 missing = total - qint64(records.size());
    if (target == ExportTarget::csv) {
        const QString csvName = QString::fromLatin1(kExportCsvName);
        if (progress)
            progress({total - 1, total, csvName,
                      QStringLiteral("Writing %1 rows to the spreadsheet").arg(records.size()), 0.5,
                      std::nullopt, true, false});
        writeExportText(folder, csvName, Exporters::toCsv(records));
        return {ExportTarget::csv, qint64(records.size()), missing, QDir(folder).filePath(csvName)};
    }
    qint64 written = 0;
    // From here progress runs over the records built, not the ids, so its total can be smaller
    // than during the reading.
    const qint64 built = qint64(records.size());
    for (qint64 r = 0; r < built; ++r) {
        try {
            if (writeRecordFile(library, records[size_t(r)], target, folder, scaleBar, lido, QString(),
                                nullptr, [&](const QString& file, const QString& step, double part) {
                                    if (progress)
                                        progress({r, built, file, step, part, std::nullopt, true, false});
                                }))
                ++written;
        } catch (const CancellationError&) {
            // Stands ahead of the general handler so that a stop ends the whole run instead of
            // being logged as one failed object.
            throw;
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote()
                << "Record file of object" << records[size_t(r)].objectId << "failed:" << error.what();
        }
    }
    // The difference takes in records not built as well as files not written: with 10 ids, 9 built
    // and 7 written, it is 3.
    return {target, written, total - written, folder};
}

} // namespace tessarin
