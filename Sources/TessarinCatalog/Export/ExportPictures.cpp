/*
 * Exports objects as single pictures with an XMP sidecar, and supplies the naming and overwrite
 * checks that such exports need. exportImages looks up each original, takes a base name unused in
 * this run, builds the record and calls writeImage, which checks both destinations before it
 * develops, writes and seals. refuseToOverwriteOriginal compares resolved paths against the
 * originals in the catalog and stops an export by throwing.
 */
#include "TessarinCatalog/Export/ExportPictures.h"

#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Export/ExportFileNames.h"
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
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Records/RecordWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessarin {

namespace {

// The path with symbolic links resolved as far as it exists, made absolute and tidied.
QString resolvedPath(const QString& path) {
    // A destination usually does not exist yet, and canonicalFilePath is empty for such a file.
    // Its folder is then resolved instead and the file name put back, so a linked folder still
    // leads to the real path. If the folder is missing as well, the plain absolute path is used.
    const QFileInfo info(path);
    const QString whole = info.canonicalFilePath();
    if (!whole.isEmpty())
        return whole;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath(folder.isEmpty() ? info.absoluteFilePath() : folder + '/' + info.fileName());
}

// The path without the extension of its last component.
QString withoutExtension(const QString& path) {
    // Only a dot inside the last component counts: /a.b/c stays as it is, /a/b.tar.gz becomes
    // /a/b.tar, and /a/.xmp keeps its name because the dot is its first character.
    const qsizetype slash = path.lastIndexOf('/');
    const qsizetype dot = path.lastIndexOf('.');
    return dot > slash + 1 ? path.left(dot) : path;
}

// Backslashes go first. Done last, they would double the ones just added: a_b would end as a, two
// backslashes, _b, where the underscore is a wildcard again.
QString likeEscaped(QString text) {
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("%"), QStringLiteral("\\%"));
    text.replace(QStringLiteral("_"), QStringLiteral("\\_"));
    return text;
}

QString developingStep(bool scaleBar) {
    return scaleBar ? QStringLiteral("Developing the photograph as it is shown, with the scale bar")
                    : QStringLiteral("Developing the photograph as it is shown");
}

} // namespace

WouldOverwriteOriginal::WouldOverwriteOriginal(const QString& path)
    : Error(QFileInfo(path).fileName() +
            " is an original in the library, or its sidecar. Nothing was written "
            "over it — choose another folder for the export."),
      path_(path) {}

// The query only narrows the search by file name, in whatever folder; the decision is made on full
// resolved paths afterwards. Both sides are lowercased, so names differing only in case count as
// the same file.
void refuseToOverwriteOriginal(const TessarinLibrary& library, const QString& destination) {
    const QString target = resolvedPath(destination).toLower();
    const QString stem = withoutExtension(target);
    const bool isSidecar = QFileInfo(target).suffix() == QLatin1String("xmp");
    // For /out/Vase.xmp the name is vase, and the patterns find originals called vase with any
    // extension or none. The extension is left open because a sidecar has to be matched with an
    // original of another type.
    const QString name = likeEscaped(stem.mid(stem.lastIndexOf('/') + 1));
    const std::vector<QString> candidates = library.catalog().writer().read([&](Connection& db) {
        std::vector<QString> paths;
        for (const SqlValue& value : db.fetchColumn(
                 QStringLiteral("SELECT original_path FROM objects\n WHERE lower(original_path) LIKE ? "
                                "ESCAPE '\\' OR lower(original_path) LIKE ? ESCAPE '\\'"),
                 {QStringLiteral("%/") + name + QStringLiteral(".%"), QStringLiteral("%/") + name}))
            if (const std::optional<QString> path = value.optText())
                paths.push_back(*path);
        return paths;
    });
    for (const QString& candidate : candidates) {
        const QString original = resolvedPath(candidate).toLower();
        if (original == target)
            throw WouldOverwriteOriginal(destination);
        // A sidecar beside an original is refused only if it exists and was not written by this
        // program. One that is ours may be replaced, and a missing one may be created.
        if (isSidecar && withoutExtension(original) == stem && QFileInfo::exists(destination) &&
            !isOurSidecar(destination))
            throw WouldOverwriteOriginal(destination);
    }
}

// Looks for the program's own namespace declaration in the first 4096 bytes. A file that cannot be
// opened counts as foreign, so the check above refuses to replace it.
bool isOurSidecar(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString head = QString::fromUtf8(file.read(4096));
    return head.contains(QStringLiteral("xmlns:tessarin=\"") + Exporters::ownNamespaceUri() + '"');
}

// Prefers the picture already in sRGB and otherwise hands over the general one, so either kind of
// development can be written.
void writeDevelopedJpeg(const ExportDevelopment& development, const QString& to,
                        const std::optional<QString>& xmp, std::optional<double> ppi) {
    if (!development.srgb.isNull())
        writeSrgbJpeg(development.srgb, to, xmp, ppi);
    else
        writeSrgbJpeg(development.image, to, xmp, ppi);
}

// The TIFF branch reads only `image`, so a development meant for TIFF must have that filled. Bit
// depth and compression have no effect on a JPEG.
void writeExportPicture(const ExportDevelopment& development, ImageExportFormat format, const QString& to,
                        bool sixteenBits, const std::optional<QString>& xmp, std::optional<double> ppi,
                        int tiffCompression) {
    if (format == ImageExportFormat::tiff)
        writeAdobeRgbTiff(development.image, to, sixteenBits, xmp, ppi, tiffCompression);
    else
        writeDevelopedJpeg(development, to, xmp, ppi);
}

void writeImage(const TessarinLibrary& library, qint64 id, const QString& original, ImageExportFormat format,
                const QString& folder, const QString& base, const ExportRecord& record, bool scaleBar,
                const ExportReport& report) {
    const QDir dir(folder);
    const QString picture = dir.filePath(base + '.' + imageExportFormat::fileExtension(format));
    const QString sidecar = dir.filePath(base + QStringLiteral(".xmp"));
    // Both destinations are checked before the costly developing, so a refusal leaves neither file
    // behind.
    refuseToOverwriteOriginal(library, picture);
    refuseToOverwriteOriginal(library, sidecar);
    const QString pictureName = QFileInfo(picture).fileName();
    if (report)
        report(pictureName, developingStep(scaleBar), 0);
    // A JPEG asks for the development made for sRGB, a TIFF for the general one; this matches the
    // field each writer reads.
    std::optional<ExportDevelopment> development = format == ImageExportFormat::jpeg
                                                       ? exportSrgbDevelopment(library, id, scaleBar)
                                                       : exportDevelopment(library, id, scaleBar);
    if (!development || !development->hasPicture())
        throw PictureFileError(PictureFileError::Case::fileReadCorruptFile, original);
    const std::optional<ImageScaleMetadata> ism = imageScaleMetadata(library.catalog(), id, *development);
    if (report)
        report(pictureName, imageExportFormat::writingStep(format), 0.5);
    // The same text goes into the picture and, at the end, into the sidecar, so the two agree.
    const QString xmp = Exporters::toXmp(record, ism ? &*ism : nullptr);
    const std::optional<double> ppi = ism ? std::optional<double>(ism->pixelsPerInch()) : std::nullopt;
    writeExportPicture(*development, format, picture, sourceHasMoreThan8Bits(original), xmp, ppi, 5);
    // Frees the pixels, which nothing below needs. The camera facts are then copied in before the
    // seal, so the sealed picture is not changed again here.
    development.reset();
    copyCameraFacts(original, picture);
    sealWritten(library, picture, format, id, ism);
    if (report)
        report(base + QStringLiteral(".xmp"), QStringLiteral("Writing the XMP sidecar"), 0.9);
    writeExportBytes(sidecar, xmp.toUtf8());
}

// Failures show only in the counts and, for exceptions, in the log; there is no closing report per
// object. In a run that finishes, written and failed add up to the number of ids.
ExportSummary exportImages(const TessarinLibrary& library, const std::vector<qint64>& ids,
                           ImageExportFormat format, const QString& folder, bool scaleBar,
                           const ExportProgressCallback& progress) {
    qint64 written = 0;
    qint64 failed = 0;
    QSet<QString> used;
    const qint64 total = qint64(ids.size());
    for (qint64 i = 0; i < total; ++i) {
        const qint64 id = ids[size_t(i)];
        try {
            const std::optional<OriginalOfObject> original = originalOfObject(library, id);
            if (!original || !QFileInfo::exists(original->path)) {
                ++failed;
                continue;
            }
            const QString base = unusedBase(safeBase(original->name()), used);
            const std::optional<ExportRecord> record = buildRecord(library.catalog(), id, true);
            if (!record) {
                ++failed;
                continue;
            }
            writeImage(library, id, original->path, format, folder, base, *record, scaleBar,
                       [&](const QString& file, const QString& step, double part) {
                           if (progress)
                               progress({i, total, file, step, part, std::nullopt, true, false});
                       });
            ++written;
        } catch (const CancellationError&) {
            // A stop leaves the loop at once and is not counted as a failure; pictures written
            // before it stay.
            throw;
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote() << "Picture export of object" << id << "failed:" << error.what();
            ++failed;
        }
    }
    return {format == ImageExportFormat::jpeg ? ExportTarget::imageJpeg : ExportTarget::imageTiff, written,
            failed, folder};
}

QString OriginalOfObject::name() const {
    return filename.isEmpty() ? QFileInfo(path).fileName() : filename;
}

// No row gives no answer, while a null column becomes an empty string. Callers therefore test the
// path for existence as well, and name() falls back to the path when the filename is empty.
std::optional<OriginalOfObject> originalOfObject(const TessarinLibrary& library, qint64 id) {
    return library.catalog().writer().read([&](Connection& db) -> std::optional<OriginalOfObject> {
        const auto row =
            db.fetchOne(QStringLiteral("SELECT original_path, filename FROM objects WHERE id = ?"), {id});
        if (!row)
            return std::nullopt;
        return OriginalOfObject{(*row)[0].optText().value_or(QString()),
                                (*row)[1].optText().value_or(QString())};
    });
}

// Knows only the names handed out through `used`, not the files in the folder. Three objects
// called vase become vase, vase_1 and vase_2; if vase_1 was already taken by another object, the
// count simply moves on.
QString unusedBase(const QString& base, QSet<QString>& used) {
    QString candidate = base;
    for (qint64 k = 1; used.contains(candidate); ++k)
        candidate = base + '_' + QString::number(k);
    used.insert(candidate);
    return candidate;
}

} // namespace tessarin
