/*
 * Runs the assistant's socket server beside the main thread and carries its requests across. A
 * server thread registers a promise in the shared Holder, queues the request to the main thread
 * and blocks; route then answers it there, or answers none, which sends the server thread to the
 * catalog's read-only tools. Closing the Holder settles the outstanding promises, so it has to
 * come before the server is stopped or destroyed. The rest keeps the contact state and hands the
 * extension bundle to the assistant's program.
 */
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"

#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/AiAdmin/AIAdminBundle.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/AiAdmin/AIAdminServer.h"
#include "TessarinCore/AiAdmin/LocalSocket.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/OpenWith.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/StoredPreferences.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>
#include <future>
#include <mutex>

namespace tessarin {

namespace {

using AIAdminChannel::Request;
using AIAdminChannel::Response;

const QString enabledKey = QStringLiteral("aiAdminEnabled");
const QString lastContactKey = QStringLiteral("aiAdminLastContact");
const QString clientKey = QStringLiteral("aiAdminClient");
// Also the Holder's first closedWith, so it is the answer unless close gives another reason.
const QString closing = QStringLiteral("The TESSARIN app is closing.");
const QString turnedOff = QStringLiteral("AI admin is off. Turn it on in Settings › AI admin.");
constexpr int iconSide = 512;

// The program's icon as a square PNG with alpha; none without an icon.
std::optional<QByteArray> iconPng() {
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        return std::nullopt;
    QImage square(iconSide, iconSide, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without the fill, the parts the icon leaves uncovered
    // would show garbage.
    square.fill(Qt::transparent);
    {
        // The painter's scope ends before the image is saved, so that painting is finished by
        // then.
        QPainter painter(&square);
        icon.paint(&painter, QRect(0, 0, iconSide, iconSide));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !square.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

} // namespace

// What the server's threads share with the model: the model while it lives, and the answers still
// owed, which the model's end settles so that no server thread waits for a main thread gone away.
struct AIAdminModel::Holder {
    // One request's answer. A promise accepts a value only once and throws on a second, so settled
    // records that it has been given.
    struct Owed {
        std::promise<std::optional<Response>> answer;
        bool settled = false;
    };

    std::mutex lock;
    AIAdminModel* model = nullptr;
    // The answer of every request that comes too late.
    QString closedWith = closing;
    std::vector<std::shared_ptr<Owed>> owed;

    // Called with the answer from the main thread. If close came first, the late answer is dropped
    // here; otherwise the value wakes the waiting server thread and the debt leaves the list.
    void settle(const std::shared_ptr<Owed>& debt, std::optional<Response> response) {
        std::lock_guard guard(lock);
        if (debt->settled)
            return;
        debt->settled = true;
        debt->answer.set_value(std::move(response));
        std::erase(owed, debt);
    }

    // Clearing the model and settling the debts under one lock leaves no gap: a request has either
    // registered and is answered here, or finds no model and answers with the reason itself.
    void close(const QString& reason) {
        std::lock_guard guard(lock);
        model = nullptr;
        closedWith = reason;
        for (const auto& debt : owed) {
            debt->settled = true;
            debt->answer.set_value(Response::failure(reason));
        }
        owed.clear();
    }
};

// The web archive of the app as the assistant's approved requests reach it. An approved publication
// publishes whatever the user's own choice between drafts and publishing is, and leaves that choice
// as it was.
AIAdminModel::ArchiveActions AIAdminModel::archiveActionsOf(AppModel& model) {
    // The actions hold the model by reference and must not outlive it.
    return ArchiveActions{
        // Signed in is a kept token: the account may be unread while the archive is out of reach.
        [&model] { return model.part<ArchiveModel>().tokens().token().has_value(); },
        [&model](const std::vector<qint64>& ids) {
            return model.part<ArchiveModel>().publishedInArchive(ids);
        },
        [&model](const std::vector<qint64>& ids) {
            ArchiveModel& archive = model.part<ArchiveModel>();
            // Only a choice that stood on drafts is switched back afterwards; if publishing was
            // already chosen, it simply stays.
            const bool drafts = !archive.archivePublish();
            archive.setArchivePublish(true);
            archive.pushToArchive(ids);
            if (drafts)
                archive.setArchivePublish(false);
        },
        [&model](const std::vector<qint64>& ids) { model.part<ArchiveModel>().retractFromArchive(ids); }};
}

// Only reads the stored state. The server starts with the first refreshAIAdmin, not here.
AIAdminModel::AIAdminModel(AppModel& model)
    : ModelPart(model), now_([] { return QDateTime::currentDateTime(); }) {
    const UserDefaults& defaults = model.defaults();
    enabled_ = boolRead(defaults, enabledKey);
    // Only a stored date: a text that merely reads as one is not the time of a contact.
    const QVariant contact = defaults.value(lastContactKey);
    if (contact.typeId() == QMetaType::QDateTime && contact.toDateTime().isValid())
        lastContact_ = contact.toDateTime();
    client_ = defaults.text(clientKey);
    archive_ = archiveActionsOf(model);
}

// The main thread is busy here and cannot run requests still in its queue. Closing the holder
// first releases the server threads that wait for them; destroying the server before that could
// wait on threads that never wake.
AIAdminModel::~AIAdminModel() {
    if (holder_)
        holder_->close(closing);
    server_.reset();
}

void AIAdminModel::setEnabled(bool on) {
    // The field is set before refreshAIAdmin, which decides from enabled_ whether to start or
    // stop.
    store(&AIAdminModel::changed, Field::enabled, enabled_, on);
    model_.defaults().setValue(enabledKey, on);
    refreshAIAdmin();
}

void AIAdminModel::setListening(bool on) {
    store(&AIAdminModel::changed, Field::listening, listening_, on);
    std::optional<QString> why;
    // A reason is worked out only while a server exists. On success, or with no server, why stays
    // empty and clears an earlier reason.
    if (!on && server_) {
        const QString socket = AIAdminChannel::socketURL();
        why = LocalSocket::whyNotPrivate(QFileInfo(socket).absolutePath());
        // An empty text means the folder is not the obstacle, so the message names the socket
        // instead.
        if (why->isEmpty())
            why = "The connection could not be made at " + socket + ".";
    }
    store(&AIAdminModel::changed, Field::notListening, notListening_, why);
}

void AIAdminModel::refreshAIAdmin() {
    // Like the capture service, the server runs only in a model that runs live.
    const bool run = enabled_ && model_.part<CaptureModel>().liveCapture();
    // Acts only when the wish and the server's presence differ, so repeated calls neither restart
    // a running server nor stop one twice.
    if (run && !server_) {
        holder_ = std::make_shared<Holder>();
        holder_->model = this;
        // The handler shares ownership of the library, since it may still read the catalog after
        // the model has gone.
        std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
        // Runs on a server thread and blocks until the main thread has settled the debt. It holds
        // the Holder rather than the model, which may end meanwhile.
        auto handle = [holder = holder_, library](const Request& request) -> Response {
            auto debt = std::make_shared<Holder::Owed>();
            auto answer = debt->answer.get_future();
            {
                // Checking the model and registering the debt under the same lock keeps close from
                // slipping between them and leaving an unanswered promise.
                std::lock_guard guard(holder->lock);
                if (!holder->model)
                    return Response::failure(holder->closedWith);
                holder->owed.push_back(debt);
            }
            // Queued to the application object, not the model: the call then needs no living
            // model, and finds out on the main thread whether there still is one.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [holder, debt, request] {
                    AIAdminModel* model = nullptr;
                    {
                        // The lock is released before route runs. Route may answer at once, and
                        // settle takes this same mutex, which is not recursive: holding it here
                        // would deadlock. A debt settled by close is not routed, so a request
                        // already refused makes no changes afterwards.
                        std::lock_guard guard(holder->lock);
                        model = debt->settled ? nullptr : holder->model;
                    }
                    if (model)
                        model->route(request, [holder, debt](std::optional<Response> response) {
                            holder->settle(debt, std::move(response));
                        });
                },
                Qt::QueuedConnection);
            // None means that route left the request to the read-only tools, which run here on the
            // server thread and keep the main thread free.
            if (std::optional<Response> routed = answer.get())
                return *routed;
            return AIAdminTools::answer(request, library->catalog());
        };
        server_ = std::make_unique<AIAdminServer>(AIAdminChannel::socketURL(), handle);
        // The server's report is queued and may arrive after the model has gone; the guarded
        // pointer is then null.
        QPointer<AIAdminModel> self(this);
        server_->start([self](bool on) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, on] {
                    // A report that arrives after the server was stopped is ignored, so it cannot
                    // show a stopped server as listening.
                    if (self && self->server_)
                        self->setListening(on);
                },
                Qt::QueuedConnection);
        });
    } else if (!run && server_) {
        // Waiting handlers are released before the stop, and later ones get the same reason. The
        // main thread is here and could not answer them otherwise.
        holder_->close(turnedOff);
        server_->stop();
        // A peer that stops reading its answer would hold the window until the send gives up.
        AIAdminServer::retire(std::move(server_));
        // Handlers still running keep their own reference to the closed Holder. The next start
        // makes a new one, so old requests cannot reach the model through it.
        holder_.reset();
        setListening(false);
    }
}

// Calls answer once, either before returning or, for a place search, later. None passes the
// request back to the waiting server thread.
void AIAdminModel::route(const Request& request, std::function<void(std::optional<Response>)> answer) {
    if (!enabled_)
        return answer(Response::failure(turnedOff));
    // The contact is noted before the tool is looked at, so even an unknown tool counts as a sign
    // of life.
    const auto client = request.args.find(QStringLiteral("_client"));
    noteAIContact(client == request.args.end() ? std::nullopt : std::optional(client->second));
    // A greeting needs no more than the contact just noted, so its result is an empty object.
    if (request.tool == "hello")
        return answer(Response::success(QStringLiteral("{}")));
    // The only branch that answers later: the callback moves into the search, and the server
    // thread stays blocked until the hits arrive.
    if (request.tool == "find_place") {
        const auto query = request.args.find(QStringLiteral("query"));
        return aiFindPlace(query == request.args.end() ? std::nullopt : std::optional(query->second),
                           std::move(answer));
    }
    // Writes run to their end on the main thread, so two requests cannot interleave their changes.
    if (writeTools().count(request.tool))
        return answer(aiAdminWrite(request));
    answer(std::nullopt);
}

void AIAdminModel::noteAIContact(const std::optional<QString>& client) {
    // Uses the system time, not now_, which belongs to the limits and confirmation codes.
    const QDateTime now = QDateTime::currentDateTime();
    store(&AIAdminModel::changed, Field::lastContact, lastContact_, std::optional(now));
    model_.defaults().setValue(lastContactKey, now);
    // A request without a client name, or with an empty one, keeps the name known from before.
    if (client && !client->isEmpty()) {
        store(&AIAdminModel::changed, Field::client, client_, client);
        model_.defaults().setValue(clientKey, *client);
    }
    store(&AIAdminModel::changed, Field::awaitingClaude, awaitingClaude_, false);
    // A relay that calls has been set up, so a failed hand-over no longer needs the entry shown.
    store(&AIAdminModel::changed, Field::handOverFailed, handOverFailed_, false);
    // Tests whether the record gave an answer, not whether that answer is yes: a false is stored
    // too, while none keeps the last known state.
    if (const auto installed = AIAdminBundle::installedInClaude(claudeRecordPath()))
        store(&AIAdminModel::changed, Field::inClaude, inClaude_, installed);
}

void AIAdminModel::refreshAIAdminClaude() {
    // Unlike noteAIContact, this stores none as well, so an unreadable record resets inClaude to
    // unknown.
    store(&AIAdminModel::changed, Field::inClaude, inClaude_,
          AIAdminBundle::installedInClaude(claudeRecordPath()));
    // True only for a known yes; with false or none the waiting and failure marks stay as they
    // are.
    if (inClaude_ == true) {
        store(&AIAdminModel::changed, Field::awaitingClaude, awaitingClaude_, false);
        store(&AIAdminModel::changed, Field::handOverFailed, handOverFailed_, false);
    }
}

void AIAdminModel::addToClaude() {
    const std::optional<QString> claude = claudeApp();
    if (!claude)
        return;
    QString bundle;
    try {
        // The cache folder may not exist yet, and the bundle is written into it.
        QDir().mkpath(bundleFolder());
        const QString appDir = QCoreApplication::applicationDirPath();
        // An application without a version set still gets a bundle with a usable version text.
        const QString version = QCoreApplication::applicationVersion().isEmpty()
                                    ? QStringLiteral("1.0")
                                    : QCoreApplication::applicationVersion();
        bundle = AIAdminBundle::make(bundleFolder(), appDir, version, iconPng());
    } catch (const std::exception& error) {
        // No bundle means nothing to wait for, so a wait left from an earlier attempt ends before
        // the failure is shown.
        store(&AIAdminModel::changed, Field::awaitingClaude, awaitingClaude_, false);
        model_.part<NoticeModel>().setFailure("The extension for Claude could not be made: " +
                                              QString::fromUtf8(error.what()));
        QApplication::beep();
        return;
    }
    // Only Claude Desktop installs the extension: another program that takes the file type would
    // leave the pane waiting for an installation that never comes.
    const bool opened = openWith(*claude, bundle);
    // The two marks are opposites after an attempt: opened gives waiting without failure, not
    // opened gives failure without waiting. A retry thus clears the earlier failure.
    store(&AIAdminModel::changed, Field::handOverFailed, handOverFailed_, !opened);
    store(&AIAdminModel::changed, Field::awaitingClaude, awaitingClaude_, opened);
    if (!opened)
        QApplication::beep();
}

// A QJsonDocument holds only an array or an object, so the path is wrapped in an array and the
// outer brackets are cut off. The path /opt/a"b becomes ["/opt/a\"b"] and then "/opt/a\"b", its
// quotes included, which is why the snippet adds none.
QString AIAdminModel::claudeConfig(const QString& relayPath) {
    // The path as a JSON string: quotes, backslashes and control characters in it are escaped.
    const QString quoted =
        QString::fromUtf8(QJsonDocument(QJsonArray{relayPath}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    return "{\n  \"mcpServers\": {\n    \"tessarin\": { \"command\": " + quoted + " }\n  }\n}";
}

// The result may be a program or a desktop entry, with the program preferred; whoever opens it
// must cope with both, as addToClaude does by passing it to openWith.
std::optional<QString> AIAdminModel::claudeApp() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("claude-desktop"));
    if (!program.isEmpty())
        return program;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                                 QStringLiteral("claude-desktop.desktop"));
    if (!entry.isEmpty())
        return entry;
    return std::nullopt;
}

// The relay is expected beside the running executable; its presence is not checked here.
QString AIAdminModel::relayPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessarin-mcp"));
}

const std::vector<QString>& AIAdminModel::examples() {
    static const std::vector<QString> list{
        QStringLiteral("Which objects in my TESSARIN library have no licence?"),
        QStringLiteral("What is missing in my TESSARIN library? Suggest what to put right first."),
        QStringLiteral("Set the period to Viking Age on every bronze brooch in TESSARIN — show me first.")};
    return list;
}

// Route decides by this set. A write tool left out of it would never reach aiAdminWrite but go to
// the read-only tools instead.
const std::set<QString>& AIAdminModel::writeTools() {
    static const std::set<QString> names{
        "update_metadata", "set_licence", "add_to_collection", "move_to_place",       "bulk_update",
        "undo_session",    "publish",     "retract",           "add_procedure_entry", "set_find_spot"};
    return names;
}

// The generic location is the configuration folder shared by programs, not this application's own,
// because the record belongs to the assistant. On Linux that is by default
// ~/.config/Claude/extensions-installations.json.
QString AIAdminModel::claudeRecordPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Claude/extensions-installations.json"));
}

// By default ~/.cache/TESSARIN on Linux. A cache may be emptied at any time, which does no harm,
// since addToClaude creates the folder and builds the bundle anew on each call.
QString AIAdminModel::bundleFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("TESSARIN"));
}

} // namespace tessarin
