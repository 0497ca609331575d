#include "TessarinCatalog/Canvas/CanvasForPhone.h"
#include "TessarinCatalog/Capture/CaptureLink.h"
#include "TessarinCatalog/Capture/LibraryMirror.h"
#include "TessarinCatalog/Capture/MirrorMemo.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

// The phone browsing the library: snapshots and their pictures.
namespace tessarin {

using namespace Capture;

void CaptureServer::sendLibrary(const std::optional<QString>& have) {
    if (!link_)
        return;
    std::weak_ptr<Link> asking = link_;
    mirrorWork_->start([this, asking, have] {
        const auto built = snapshot();
        if (!built)
            return;
        QMetaObject::invokeMethod(this, [this, asking, have, built] {
            // The answer goes only to the link that asked, and only while it is paired.
            if (!paired_ || !link_ || link_ != asking.lock())
                return;
            link_->mirrored = built->first;
            if (have == built->first)
                return sendMessage(DesktopMessages::libraryUnchanged(built->first));
            sendFrame(FrameKind::library, built->second);
        });
    });
}

std::optional<std::pair<QString, QByteArray>> CaptureServer::snapshot() {
    const qint64 changes = library_->catalog().changeCount();
    const qint64 generation = library_->mirrorMemo().advanced();
    const QDateTime now = options_.clock();
    if (cached_ && cached_->changes == changes && cached_->generation == generation &&
        cached_->at.msecsTo(now) < 60'000)
        return std::pair(cached_->revision, cached_->payload);
    cached_.reset();
    try {
        LibraryMessage message = libraryMessage(*library_);
        cached_ = CachedSnapshot{message.revision, message.payload, changes, generation, options_.clock()};
        return std::pair(std::move(message.revision), std::move(message.payload));
    } catch (const std::exception& error) {
        qCWarning(logCapture) << "The library view for the phone could not be built:" << error.what();
        return std::nullopt;
    }
}

std::optional<QString> CaptureServer::libraryPicture(LibraryImageKind kind, qint64 id) const {
    QString sql;
    switch (kind) {
    case LibraryImageKind::thumb:
        sql = QStringLiteral(
            "SELECT path FROM derivatives WHERE object_id = ? AND kind IN ('display-thumb', 'thumb') "
            "ORDER BY kind = 'display-thumb' DESC, id DESC LIMIT 1");
        break;
    case LibraryImageKind::display:
        sql = QStringLiteral("SELECT path FROM derivatives WHERE object_id = ? AND kind = 'preview' "
                             "ORDER BY id DESC LIMIT 1");
        break;
    case LibraryImageKind::canvas:
        sql = QStringLiteral("SELECT preview_path FROM boards WHERE id = ?");
        break;
    case LibraryImageKind::attachment:
        sql = QStringLiteral("SELECT path FROM attachments WHERE id = ?");
        break;
    case LibraryImageKind::cutout:
    case LibraryImageKind::cutoutMask: {
        const std::optional<CutoutFiles> files = cutoutFiles(*library_, id);
        if (!files)
            return std::nullopt;
        return kind == LibraryImageKind::cutout ? files->colour : files->mask;
    }
    case LibraryImageKind::trueScale:
        return std::nullopt;
    }
    try {
        const auto path = library_->catalog().writer().read(
            [&](Connection& db) { return db.fetchValue(sql, {id}).optText(); });
        return path ? std::optional(library_->url(*path)) : std::nullopt;
    } catch (const std::exception& error) {
        qCWarning(logCapture) << "A library picture could not be looked up:" << error.what();
        return std::nullopt;
    }
}

void CaptureServer::sendLibraryImage(LibraryImageKind kind, qint64 id) {
    std::weak_ptr<Link> asking = link_;
    const auto path = libraryPicture(kind, id);
    pictureWork_->start([this, asking, kind, id, path] {
        QByteArray picture;
        if (path && QFileInfo(*path).size() <= CaptureProtocol::maxLibraryImageBytes) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly))
                picture = file.readAll();
        }
        QMetaObject::invokeMethod(this, [this, asking, kind, id, picture] {
            if (!paired_ || !link_ || link_ != asking.lock())
                return;
            if (picture.isEmpty() || !LibraryImages::offered(picture.size()))
                return sendMessage(DesktopMessages::libraryImage(kind, id, 0, true));
            sendMessage(DesktopMessages::libraryImage(kind, id, picture.size(), false));
            for (const QByteArray& piece : LibraryImages::pieces(picture))
                sendFrame(FrameKind::libraryImage, piece);
        });
    });
}

} // namespace tessarin
