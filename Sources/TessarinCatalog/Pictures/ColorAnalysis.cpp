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

QSize analysisSize(int w, int h) {
    auto side = [](double value) { return std::max(1, int(Format::jsRound(value))); };
    if (w < h)
        return {side(double(w) * analysisSide / h), analysisSide};
    return {analysisSide, side(double(h) * analysisSide / w)};
}

double storedShare(double share) {
    return std::clamp(Format::jsRound(share * 1000) / 1000, 0.0, 1.0);
}

} // namespace

bool analyzeColors(const TessarinLibrary& library, qint64 objectId) {
    const std::optional<QString> path = previewPath(library.catalog(), objectId);
    if (!path)
        return false;
    const Picture preview = decodedPicture(library.url(*path));
    if (preview.isNull())
        return false;
    const QSize size = analysisSize(preview.width(), preview.height());
    // Previews are opaque JPEGs: drawing over white loses nothing the object pixels keep, since
    // near-white pixels are left out anyway.
    const std::vector<std::uint8_t> bytes = render(preview, size.width(), size.height()).srgb8Pixels();
    if (bytes.empty())
        return false;
    const std::vector<Rgb> pixels = Colors::objectPixels(bytes, 3);
    const std::vector<DominantColor> bulk = Colors::dominantColors(pixels, Colors::paletteSize, Colors::span);
    const std::vector<TingeColor> tinges =
        bulk.empty() ? std::vector<TingeColor>{} : Colors::tingeColors(pixels, tingeCount, Colors::span);

    library.catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM object_colors WHERE object_id = ?"), {objectId});
        Statement insert = db.prepare(QStringLiteral(
            "INSERT INTO object_colors (object_id, role, ord, r, g, b, share) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (size_t i = 0; i < bulk.size(); ++i) {
            const Rgb& c = bulk[i].color;
            insert.execute({objectId, "bulk", int(i), c.r, c.g, c.b, storedShare(bulk[i].share)});
        }
        for (size_t i = 0; i < tinges.size(); ++i) {
            const Rgb& c = tinges[i].color;
            insert.execute({objectId, "tinge", int(i), c.r, c.g, c.b, storedShare(tinges[i].share)});
        }
    });
    return true;
}

} // namespace tessarin
