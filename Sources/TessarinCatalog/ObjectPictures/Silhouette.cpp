#include "TessarinCatalog/ObjectPictures/Silhouette.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Scale/BoardCalibration.h"
#include "TessarinCatalog/Scale/MeasuredBox.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureError.h"
#include "TessarinCore/Picture/PictureIO.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace tessarin {

namespace {

struct SilhouetteKind {
    QStringList tried;
    QString kind;
    QString fileName;
};

// One making of a silhouette file at a time in the process: jobs that overlap (a dropped one still
// running, a newer one) would otherwise write the same file together, and a second making waits for
// the first and then reads what it stored.
class SilhouetteWriting {
public:
    explicit SilhouetteWriting(QString file) : file_(std::move(file)) {
        Writers& writers = all();
        std::unique_lock lock(writers.mutex);
        writers.done.wait(lock, [&] { return !writers.files.contains(file_); });
        writers.files.insert(file_);
    }
    ~SilhouetteWriting() {
        Writers& writers = all();
        {
            const std::lock_guard lock(writers.mutex);
            writers.files.remove(file_);
        }
        writers.done.notify_all();
    }
    SilhouetteWriting(const SilhouetteWriting&) = delete;
    SilhouetteWriting& operator=(const SilhouetteWriting&) = delete;

private:
    struct Writers {
        std::mutex mutex;
        std::condition_variable done;
        QSet<QString> files;
    };
    static Writers& all() {
        static Writers writers;
        return writers;
    }
    QString file_;
};

SilhouetteKind kindOf(SilhouetteSource source) {
    if (source == SilhouetteSource::board)
        return {{"adjusted", "preview"}, "silhouette", "silhouette_v2"};
    return {{"preview"}, "silhouette-preview", "silhouette_preview_v1"};
}

struct SourcePicture {
    QString path;
    // The developed picture, in the preview's pixels and cut to the crop, rather than the preview.
    bool developed = false;
};

std::optional<SourcePicture> sourcePicture(const TessarinLibrary& library, qint64 objectId,
                                           const SilhouetteKind& kind) {
    for (const QString& tried : kind.tried) {
        const std::optional<QString> path = library.catalog().writer().read([&](Connection& db) {
            return db
                .fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = ? "
                                           "ORDER BY id LIMIT 1"),
                            {objectId, tried})
                .optText();
        });
        if (path && QFileInfo::exists(library.url(*path)))
            return SourcePicture{library.url(*path), tried == QLatin1String("adjusted")};
    }
    return std::nullopt;
}

// Where the object is sought on its picture: round its measured box, a little beyond it and then
// more, so that a chart or a tile beside it is not taken for it; within the board without a box.
std::vector<QRectF> searchWindows(const TessarinLibrary& library, qint64 objectId, const Picture& picture,
                                  const QString& path, const std::optional<QRectF>& box) {
    if (!box)
        return boardWindows(library, objectId, path);
    const QRectF frame(0, 0, picture.width(), picture.height());
    std::vector<QRectF> windows;
    const double ground = SubjectBox::groundAround(box->width(), box->height());
    for (const double share : {0.12, 0.35}) {
        const double across = share * box->width() + ground, down = share * box->height() + ground;
        const QRectF window = box->adjusted(-across, -down, across, down).intersected(frame);
        if (!window.isEmpty())
            windows.push_back(window);
    }
    return windows.empty() ? boardWindows(library, objectId, path) : windows;
}

// Whether a mask found on the picture is the object that was measured: it covers a quarter of its
// box (a long object lying aslant fills little of it).
bool isTheMeasuredObject(const SubjectMask& mask, const std::optional<QRectF>& box) {
    if (!box)
        return true;
    const QRect within = box->toAlignedRect().intersected(QRect(0, 0, mask.width, mask.height));
    std::size_t on = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            on += mask.alpha[std::size_t(y) * std::size_t(mask.width) + std::size_t(x)] >= 128;
    return !within.isEmpty() && 4 * on >= std::size_t(within.width()) * std::size_t(within.height());
}

// The pieces of a mask, 8-connected, each as the indices of its pixels.
std::vector<std::vector<std::size_t>> piecesOf(const SubjectMask& mask) {
    const int width = mask.width, height = mask.height;
    std::vector<bool> seen(mask.alpha.size(), false);
    std::vector<std::vector<std::size_t>> pieces;
    for (std::size_t start = 0; start < mask.alpha.size(); ++start) {
        if (seen[start] || mask.alpha[start] < 128)
            continue;
        std::vector<std::size_t> piece, stack{start};
        seen[start] = true;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            piece.push_back(i);
            const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::size_t n = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (!seen[n] && mask.alpha[n] >= 128) {
                        seen[n] = true;
                        stack.push_back(n);
                    }
                }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// How many of a piece's pixels lie in the measured box; all of them without a box.
std::size_t inBoxCount(const std::vector<std::size_t>& piece, int width, const std::optional<QRectF>& box) {
    return std::size_t(std::count_if(piece.begin(), piece.end(), [&](std::size_t i) {
        return !box || box->contains(QPointF(double(i % std::size_t(width)) + 0.5,
                                             double(i / std::size_t(width)) + 0.5));
    }));
}

// The finder takes every object lying on the ground, the measured box holds the one measured: the
// pieces of the mask lying mostly in the box, or the mask as it is when none does.
SubjectMask piecesInBox(const SubjectMask& mask, const std::optional<QRectF>& box) {
    SubjectMask kept{std::vector<std::uint8_t>(mask.alpha.size(), 0), mask.width, mask.height};
    bool any = false;
    for (const std::vector<std::size_t>& piece : piecesOf(mask))
        if (2 * inBoxCount(piece, mask.width, box) >= piece.size()) {
            for (std::size_t i : piece)
                kept.alpha[i] = mask.alpha[i];
            any = true;
        }
    return any ? kept : mask;
}

// The object of the finder's mask with its edge cut anew, every piece of it kept. The cut keeps
// one piece alone, so each other piece of the mask that lies in the measured box (the other half
// of a broken sherd measured with the first) and is no speck beside it is cut on its own and added.
SubjectMask withEveryPiece(const Picture& picture, const SubjectMask& rough,
                           const std::optional<QRectF>& box) {
    std::optional<SubjectMask> whole = SubjectBox::refined(picture, rough);
    if (!whole)
        return rough;
    const auto on = [](std::uint8_t v) { return v >= 128; };
    const auto kept = std::size_t(std::count_if(whole->alpha.begin(), whole->alpha.end(), on));
    for (const std::vector<std::size_t>& piece : piecesOf(rough)) {
        const std::size_t inBox = inBoxCount(piece, rough.width, box);
        const bool cut =
            std::any_of(piece.begin(), piece.end(), [&](std::size_t i) { return on(whole->alpha[i]); });
        if (cut || 10 * piece.size() < kept || 2 * inBox < piece.size())
            continue;
        SubjectMask alone{std::vector<std::uint8_t>(rough.alpha.size(), 0), rough.width, rough.height};
        for (std::size_t i : piece)
            alone.alpha[i] = rough.alpha[i];
        const SubjectMask added = SubjectBox::refined(picture, alone).value_or(alone);
        std::transform(whole->alpha.begin(), whole->alpha.end(), added.alpha.begin(), whole->alpha.begin(),
                       [](std::uint8_t a, std::uint8_t b) { return std::max(a, b); });
    }
    return *whole;
}

std::optional<QDateTime> modified(const QString& path) {
    const QFileInfo file(path);
    const QDateTime time = file.lastModified();
    return file.exists() && time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

bool isCurrent(const QString& silhouette, const QString& source) {
    const std::optional<QDateTime> made = modified(silhouette), changed = modified(source);
    if (!made || !changed || *made < *changed)
        return false;
    const auto madeSize = pixelSize(silhouette), sourceSize = pixelSize(source);
    return madeSize && sourceSize && *madeSize == *sourceSize;
}

void registerSilhouette(const TessarinLibrary& library, qint64 objectId, const QString& kind,
                        const QString& path) {
    library.catalog().writer().write([&](Connection& db) {
        const std::optional<QString> stored =
            db.fetchValue(QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = ? "
                                         "ORDER BY id LIMIT 1"),
                          {objectId, kind})
                .optText();
        if (stored == path)
            return;
        db.execute(QStringLiteral("DELETE FROM derivatives WHERE object_id = ? AND kind = ?"),
                   {objectId, kind});
        db.execute(QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)"),
                   {objectId, kind, path});
    });
}

} // namespace

std::vector<std::uint8_t> erode(const std::vector<std::uint8_t>& mask, int width, int height, int passes) {
    std::vector<std::uint8_t> current(mask.size());
    std::transform(mask.begin(), mask.end(), current.begin(),
                   [](std::uint8_t v) { return v >= 128 ? 255 : 0; });
    const auto on = [&](const std::vector<std::uint8_t>& m, int x, int y) {
        return x < 0 || y < 0 || x >= width || y >= height ||
               m[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    };
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<std::uint8_t> next(current.size(), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (on(current, x, y) && on(current, x - 1, y) && on(current, x + 1, y) &&
                    on(current, x, y - 1) && on(current, x, y + 1))
                    next[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 255;
        current = std::move(next);
    }
    return current;
}

std::vector<std::uint8_t> withoutCastShadow(const std::vector<std::uint8_t>& mask, int width, int height,
                                            const std::vector<std::uint8_t>& rgb) {
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (mask.size() != count || rgb.size() != 3 * count)
        return mask;
    // The ground: the middle colour of what lies round the mask (an object on a board is seen on the
    // board's paper, whatever the rest of the picture is).
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[std::size_t(y) * std::size_t(width) + std::size_t(x)] >= 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return mask;
    const int around = std::max(16, (std::max(right - left, bottom - top) + 1) / 4);
    std::array<std::vector<int>, 3> outside;
    for (int y = std::max(0, top - around); y <= std::min(height - 1, bottom + around); ++y)
        for (int x = std::max(0, left - around); x <= std::min(width - 1, right + around); ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (mask[i] < 128)
                for (int c = 0; c < 3; ++c)
                    outside[c].push_back(rgb[3 * i + c]);
        }
    if (outside[0].size() < 16)
        return mask;
    std::array<double, 3> ground{};
    for (int c = 0; c < 3; ++c) {
        auto middle = outside[c].begin() + std::ptrdiff_t(outside[c].size() / 2);
        std::nth_element(outside[c].begin(), middle, outside[c].end());
        ground[c] = std::max(1, *middle);
    }
    const double groundSum = ground[0] + ground[1] + ground[2];
    // A cast shadow is the ground darkened: each channel falls by the same share, and keeps the
    // ground's hue. Its faint rim, where the mask's edge mostly lies, is hardly darker than the
    // ground itself.
    const auto shadowy = [&](std::size_t i) {
        double share[3];
        for (int c = 0; c < 3; ++c)
            share[c] = rgb[3 * i + c] / ground[c];
        const double mean = (share[0] + share[1] + share[2]) / 3;
        if (mean < 0.25 || mean > 1.02)
            return false;
        for (int c = 0; c < 3; ++c)
            if (std::abs(share[c] - mean) > 0.06 * mean + 0.02)
                return false;
        return groundSum > 150;
    };
    // Taken away only where it reaches the mask's edge, through shadow alone.
    std::vector<std::uint8_t> kept = mask;
    std::vector<std::size_t> queue;
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               kept[std::size_t(y) * std::size_t(width) + std::size_t(x)] >= 128;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (kept[i] >= 128 && shadowy(i) &&
                (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)))
                queue.push_back(i);
        }
    std::size_t taken = 0;
    for (std::size_t i : queue)
        kept[i] = 0;
    while (!queue.empty()) {
        const std::size_t i = queue.back();
        queue.pop_back();
        ++taken;
        const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
            if (!inside(x + dx, y + dy))
                continue;
            const std::size_t next = std::size_t(y + dy) * std::size_t(width) + std::size_t(x + dx);
            if (shadowy(next)) {
                kept[next] = 0;
                queue.push_back(next);
            }
        }
    }
    // An object that is itself the ground's colour, darker, is not taken for its own shadow.
    const auto marked =
        std::size_t(std::count_if(mask.begin(), mask.end(), [](std::uint8_t v) { return v >= 128; }));
    return taken * 2 > marked ? mask : kept;
}

std::optional<SubjectMask> objectSilhouette(const TessarinLibrary& library, qint64 objectId,
                                            const QString& picture, bool developed) {
    const Picture decoded = oriented(decodedPicture(picture));
    if (decoded.isNull())
        return std::nullopt;
    const Catalog& catalog = library.catalog();
    const std::optional<QRectF> box =
        measuredBoxInPicture(autoDims(catalog, objectId), developed, decoded.width(),
                             developed ? crop(catalog, objectId) : std::nullopt);
    // The board was read on the preview; on the developed picture the finder reads what it needs.
    SubjectBox::Finding finding = findObjectOn(decoded, developed ? std::nullopt : board(catalog, objectId));
    std::optional<SubjectMask> found;
    if (SubjectMask* mask = std::get_if<SubjectMask>(&finding); mask && isTheMeasuredObject(*mask, box)) {
        found = withEveryPiece(decoded, piecesInBox(*mask, box), box);
    } else {
        found = SubjectBox::mask(decoded, searchWindows(library, objectId, decoded, picture, box));
    }
    if (!found)
        return std::nullopt;
    const std::vector<std::uint8_t> object =
        found->width == decoded.width() && found->height == decoded.height()
            ? withoutCastShadow(found->alpha, found->width, found->height, decoded.srgb8Pixels())
            : found->alpha;
    SubjectMask eroded{erode(object, found->width, found->height, silhouetteInset), found->width,
                       found->height};
    if (std::none_of(eroded.alpha.begin(), eroded.alpha.end(), [](std::uint8_t v) { return v != 0; }))
        return std::nullopt;
    return eroded;
}

void writeWhite(const std::vector<std::uint8_t>& mask, int width, int height, const QString& to) {
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull() || mask.size() != std::size_t(width) * std::size_t(height))
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            std::fill_n(row + 4 * x, 4, mask[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
    }
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
    QSaveFile file(to);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw PictureFileError(PictureFileError::Case::fileWriteUnknown, to);
}

std::optional<SubjectMask> alphaChannel(const QString& picture) {
    QImage image(picture);
    if (image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    SubjectMask mask{{}, image.width(), image.height()};
    mask.alpha.reserve(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            mask.alpha.push_back(row[4 * x + 3]);
    }
    return mask;
}

std::optional<QString> ensureSilhouette(const TessarinLibrary& library, qint64 objectId,
                                        SilhouetteSource source) {
    const SilhouetteKind kind = kindOf(source);
    const std::optional<SourcePicture> picture = sourcePicture(library, objectId, kind);
    if (!picture)
        return std::nullopt;
    const QString uid =
        library.catalog()
            .writer()
            .read([objectId](Connection& db) {
                return db.fetchValue(QStringLiteral("SELECT uid FROM objects WHERE id = ?"), {objectId})
                    .optText();
            })
            .value_or(QString());
    const QString path =
        "derivatives/" + (uid.isEmpty() ? QString::number(objectId) : uid) + "_" + kind.fileName + ".png";
    const QString file = library.url(path);
    {
        const SilhouetteWriting writing(QFileInfo(file).absoluteFilePath());
        if (!isCurrent(file, picture->path)) {
            const std::optional<SubjectMask> mask =
                objectSilhouette(library, objectId, picture->path, picture->developed);
            if (!mask)
                return std::nullopt;
            writeWhite(mask->alpha, mask->width, mask->height, file);
        }
    }
    registerSilhouette(library, objectId, kind.kind, path);
    return path;
}

} // namespace tessarin
