#include "TessarinCatalog/Pictures/ObjectHistogram.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/Picture.h"

#include <QFileInfo>

namespace tessarin {

namespace {

constexpr int longestSide = 900;

} // namespace

std::optional<Histogram> objectHistogram(const TessarinLibrary& library, qint64 objectId) {
    for (const QString& kind : {QStringLiteral("calibrated"), QStringLiteral("preview")}) {
        const std::optional<QString> stored = library.catalog().writer().read([&](Connection& db) {
            return db
                .fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = ? "
                                           "ORDER BY id DESC LIMIT 1"),
                            {objectId, kind})
                .optText();
        });
        if (!stored || !QFileInfo::exists(library.url(*stored)))
            continue;
        const ImageSource source(library.url(*stored));
        Picture picture = source.thumbnail(longestSide);
        if (picture.isNull())
            picture = source.decode();
        return histogram(picture);
    }
    return std::nullopt;
}

} // namespace tessarin
