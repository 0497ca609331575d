/*
 * Turns stored picture paths into images, through the model's cache or past it. The canvas asks
 * for a size: an exact copy is returned at once, otherwise the nearest kept one is returned while
 * the right size loads. Its arrival raises the tick, and a repaint then finds it in the cache.
 */
#include "TessarinUI/Model/Record/StoredPictures.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Picture/PictureCache.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace tessarin {

QString resolveStoredPath(const QString& root, const QString& stored) {
    if (stored.startsWith('/'))
        return stored;
    return QDir(root).filePath(stored);
}

std::optional<PictureRef> picture(const AppModel& model, const std::optional<QString>& stored) {
    if (!stored)
        return std::nullopt;
    return PictureRef{&model.pictures(), resolveStoredPath(model.library().root(), *stored)};
}

QImage thumbnail(const AppModel& model, const std::optional<QString>& path) {
    if (!path)
        return {};
    return model.pictures().loadNow(resolveStoredPath(model.library().root(), *path), 0);
}

QImage thumbnail(const AppModel& model, const ObjectCard& card) {
    return thumbnail(model, card.thumbPath);
}

QImage uncachedPicture(const AppModel& model, const std::optional<QString>& path) {
    if (!path)
        return {};
    return PictureCache::decodeFile(resolveStoredPath(model.library().root(), *path), 0);
}

double CanvasPictures::screenScale() {
    // Without a primary screen, a scale of 2 is assumed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 2.0;
}

int CanvasPictures::requestedSize(double shown, double scale) {
    // Points become pixels, rounded up and held between 64 and 2048: 300 at scale 2 gives 600, 10
    // gives 64 and 3000 gives 2048.
    const double wanted = std::ceil(shown * scale);
    return int(std::clamp(wanted, 64.0, 2048.0));
}

QImage CanvasPictures::picture(const std::optional<QString>& stored, double shown, double scale) {
    if (!stored || !std::isfinite(shown) || shown <= 0)
        return {};
    const QString path = resolveStoredPath(model_.library().root(), *stored);
    const int size = requestedSize(shown, scale);
    PictureCache& cache = model_.pictures();
    if (QImage exact = cache.cached(path, size); !exact.isNull())
        return exact;
    QImage nearest = cache.cachedNearest(path, size);
    // With nothing to draw meanwhile, the load is done in place and the caller waits.
    if (nearest.isNull())
        return cache.loadNow(path, size);
    // Keyed by bucket, so sizes sharing one start a single load.
    const std::pair<QString, int> key{path, PictureCache::bucket(size)};
    if (loading_.insert(key).second) {
        // The load may outlast this object; the guarded pointer lets handBack notice.
        QPointer<QObject> self(this);
        cache.load(path, size, [this, self, key](const QImage& image) {
            if (image.isNull())
                return; // the key stays, so this size is not tried again
            handBack(self, nullptr, [this, key] {
                loading_.erase(key);
                store(&CanvasPictures::changed, Field::canvasPictureTick, tick_, tick_ + 1);
            });
        });
    }
    return nearest;
}

} // namespace tessarin
