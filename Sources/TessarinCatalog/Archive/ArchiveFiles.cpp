/*
 * Turns one object's original into the set of files a push sends, plus the facts that go with
 * them. archiveFiles develops the picture once, writes the master from it, then scales the JPEG
 * renditions from that same development, so they all share one crop. scalePacket converts stored
 * preview measurements into master pixels. The steps run in a fixed order: the master is the first
 * part, and the folder guard is released only after the last step that can throw.
 */
#include "TessarinCatalog/Archive/ArchiveFiles.h"

#include "TessarinCatalog/Archive/ArchiveLeftovers.h"
#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/Scale/ObjectFactor.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/FileHash.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/MasterWriting.h"
#include "TessarinCore/Picture/Picture.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace tessarin {

namespace {

struct RenditionRow {
    const char* role;
    double longestEdge;
    double quality;
};

// The role serves as file name and as part role, and "web" is also compared by text in
// archiveFiles to record that rendition's size.
constexpr RenditionRow renditionRows[] = {{"thumb", 400, 0.85}, {"preview", 1200, 0.88}, {"web", 3000, 0.9}};

// Removes the working folder unless the files were handed over.
struct FolderGuard {
    QString path;
    bool handedOver = false;
    // Runs during stack unwinding too, so an exception after the guard is made takes the
    // half-filled folder with it.
    ~FolderGuard() {
        if (!handedOver)
            QDir(path).removeRecursively();
    }
};

// QFileInfo::size gives 0 for a missing file, which would pass for an empty one, hence the check
// first.
qint64 sizeOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        throw FileError(QStringLiteral("The file is missing"), path);
    return info.size();
}

// Gives nothing without a valid metric calibration, a detected box or a positive pixel density;
// that last check also keeps the division below from hitting zero.
std::optional<ArchiveFiles::Scale> scalePacket(const Catalog& catalog, qint64 objectId,
                                               const ExportDevelopment& development, qint64 width,
                                               qint64 height) {
    const std::optional<Calibration> scale = calibration(catalog, objectId);
    if (!scale || !scale->isMetricValid)
        return std::nullopt;
    const std::optional<AutoDims> dims = autoDims(catalog, objectId);
    if (!dims || scale->pxPerMm <= 0)
        return std::nullopt;
    const double k = development.masterPixelsPerPreviewPixel;
    std::optional<ImageScaleMetadata> record;
    try {
        record =
            imageScaleMetadata(catalog, objectId, ScaleGeometry{k, width, height, development.cropOrigin});
    } catch (const std::exception&) {
        // Without the record the packet still goes, only without how the scale was measured.
    }
    ArchiveFiles::Scale packet;
    if (record) {
        // Absent and empty texts are both skipped, so howMeasured holds only keys with something
        // to say.
        const auto put = [&](const char* key, const std::optional<QString>& text) {
            if (text && !text->isEmpty())
                packet.howMeasured[QString::fromLatin1(key)] = *text;
        };
        put("method", toString(record->method));
        put("methodNote", record->methodNote);
        put("measuredAt", record->measuredAt);
        put("software", record->software);
        put("plane", record->plane);
        packet.uncertainty = record->uncertainty;
    }
    // Scale first, then shift, because the crop origin is in master pixels. With k = 4, a box at
    // preview x 100 and a crop origin of 50, x becomes 350.
    const double x = dims->bbox.x * k - development.cropOrigin.x;
    const double y = dims->bbox.y * k - development.cropOrigin.y;
    const double w = dims->bbox.w * k;
    const double h = dims->bbox.h * k;
    double factor = 1;
    try {
        factor = objectFactor(catalog, objectId);
    } catch (const std::exception&) {
        factor = 1;
    }
    // With a factor of 1, k = 4 and 10 preview pixels per mm, one mm spans 40 master pixels,
    // giving 0.025 mm per pixel.
    packet.mmPerPixel = factor / (k * scale->pxPerMm);
    packet.boxWidth = w;
    packet.boxHeight = h;
    // A box reaching outside the cropped picture keeps its size but gets no centre. The half pixel
    // absorbs rounding: in a master 4000 wide, a right edge at 4000.4 still counts as inside.
    if (x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= double(width) + 0.5 && y + h <= double(height) + 0.5) {
        packet.centreX = x + w / 2;
        packet.centreY = y + h / 2;
    }
    return packet;
}

} // namespace

ArchiveFiles archiveFiles(const TessarinLibrary& library, qint64 objectId) {
    const Catalog& catalog = library.catalog();
    const std::optional<QString> original = originalPath(catalog, objectId);
    if (!original)
        throw ArchiveError::noPicture();
    std::optional<ExportDevelopment> development = exportDevelopment(library, objectId, false);
    if (!development || development->image.isEmpty())
        throw ArchiveError::noPicture();
    const qint64 width = qint64(development->image.width);
    const qint64 height = qint64(development->image.height);

    ArchiveFiles files;
    files.folder = archiveWorkingFolder(QStringLiteral("tessarin-push-"));
    if (!QDir().mkpath(files.folder))
        throw FileError(QStringLiteral("The working folder could not be made"), files.folder);
    FolderGuard guard{files.folder};
    files.masterWidth = width;
    files.masterHeight = height;

    {
        const std::optional<ImageScaleMetadata> record = imageScaleMetadata(catalog, objectId, *development);
        const QString master = QDir(files.folder).filePath(QStringLiteral("master.tif"));
        constexpr int deflate = 8;
        // At 0.05 mm per pixel, 25.4 mm to the inch gives 508 pixels per inch. Without a record
        // the TIFF gets neither packet nor resolution.
        writeAdobeRgbTiff(development->image, master, sourceHasMoreThan8Bits(library.url(*original)),
                          record ? std::optional<QString>(record->packet()) : std::nullopt,
                          record ? std::optional<double>(25.4 / record->scale) : std::nullopt, deflate);
        files.parts.push_back(
            {QStringLiteral("master"), QStringLiteral("image/tiff"), master, sizeOf(master)});
    }

    const Picture developed = development->image.toPicture();
    for (const RenditionRow& row : renditionRows) {
        // Capped at 1 so that no rendition is enlarged: a 6000 x 4000 master gives a web factor of
        // 0.5, while an 800 pixel one keeps its full size for preview and web.
        const double s = std::min(row.longestEdge / double(std::max(width, height)), 1.0);
        const Picture rendition = lanczosScaled(developed, s);
        const QString path =
            QDir(files.folder).filePath(QString::fromLatin1(row.role) + QStringLiteral(".jpg"));
        writeJpeg(rendition, path, row.quality);
        if (QLatin1String(row.role) == QLatin1String("web")) {
            files.webWidth = rendition.width();
            files.webHeight = rendition.height();
        }
        files.parts.push_back(
            {QString::fromLatin1(row.role), QStringLiteral("image/jpeg"), path, sizeOf(path)});
    }

    files.scale = scalePacket(catalog, objectId, *development, width, height);
    const std::optional<QString> view = library.catalog().writer().read([&](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT view_angle FROM objects WHERE id = ?"), {objectId})
            .optText();
    });
    // An object with no stored view is sent under the primary side's code.
    files.viewCode =
        view ? ViewSides::exportCode(*view) : std::optional<QString>(ViewSides::primary().exportCode());
    // front() is the master because it was pushed before the rendition loop.
    files.masterSHA256 = sha256(files.parts.front().url);
    guard.handedOver = true;
    return files;
}

} // namespace tessarin
