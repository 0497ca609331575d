/*
 * Gathers what the catalogue knows of one object and turns it into a description in words. The
 * outermost function asks for the gathered facts, hands them to the describer and turns an
 * exception into no description. The gathering takes the silhouette's fill first, then the size,
 * then the rest in a single read of the database, and it is that last read which finds out whether
 * the object exists. Facts that are absent or unusable are left unset, so the describer sees only
 * what was found.
 */
#include "TessarinCatalog/ObjectFacts/Describable.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCore/Chart/Colors.h"
#include "TessarinCore/Text/Format.h"

#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

namespace {

// The fill is a share, so it changes little when the picture is reduced, while the buffer built
// from it stays within 500 * 500 * 4 = 1,000,000 bytes.
constexpr int silhouetteSide = 500;

// Rounds by way of whole hundredths: 12.3456 becomes 1234.56, then 1235, then 12.35.
double twoDecimals(double value) {
    return Format::jsRound(value * 100) / 100;
}

} // namespace

// Uses the newest preview row only, the one with the highest id. When that picture does not read,
// the result is none and older rows are not tried.
std::optional<double> objectFill(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<QString> stored = library.catalog().writer().read([&](Connection& db) {
        return db
            .fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND "
                                       "kind = 'silhouette-preview' ORDER BY id DESC LIMIT 1"),
                        {objectId})
            .optText();
    });
    if (!stored)
        return std::nullopt;
    // A stored path that starts with a slash is used as it stands; any other is resolved by the
    // library.
    QImageReader reader(stored->startsWith('/') ? *stored : library.url(*stored));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const int longer = std::max(image.width(), image.height());
    if (longer > silhouetteSide) {
        const auto scaled = [&](int side) {
            // A 3000 by 1500 picture becomes 500 by 250. The lower bound matters for very thin
            // ones: at 2000 by 1 the short side comes to 0.25 and rounds to 0, and scaling to a
            // zero side would give a null image.
            return std::max(1, int(Format::jsRound(double(side) * silhouetteSide / longer)));
        };
        image = image.scaled(scaled(image.width()), scaled(image.height()), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
    // Whatever format the file had, the bytes now run red, green, blue, alpha, four to a pixel,
    // which the copy below and the last argument of the fill call rely on. A picture without
    // transparency comes out fully opaque.
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(size_t(image.width()) * size_t(image.height()) * 4);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        // Copying width * 4 bytes row by row keeps the buffer tightly packed, whatever length the
        // image gives its rows in memory.
        pixels.insert(pixels.end(), row, row + size_t(image.width()) * 4);
    }
    return Describe::fillFromAlpha(pixels, image.width(), image.height(), 4);
}

std::optional<DescribableObject> describable(const TessarinLibrary& library, qint64 objectId) {
    DescribableObject object;
    object.fill = objectFill(library, objectId);
    const Catalog& catalog = library.catalog();
    // A measurement that is not metric by itself still gives the object's size when a metric board
    // lies under it.
    if (const std::optional<AutoDims> dims = autoDims(catalog, objectId); dims && dims->lengthMm) {
        // Asked only when the measurement is not metric by itself. A board that cannot be read
        // counts as no board, so the object loses its length and breadth but is still described.
        const auto hasBoard = [&] {
            try {
                return board(catalog, objectId).has_value();
            } catch (const std::exception& error) {
                qCInfo(logCatalog).noquote()
                    << "The board of object" << objectId << "was not read:" << error.what();
                return false;
            }
        };
        if (dims->metric || hasBoard()) {
            object.lengthMm = dims->lengthMm;
            object.breadthMm = dims->breadthMm;
        }
    }
    // Runs even when the fill and size came back empty. A false result means there is no such row,
    // and whatever was gathered so far is then dropped.
    const bool found = catalog.writer().read([&](Connection& db) {
        enum ObjectColumn { id, autoDimsJson, fragmentGroup };
        const auto row =
            db.fetchOne(QStringLiteral("SELECT id, auto_dims_json, fragment_group FROM objects WHERE id = ?"),
                        {objectId});
        if (!row)
            return false;
        // Each step turns missing or malformed JSON into an empty object, so a bad text ends with
        // no numbers for w and h and the size is skipped below.
        const QJsonObject box = QJsonDocument::fromJson((*row)[autoDimsJson].toText().toUtf8())
                                    .object()
                                    .value(QStringLiteral("bbox"))
                                    .toObject();
        // Only the latest calibration counts: when it is not valid, width and height stay unset
        // even if an earlier one was.
        const auto scale =
            db.fetchOne(QStringLiteral("SELECT px_per_mm, is_metric_valid FROM calibrations WHERE "
                                       "object_id = ? ORDER BY created_at DESC LIMIT 1"),
                        {objectId});
        if (scale && box.value("w").isDouble() && box.value("h").isDouble()) {
            const std::optional<double> pxPerMm = (*scale)[0].optDouble();
            const bool valid = !(*scale)[1].isNull() && (*scale)[1].toBool();
            if (valid && pxPerMm && *pxPerMm > 0) {
                // Pixels divided by pixels per millimetre: a box 1234 wide at 12 per millimetre
                // gives 102.8333, kept as 102.83. The test above keeps zero and negative scales
                // out of the division.
                object.widthMm = twoDecimals(box.value("w").toDouble() / *pxPerMm);
                object.heightMm = twoDecimals(box.value("h").toDouble() / *pxPerMm);
            }
        }
        enum ColorColumn { role, red, green, blue, share };
        for (const Row& color : db.fetchAll(
                 QStringLiteral(
                     "SELECT role, r, g, b, share FROM object_colors WHERE object_id = ? ORDER BY role, ord"),
                 {objectId})) {
            const QString hex = Colors::hexOf(
                Rgb{int(color[red].toInt()), int(color[green].toInt()), int(color[blue].toInt())});
            // Any role other than bulk goes to the tinge lists. Colour and share are pushed
            // together, so the same index in both lists means the same colour.
            const bool bulk = color[role].toText() == "bulk";
            (bulk ? object.colors : object.tinge).push_back(hex);
            (bulk ? object.colorShares : object.tingeShares).push_back(color[share].toDouble());
        }
        if (const auto group = (*row)[fragmentGroup].optInt()) {
            const int pieces =
                int(db.fetchValue(
                          QStringLiteral(
                              "SELECT count(*) FROM objects WHERE fragment_group = ? AND deleted_at IS NULL"),
                          {*group})
                        .toInt());
            // Trashed pieces are not counted, so a group with one piece left is described as if it
            // had no group.
            if (pieces >= 2)
                object.fragmentCount = pieces;
        }
        // Counts the object itself and the rows that name it in view_of. An object with two such
        // views gives 3; one without any gives 1 and leaves the count unset.
        const int photographs =
            int(db.fetchValue(QStringLiteral("SELECT count(*) FROM objects WHERE deleted_at IS "
                                             "NULL AND (id = ? OR view_of = ?)"),
                              {objectId, objectId})
                    .toInt());
        if (photographs >= 2)
            object.angleCount = photographs;
        for (const Row& entry : db.fetchAll(
                 QStringLiteral("SELECT field, value FROM metadata WHERE object_id = ?"), {objectId})) {
            const std::optional<QString> value = entry[1].optText();
            if (value && !value->isEmpty())
                object.metadata[entry[0].toText()] = value;
        }
        return true;
    });
    if (!found)
        return std::nullopt;
    return object;
}

std::optional<ObjectDescription> spokenDescription(const TessarinLibrary& library, qint64 objectId) {
    try {
        if (const auto object = describable(library, objectId))
            return Describe::describeObject(*object);
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The object was not described:" << error.what();
    }
    return std::nullopt;
}

} // namespace tessarin
