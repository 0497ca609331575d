/*
 * Turns a symbol name into a tinted pixmap. pixmap() answers from a cache when it can and
 * otherwise calls drawn(), which resolves the name to an icon theme file or, failing that, to a
 * drawing of DrawnSymbols. File lookups and the list of unresolved names are shared between
 * threads, each behind its own mutex. The drawing cache has no lock, so only the application's
 * thread may touch it.
 */
#include "TessarinUI/Kit/Symbols.h"

#include "TessarinUI/Kit/DrawnSymbols.h"
#include "TessarinUI/Kit/UiLog.h"

#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>
#include <tuple>

namespace tessarin::Symbols {

namespace {

// Symbol names to the symbolic icons of adwaita-icon-theme: one-colour SVGs that are tinted here.
const QString iconFolder = QStringLiteral("/usr/share/icons/Adwaita/scalable/");

// Built at the first call and not changed afterwards, so it is read without a lock. Several names
// may share a file, as "star.fill" and "sparkles" do, but a name has one entry.
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> files{
        {"sidebar.left", "actions/sidebar-show-symbolic.svg"},
        {"chevron.down", "ui/pan-down-symbolic.svg"},
        {"chevron.right", "ui/pan-end-symbolic.svg"},
        {"magnifyingglass", "actions/edit-find-symbolic.svg"},
        {"xmark", "ui/window-close-symbolic.svg"},
        {"plus", "actions/list-add-symbolic.svg"},
        {"pencil", "actions/document-edit-symbolic.svg"},
        {"minus", "actions/list-remove-symbolic.svg"},
        {"cloud", "status/weather-overcast-symbolic.svg"},
        {"camera.aperture", "devices/camera-photo-symbolic.svg"},
        {"sparkles", "status/starred-symbolic.svg"},
        {"square.on.square.dashed", "actions/edit-copy-symbolic.svg"},
        {"square.on.square", "actions/edit-copy-symbolic.svg"},
        {"arrow.counterclockwise", "actions/view-refresh-symbolic.svg"},
        {"square.and.arrow.down", "places/folder-download-symbolic.svg"},
        {"square.grid.3x3", "actions/view-app-grid-symbolic.svg"},
        {"square.grid.2x2", "actions/view-grid-symbolic.svg"},
        {"list.bullet", "actions/view-list-symbolic.svg"},
        {"arrow.up.arrow.down", "actions/view-sort-descending-symbolic.svg"},
        {"star", "status/non-starred-symbolic.svg"},
        {"star.fill", "status/starred-symbolic.svg"},
        {"checkmark", "actions/object-select-symbolic.svg"},
        {"photo", "mimetypes/image-x-generic-symbolic.svg"},
        {"shippingbox", "mimetypes/package-x-generic-symbolic.svg"},
        {"doc.text", "mimetypes/x-office-document-symbolic.svg"},
        {"icloud.and.arrow.up", "actions/send-to-symbolic.svg"},
        {"arrow.triangle.2.circlepath.icloud", "emblems/emblem-synchronizing-symbolic.svg"},
        {"square.and.arrow.up", "actions/document-send-symbolic.svg"},
        {"checkmark.seal", "status/security-high-symbolic.svg"},
        {"checkmark.circle.fill", "emblems/emblem-ok-symbolic.svg"},
        {"exclamationmark.triangle.fill", "status/dialog-warning-symbolic.svg"},
        {"bookmark", "places/user-bookmarks-symbolic.svg"},
        {"eye", "actions/view-reveal-symbolic.svg"},
        {"lock.fill", "status/channel-secure-symbolic.svg"},
        {"lock.open", "status/channel-insecure-symbolic.svg"},
        {"scope", "actions/find-location-symbolic.svg"},
        {"paintpalette", "legacy/preferences-color-symbolic.svg"},
        {"viewfinder", "actions/zoom-fit-best-symbolic.svg"},
        {"person.crop.circle", "status/avatar-default-symbolic.svg"},
        {"ruler", "actions/document-page-setup-symbolic.svg"},
        {"checklist", "actions/view-list-ordered-symbolic.svg"},
        {"circle.lefthalf.filled", "status/display-brightness-symbolic.svg"},
        {"keyboard", "devices/input-keyboard-symbolic.svg"},
        {"list.clipboard", "actions/edit-paste-symbolic.svg"},
        {"qrcode", "actions/view-app-grid-symbolic.svg"},
        {"books.vertical", "places/folder-documents-symbolic.svg"},
        {"iphone", "devices/phone-apple-iphone-symbolic.svg"},
        {"square.stack.3d.up", "places/folder-templates-symbolic.svg"},
        {"hand.raised", "legacy/preferences-system-privacy-symbolic.svg"},
        {"questionmark.circle", "legacy/help-browser-symbolic.svg"},
        {"arrow.down.circle", "legacy/system-software-install-symbolic.svg"},
        {"arrow.uturn.backward", "actions/edit-undo-symbolic.svg"},
        {"arrow.uturn.forward", "actions/edit-redo-symbolic.svg"},
        {"arrow.clockwise", "actions/object-rotate-right-symbolic.svg"},
        {"chevron.left", "actions/go-previous-symbolic.svg"},
        {"grid", "actions/view-grid-symbolic.svg"},
        {"note.text", "actions/document-edit-symbolic.svg"},
        {"photo.on.rectangle.angled", "actions/insert-image-symbolic.svg"},
        {"doc.richtext", "mimetypes/x-office-document-symbolic.svg"},
        {"trash", "places/user-trash-symbolic.svg"},
        {"folder", "places/folder-symbolic.svg"},
        {"link", "actions/insert-link-symbolic.svg"},
        {"ellipsis", "ui/view-more-horizontal-symbolic.svg"},
        {"cube", "mimetypes/application-x-addon-symbolic.svg"},
        {"doc.text.magnifyingglass", "actions/document-properties-symbolic.svg"},
        {"sun.max", "status/display-brightness-symbolic.svg"},
        {"text.alignleft", "actions/format-justify-left-symbolic.svg"},
        {"info.circle", "status/dialog-information-symbolic.svg"},
        {"rotate.left", "actions/object-rotate-left-symbolic.svg"},
        {"rotate.right", "actions/object-rotate-right-symbolic.svg"},
        {"rotate.3d", "actions/object-rotate-right-symbolic.svg"},
        {"puzzlepiece.fill", "mimetypes/application-x-addon-symbolic.svg"},
        {"paperclip", "status/mail-attachment-symbolic.svg"},
        {"doc", "mimetypes/x-office-document-symbolic.svg"},
    };
    return files;
}

// Gives the full path of the name's file, first where the table puts it and then in other context
// folders. An empty result means either that the table lacks the name or that no file was found;
// drawn() treats both alike and turns to DrawnSymbols.
QString lookUpFile(const QString& name) {
    const QString relative = table().value(name);
    if (relative.isEmpty())
        return {};
    if (QFile::exists(iconFolder + relative))
        return iconFolder + relative;
    // The theme moves icons between its context folders from release to release.
    const QString base = relative.section('/', -1);
    // Only the file name is kept for this search: "ui/pan-down-symbolic.svg" is tried as
    // "actions/pan-down-symbolic.svg" first. The order matters when two folders hold a file of the
    // same name, since the first one wins.
    for (const char* context :
         {"actions", "ui", "status", "devices", "places", "apps", "emblems", "legacy"}) {
        const QString candidate = iconFolder + QLatin1String(context) + '/' + base;
        if (QFile::exists(candidate))
            return candidate;
    }
    return {};
}

// The icon theme's files stay where they are while the program runs: each name is looked up once.
QString fileOf(const QString& name) {
    // Held through the disk lookup too, so two threads asking for one name do not both search for
    // it.
    static QMutex lock;
    static QHash<QString, QString> files;
    const QMutexLocker locked(&lock);
    const auto found = files.constFind(name);
    if (found != files.constEnd())
        return *found;
    // Empty results are stored as well, so a name without a file is not searched for on disk at
    // every paint. The string is copied out before the lock is released, as a later insertion may
    // move the entry.
    return *files.insert(name, lookUpFile(name));
}

// Guards every use of unresolvedNames(); the function itself takes no lock, so its callers must
// hold this one.
QMutex unresolvedLock;
QStringList& unresolvedNames() {
    static QStringList names;
    return names;
}

// Records and logs a name once, however often it is painted, so a missing symbol does not flood
// the log.
void noteUnresolved(const QString& name) {
    const QMutexLocker locked(&unresolvedLock);
    if (unresolvedNames().contains(name))
        return;
    unresolvedNames() << name;
    qCWarning(uiLog) << "No symbol is drawn for" << name;
}

// One drawing as it was asked for: every input that changes its pixels.
struct DrawingKey {
    QString name;
    int size = 0;
    // All four channels, alpha included, at 16 bits each, so colours that differ only in opacity
    // get separate drawings.
    quint64 color = 0;
    qreal devicePixelRatio = 1.0;
    // Equality and qHash() below must cover the same fields. A new input that changes the pixels
    // belongs in both, or the cache would hand out a drawing made for another request.
    bool operator==(const DrawingKey& other) const {
        return std::tie(name, size, color, devicePixelRatio) ==
               std::tie(other.name, other.size, other.color, other.devicePixelRatio);
    }
};

size_t qHash(const DrawingKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.size, key.color, key.devicePixelRatio);
}

// The drawings painted on the window's thread, up to a few megabytes; the least used go first.
// They go with the application, before the window system they were made for.
QCache<DrawingKey, QPixmap>& drawings() {
    // The limit is a cost in bytes, matching what pixmap() passes on insertion: 8388608 bytes hold
    // 2048 drawings of 32 x 32 pixels at 4096 bytes each.
    static QCache<DrawingKey, QPixmap> kept(8 * 1024 * 1024);
    // A static initialiser registers the clean-up once, at the first use of the cache. Qt runs
    // post routines while the application object is being destroyed; left to static destruction,
    // the pixmaps would outlive it.
    static const bool forgottenAtExit = [] {
        qAddPostRoutine([] { kept.clear(); });
        return true;
    }();
    Q_UNUSED(forgottenAtExit);
    return kept;
}

} // namespace

// Returns a copy made under the lock, so the caller can read it while other threads add names.
QStringList unresolved() {
    const QMutexLocker locked(&unresolvedLock);
    return unresolvedNames();
}

// Works on its own pixmap and painter and leaves the drawing cache alone. A theme file takes
// precedence over a DrawnSymbols drawing of the same name.
QPixmap drawn(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    const QString file = fileOf(name);
    // Checked before the size, so an unknown name is noted even when it is asked for at size 0.
    if (file.isEmpty() && !DrawnSymbols::has(name)) {
        noteUnresolved(name);
        return {};
    }
    if (size <= 0)
        return {};
    // Painting happens in device pixels: size 16 at a ratio of 1.5 gives a side of 24, and size 13
    // at 1.25 gives 16.25, rounded to 16.
    const int side = qRound(size * devicePixelRatio);
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    if (file.isEmpty()) {
        DrawnSymbols::paint(painter, name, QRectF(0, 0, side, side), color);
        painter.end();
        // Set only after painting. With the ratio set earlier the painter would work in logical
        // pixels, and at a ratio of 2 a rectangle of `side` units would be twice as wide as the
        // picture.
        picture.setDevicePixelRatio(devicePixelRatio);
        return picture;
    }
    QSvgRenderer renderer(file);
    renderer.render(&painter, QRectF(0, 0, side, side));
    // SourceIn takes the colour from the fill and multiplies its alpha by what the SVG left there.
    // The icon's own colour vanishes while its soft edges stay: a half-covered pixel filled with
    // opaque red becomes half-transparent red, and empty pixels stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), color);
    painter.end();
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    const QCoreApplication* application = QCoreApplication::instance();
    // Other threads, and calls made without an application, bypass the cache because QCache is not
    // safe to share unlocked.
    if (!application || QThread::currentThread() != application->thread())
        return drawn(name, size, color, devicePixelRatio);
    const DrawingKey key{name, size, color.rgba64(), devicePixelRatio};
    // The pointer belongs to the cache and may die at the next insertion, so a copy is returned;
    // QPixmap shares its pixels, which makes that cheap.
    if (const QPixmap* kept = drawings().object(key))
        return *kept;
    const QPixmap picture = drawn(name, size, color, devicePixelRatio);
    // Unknown names and sizes of 0 or less give null pictures, which are not kept.
    if (!picture.isNull()) {
        // Four bytes are counted per pixel, and the width is widened first so that the product
        // cannot overflow an int.
        const qint64 bytes = qint64(picture.width()) * picture.height() * 4;
        // The cache owns the new QPixmap and deletes it at once if its cost alone exceeds the
        // limit, so the local picture is what gets returned.
        drawings().insert(key, new QPixmap(picture), bytes);
    }
    return picture;
}

} // namespace tessarin::Symbols
