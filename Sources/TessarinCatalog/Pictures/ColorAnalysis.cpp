/*
 * Finds an object's main colours and tinges by shrinking its preview, dropping the ground and
 * clustering the pixels that remain. analyzeColors runs the whole chain: it looks up the preview,
 * decodes it, passes it to readColors and gives the result to storeColors. Decoding and clustering
 * are finished before the write begins, so the catalogue is not held during the slow part.
 */
#include "TessarinCatalog/Pictures/ColorAnalysis.h"

#include "TessarinCatalog/Pictures/Previews.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Chart/ColorClusters.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Text/Format.h"

#include <QSize>

#include <algorithm>

namespace tessarin {

namespace {

constexpr int analysisSide = 160;
constexpr int tingeCount = 3;

// The long side becomes 160 and the other follows in proportion: 3000 x 2000 gives 160 x 107. The
// lower bound of 1 keeps a thin strip drawable, as 4000 x 10 would otherwise round to a height of
// 0.
QSize analysisSize(int w, int h) {
    auto side = [](double value) { return std::max(1, int(Format::jsRound(value))); };
    if (w < h)
        return {side(double(w) * analysisSide / h), analysisSide};
    return {analysisSide, side(double(h) * analysisSide / w)};
}

// Keeps three decimals, so 0.12345 is stored as 0.123, and holds the result between 0 and 1.
double storedShare(double share) {
    return std::clamp(Format::jsRound(share * 1000) / 1000, 0.0, 1.0);
}

} // namespace

std::optional<ColorReading> readColors(const Picture& preview) {
    if (preview.isNull())
        return std::nullopt;
    const QSize size = analysisSize(preview.width(), preview.height());
    // Previews are opaque JPEGs: drawing over white loses nothing the object pixels keep, since
    // near-white pixels are left out anyway.
    const std::vector<std::uint8_t> bytes = render(preview, size.width(), size.height()).srgb8Pixels();
    if (bytes.empty())
        return std::nullopt;
    const std::vector<Rgb> pixels = Colors::objectPixels(bytes, 3);
    ColorReading reading;
    reading.bulk = Colors::dominantColors(pixels, Colors::paletteSize, Colors::span);
    // Without a bulk colour no tinges are sought. The reading then has two empty lists but is
    // still a reading, unlike the none returned for a picture that cannot be drawn.
    if (!reading.bulk.empty())
        reading.tinges = Colors::tingeColors(pixels, tingeCount, Colors::span);
    return reading;
}

void storeColors(const Catalog& catalog, qint64 objectId, const ColorReading& reading) {
    catalog.writer().write([&](Connection& db) {
        // Old rows go first, since a shorter reading would otherwise leave some of them behind. An
        // empty reading therefore clears the object's colours.
        db.execute(QStringLiteral("DELETE FROM object_colors WHERE object_id = ?"), {objectId});
        Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (size_t i = 0; i < reading.bulk.size(); ++i) {
            const Rgb& c = reading.bulk[i].color;
            insert.execute({objectId, "bulk", int(i), c.r, c.g, c.b, storedShare(reading.bulk[i].share)});
        }
        // ord starts again at 0 for the tinges, so a row is told apart by role and ord together.
        for (size_t i = 0; i < reading.tinges.size(); ++i) {
            const Rgb& c = reading.tinges[i].color;
            insert.execute({objectId, "tinge", int(i), c.r, c.g, c.b, storedShare(reading.tinges[i].share)});
        }
    });
}

bool analyzeColors(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<QString> path = previewPath(library.catalog(), objectId);
    if (!path)
        return false;
    const std::optional<ColorReading> reading = readColors(decodedPicture(library.url(*path)));
    if (!reading)
        return false;
    storeColors(library.catalog(), objectId, *reading);
    return true;
}

} // namespace tessarin
