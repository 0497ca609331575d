/*
 * Carries out the control messages that opened passes on after unsealing. A link must say hello,
 * then either resume a known pairing or send the right code, before other messages are accepted.
 * Requests that need slow work are passed to the library and file code, while settings, notes and
 * place actions are applied here. Notes about a photograph are written directly if it has been
 * imported and otherwise gathered in naming_ until receiveFile's callback takes them.
 */
#include "TessarinCatalog/Capture/CaptureCatalog.h"
#include "TessarinCatalog/Capture/CaptureLink.h"
#include "TessarinCatalog/Capture/PhonePlaceActions.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"

#include <QThreadPool>

// The control messages a phone sends once its link is sealed.
namespace tessarin {

using namespace Capture;

namespace {

// An unreadable message becomes an empty optional and a log line. Most callers then ignore it, but
// pair treats it as a wrong code and a library request as one naming no revision.
template <typename Message> std::optional<Message> read(const QByteArray& data) {
    try {
        return Message::fromJson(CaptureJson::object(data));
    } catch (const std::exception& error) {
        qCInfo(logCapture) << "A phone message did not read:" << error.what();
        return std::nullopt;
    }
}

} // namespace

// hello and pair come before the paired_ check because they are what leads to pairing. On a paired
// link a type not listed here is passed over without an answer.
void CaptureServer::handleMessage(const QString& type, const QByteArray& data, const LinkPtr& link) {
    if (type == QLatin1String("hello"))
        return hello(data, link);
    if (type == QLatin1String("pair"))
        return pair(data, link);
    if (!paired_)
        return dropLink(QStringLiteral("The phone sent commands before pairing."), std::nullopt);
    if (type == QLatin1String("file"))
        return announceFile(data);
    if (type == QLatin1String("facts")) {
        if (const auto facts = read<FactsMessage>(data)) {
            // The phone's figures go through clamped() before they are kept and shown.
            facts_ = facts->clamped();
            emitState();
        }
        return;
    }
    if (type == QLatin1String("annotate"))
        return annotateMessage(data);
    if (type == QLatin1String("settings"))
        return settings(data);
    if (type == QLatin1String("library")) {
        // An unreadable request still gets an answer: with no revision to compare, the full
        // snapshot is sent.
        const auto request = read<LibraryRequestMessage>(data);
        return sendLibrary(request ? request->have : std::nullopt);
    }
    if (type == QLatin1String("libraryImage")) {
        if (const auto request = read<LibraryImageRequestMessage>(data))
            sendLibraryImage(request->kind, request->id);
        return;
    }
    if (type == QLatin1String("libraryDetail")) {
        if (const auto request = read<LibraryDetailRequestMessage>(data))
            sendLibraryDetail(request->id);
        return;
    }
    if (type == QLatin1String("placeAction"))
        return placeAction(data, link);
    if (type == QLatin1String("status"))
        return status(data);
}

void CaptureServer::hello(const QByteArray& data, const LinkPtr& link) {
    const auto hello = read<HelloMessage>(data);
    if (!hello)
        return;
    if (hello->proto != CaptureProtocol::version)
        return dropLink(
            QStringLiteral("That phone speaks protocol %1; this desktop speaks %2. Update one of them.")
                .arg(hello->proto)
                .arg(CaptureProtocol::version),
            QStringLiteral("protocol"));
    // The id given here must be the one the keys were agreed under, so a phone cannot agree keys
    // as one device and then present itself as another.
    if (link->end.deviceId() != hello->deviceId)
        return dropLink(QStringLiteral("The phone said hello under another id than it agreed keys under."),
                        std::nullopt);
    device_ = Device{hello->deviceId, hello->deviceName, hello->model, hello->formats};
    // A resumed link is paired at once, without code or approval. A new phone has just its device
    // recorded here and must send pair next.
    if (link->end.resumed()) {
        paired_ = true;
        lastError_.reset();
        reconnected_ = true;
        sendPaired();
    }
    emitState();
}

void CaptureServer::pair(const QByteArray& data, const LinkPtr& link) {
    if (!device_)
        return dropLink(QStringLiteral("The phone asked to pair before saying hello."), std::nullopt);
    // A repeated request while paired or awaiting approval is ignored, so it neither restarts the
    // approval nor counts as a wrong code.
    if (paired_ || awaitingApproval_)
        return;
    // Checked before the code is read, so during the pause even a right code is refused.
    if (isLockedOut(link->address))
        return dropLink(
            QStringLiteral("Too many wrong pairing codes from one address \u2014 pairing from there is "
                           "paused for a few minutes."),
            QStringLiteral("locked"));
    const auto message = read<PairMessage>(data);
    // The right code does not pair the phone yet; it sets awaitingApproval_, which also lifts the
    // 60-second limit in watch. Earlier wrong codes from the address are forgotten.
    if (message && code_ && message->code == *code_) {
        wrongCodes_.erase(link->address);
        awaitingApproval_ = true;
        lastError_.reset();
        return emitState();
    }
    // A wrong code costs the link as well, so the next guess needs a new connection and a new key
    // agreement.
    count(link->address, wrongCodes_, 5);
    dropLink(QStringLiteral("Wrong pairing code."), QStringLiteral("code"));
}

void CaptureServer::announceFile(const QByteArray& data) {
    const auto message = read<FileMessage>(data);
    if (!message)
        return;
    switch (message->announcement()) {
    case FileAnnouncement::ignored:
        return;
    case FileAnnouncement::tooLarge:
        return dropLink(QStringLiteral("The phone announced a file larger than any photograph."),
                        std::nullopt);
    case FileAnnouncement::pending:
        break;
    }
    Link::Incoming incoming{*message, {}, {}};
    // The reservation is capped, so a large announced size does not claim that much memory at
    // once. The array grows past the cap as chunks arrive.
    incoming.data.reserve(std::min(message->bytes, FileMessage::largestReservation));
    incoming.started.start();
    // A new announcement replaces an unfinished one. The timer began just above, so the time
    // reported for a file runs from its announcement to its last chunk.
    link_->incoming = std::move(incoming);
}

void CaptureServer::settings(const QByteArray& data) {
    const auto message = read<SettingsMessage>(data);
    if (!message)
        return;
    // Changes are made on a copy, with absent fields keeping their present value. A true `library`
    // clears the folder and wins over a folder in the same message; a folder the catalog lacks
    // leaves the old one in place. If nothing differs, no answer or event is sent.
    Config next = config_;
    next.format = message->format.value_or(config_.format);
    next.aspect = message->aspect.value_or(config_.aspect);
    if (message->library.value_or(false))
        next.folderID.reset();
    else if (message->folder && hasFolder(*message->folder))
        next.folderID = message->folder;
    if (next == config_)
        return;
    config_ = next;
    sendMessage(DesktopMessages::config(
        {config_.format, config_.aspect, config_.destinationName, true, config_.folderID}));
    emitEvent(Events::ConfigChanged{config_});
}

// A catalog that cannot be read counts as not having the folder, so callers fall back to the
// configured one instead of failing.
bool CaptureServer::hasFolder(qint64 id) const {
    try {
        const auto all = folders(library_->catalog());
        return std::any_of(all.begin(), all.end(), [&](const FolderSummary& f) { return f.id == id; });
    } catch (const std::exception& error) {
        qCWarning(logCapture) << "The collections could not be read:" << error.what();
        return false;
    }
}

void CaptureServer::placeAction(const QByteArray& data, const LinkPtr& link) {
    const auto message = read<PlaceActionMessage>(data);
    if (!message)
        return;
    // Answers are kept per phone: one phone's action id never reaches another phone's answer.
    const QString deviceId = link->end.deviceId().value_or(QString());
    const QString key = deviceId + QLatin1Char('\n') + message->id;
    // A message sent again gets the stored receipt and is not performed twice. Receipts of failed
    // actions are stored as well, so repeating one under the same id returns the same failure.
    if (const auto answered = answeredActions_.get(key))
        return sendMessage(answered->receipt.toJson());
    const PerformedPlaceAction performed = perform(*library_, *message);
    const PlaceActionReceipt& receipt = performed.receipt;
    answeredActions_.set(key, {receipt, deviceId});
    sendMessage(receipt.toJson());
    // An action that perform reports as repeated is answered, but it raises no second event and
    // leaves the cached snapshot alone.
    if (performed.repeated)
        return;
    // Cleared in a job on mirrorWork_, where snapshot uses the cache, and not directly from this
    // thread.
    mirrorWork_->start([this] { cached_.reset(); });
    if (receipt.ok)
        emitEvent(Events::PlaceAction{*message, receipt.conflicts, deviceId});
}

void CaptureServer::status(const QByteArray& data) {
    const auto message = read<StatusMessage>(data);
    if (!message)
        return;
    // A status without formats leaves the formats from hello in place.
    if (message->formats && device_) {
        device_->formats = message->formats;
        emitState();
    }
    emitEvent(Events::Status{message->text, message->busy, message->queued});
}

void CaptureServer::annotateMessage(const QByteArray& data) {
    const auto message = read<AnnotateMessage>(data);
    if (!message || message->filename.isEmpty())
        return;
    const auto applicable = message->applicable();
    if (!applicable)
        return;
    const Said said{applicable->inventoryNo, applicable->angle, applicable->hero};
    // The photograph is already catalogued, so the note is written now. beforeOf_ holds an
    // optional within an optional, and value_or flattens "not known" and "nothing before it" into
    // the same empty value.
    if (const auto object = objectOf_.get(message->filename))
        return annotate(*object, said, beforeOf_.get(message->filename).value_or(std::nullopt));
    // Notes sent before the import are merged field by field. An inventory number followed by a
    // message with just an angle leaves both in naming_, while a second angle replaces the first.
    Said merged = naming_.get(message->filename).value_or(Said{});
    if (said.inventoryNo)
        merged.inventoryNo = said.inventoryNo;
    if (said.angle)
        merged.angle = said.angle;
    if (said.hero)
        merged.hero = said.hero;
    naming_.set(message->filename, merged);
}

// Reached from a phone message and from the end of an import. A failed write is caught here, so in
// the second case the receipt for the photograph is still sent; the failure shows up in the last
// error instead.
void CaptureServer::annotate(qint64 objectId, const Said& said, std::optional<qint64> previous) {
    try {
        annotateCapture(library_->catalog(), objectId, said.inventoryNo, said.angle, said.hero, previous);
        emitEvent(Events::Annotated{objectId});
    } catch (const std::exception& error) {
        lastError_ = QStringLiteral("What the phone said about %1 was not written: %2")
                         .arg(objectId)
                         .arg(QString::fromUtf8(error.what()));
        emitState();
    }
}

} // namespace tessarin
