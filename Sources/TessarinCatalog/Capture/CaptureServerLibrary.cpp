/*
 * Answers the phone's requests for library snapshots, pictures and object details. A request notes
 * the asking link weakly, does its slow work on a thread pool and returns to the server's thread,
 * which sends the result if that link is still current and paired. Snapshots are cached, and
 * building one may start a background run that prepares waiting pictures and then pushes a fresh
 * snapshot. The cache is used from jobs on mirrorWork_, so code elsewhere must post a job there to
 * clear it.
 */
#include "TessarinCatalog/Capture/CaptureLink.h"
#include "TessarinCatalog/Capture/LibraryMirror.h"
#include "TessarinCatalog/Capture/PhoneLibrary/ObjectDetail.h"
#include "TessarinCatalog/Capture/PhoneLibrary/PhonePictures.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/MirrorMemo.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

// The phone browsing the library: snapshots and their pictures.
namespace tessarin {

using namespace Capture;

// `have` is the revision the phone already holds; if it equals the built one, a short "unchanged"
// message replaces the payload. An unasked push carries no revision and is compared with
// link_->mirrored instead.
void CaptureServer::sendLibrary(const std::optional<QString>& have, bool unasked) {
    if (!link_)
        return;
    // A phone that has not asked for the library on this link is never pushed one.
    if (unasked && !link_->mirrored)
        return;
    std::weak_ptr<Link> asking = link_;
    mirrorWork_->start([this, asking, have, unasked] {
        const auto built = snapshot();
        if (!built)
            return;
        QMetaObject::invokeMethod(this, [this, asking, have, unasked, built] {
            // The answer goes only to the link that asked, and only while it is paired.
            if (!paired_ || !link_ || link_ != asking.lock())
                return;
            if (unasked && link_->mirrored == built->first)
                return;
            // Set even when the answer is "unchanged", since the phone then holds this revision.
            // From here on the link may also receive pushes.
            link_->mirrored = built->first;
            if (!unasked && have == built->first)
                return sendMessage(DesktopMessages::libraryUnchanged(built->first));
            sendFrame(FrameKind::library, built->second);
        });
    });
}

// One run at a time, guarded by warming_. The slow part has its own pool so that snapshots can go
// on meanwhile. A push builds a snapshot, which may start another run; the cycle ends once nothing
// waits or a run yields no pictures.
void CaptureServer::warmMirror() {
    if (warming_)
        return;
    warming_ = true;
    mirrorWarm_->start([this] {
        // Qualified because the member function of the same name hides the free one.
        const int count = tessarin::warmMirror(*library_);
        mirrorWork_->start([this, count] {
            warming_ = false;
            // The new pictures reach a phone that holds the library view already.
            if (count > 0)
                QMetaObject::invokeMethod(this, [this] { sendLibrary(std::nullopt, true); });
        });
    });
}

std::optional<std::pair<QString, QByteArray>> CaptureServer::snapshot() {
    // Both counters are read before the build. A change made during it leaves the cache holding
    // the older numbers, so the next call builds again.
    const qint64 changes = library_->catalog().changeCount();
    const qint64 generation = library_->mirrorMemo().advanced();
    const QDateTime now = options_.clock();
    // With equal counters a snapshot is reused for under a minute: one 59,999 ms old is returned,
    // one 60,000 ms old is rebuilt.
    if (cached_ && cached_->changes == changes && cached_->generation == generation &&
        cached_->at.msecsTo(now) < 60'000)
        return std::pair(cached_->revision, cached_->payload);
    // Dropped before the build, so a failed build leaves no outdated snapshot behind.
    cached_.reset();
    try {
        LibraryMessage message = libraryMessage(*library_);
        cached_ = CachedSnapshot{message.revision, message.payload, changes, generation, options_.clock()};
        if (!library_->mirrorMemo().waiting().empty())
            warmMirror();
        return std::pair(std::move(message.revision), std::move(message.payload));
    } catch (const std::exception& error) {
        qCWarning(logCapture) << "The library view for the phone could not be built:" << error.what();
        return std::nullopt;
    }
}

void CaptureServer::sendLibraryImage(LibraryImageKind kind, qint64 id) {
    if (!link_)
        return;
    std::weak_ptr<Link> asking = link_;
    pictureWork_->start([this, asking, kind, id] {
        // Finding the file may make it (a true-scale picture, a cut-out), so it is done here too.
        const std::optional<QString> path = libraryImageURL(*library_, kind, id);
        std::optional<QByteArray> picture;
        // The size is checked before reading, so an oversized file is not loaded into memory. A
        // missing path, a file too large and one that will not open all leave `picture` empty,
        // which is answered below with size 0.
        if (path && QFileInfo(*path).size() <= CaptureProtocol::maxLibraryImageBytes) {
            QFile file(*path);
            if (file.open(QIODevice::ReadOnly))
                picture = file.readAll();
        }
        QMetaObject::invokeMethod(this, [this, asking, kind, id, picture] {
            if (!paired_ || !link_ || link_ != asking.lock())
                return;
            // An empty file is a picture of no bytes, not a missing one.
            if (!picture || !LibraryImages::offered(picture->size()))
                return sendMessage(DesktopMessages::libraryImage(kind, id, 0, true));
            // The size goes ahead of the pieces, and both leave in one callback, so two pictures
            // requested together do not interleave.
            sendMessage(DesktopMessages::libraryImage(kind, id, picture->size(), false));
            for (const QByteArray& piece : LibraryImages::pieces(*picture))
                sendFrame(FrameKind::libraryImage, piece);
        });
    });
}

void CaptureServer::sendLibraryDetail(qint64 id) {
    if (!link_)
        return;
    std::weak_ptr<Link> asking = link_;
    pictureWork_->start([this, asking, id] {
        // A detail that was not found stays an empty optional and is still passed on, so the phone
        // gets an answer either way.
        const std::optional<LibraryObjectDetail> detail = libraryDetail(library_, options_.defaults, id);
        QMetaObject::invokeMethod(this, [this, asking, id, detail] {
            if (!paired_ || !link_ || link_ != asking.lock())
                return;
            sendMessage(libraryDetailAnswer(id, detail));
        });
    });
}

} // namespace tessarin
