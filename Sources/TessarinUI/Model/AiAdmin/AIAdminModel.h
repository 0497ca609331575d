#pragma once

#include "TessarinUI/Model/AiAdmin/AISession.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Places/Geocoder.h"

#include <QDateTime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class AIAdminServer;

struct AIChangeStanding;

namespace AIAdminChannel {
struct Request;
struct Response;
} // namespace AIAdminChannel

// The AI admin in the application model: runs the socket server while its setting is on, routes each
// request (contact, map look-up, read-only and write tools), carries out the write tools within
// their per-session limits with one undo step per call, and keeps the assistant's waiting request
// for publication. Main thread only.
class AIAdminModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        enabled,
        listening,
        notListening,
        undoable,
        archiveRequest,
        lastContact,
        client,
        inClaude,
        awaitingClaude,
        handOverFailed
    };
    Q_ENUM(Field)

    explicit AIAdminModel(AppModel& model);
    ~AIAdminModel() override;

    bool enabled() const { return enabled_; }
    // Stores the setting and starts or stops the server.
    void setEnabled(bool on);
    bool listening() const { return listening_; }
    // Why the server could not start listening, while it is on; none while it starts or listens.
    const std::optional<QString>& notListening() const { return notListening_; }
    int undoable() const { return undoable_; }
    const std::optional<AIArchiveRequest>& archiveRequest() const { return archiveRequest_; }
    const std::optional<QDateTime>& lastContact() const { return lastContact_; }
    const std::optional<QString>& client() const { return client_; }
    const std::optional<bool>& inClaude() const { return inClaude_; }
    bool awaitingClaude() const { return awaitingClaude_; }
    // Claude Desktop could not be started to open the extension: the pane then offers the entry to
    // add by hand.
    bool handOverFailed() const { return handOverFailed_; }

    // Brings the server in line with the setting.
    void refreshAIAdmin();
    void noteAIContact(const std::optional<QString>& client);
    // Re-reads the assistant's record of installed extensions.
    void refreshAIAdminClaude();
    // Builds the extension bundle into the cache folder and hands it to the assistant's program;
    // nothing without the assistant.
    void addToClaude();

    // The assistant's place search: up to five hits with their coordinates, answered on the main
    // thread once the map's place-name service has answered.
    void aiFindPlace(const std::optional<QString>& query,
                     std::function<void(AIAdminChannel::Response)> answer);
    // The hits as the assistant reads them: a compact array, keys sorted, coordinates to six decimals.
    static QString findPlaceHits(const std::vector<Geocoder::Place>& places, const QString& query);

    // The single entry of the ten write tools; never throws.
    AIAdminChannel::Response aiAdminWrite(const AIAdminChannel::Request& request);
    // Takes back every session's changes; a failing session does not stop the others.
    void aiUndoEverySession();
    // The person's answer to the waiting publication or withdrawal.
    void answerAIArchiveRequest(bool approve);

    // The snippet for the assistant's configuration, naming the relay at `relayPath`.
    static QString claudeConfig(const QString& relayPath);
    static QString relayPath();
    // Where Claude Desktop is installed: its program on the search path or its desktop entry among
    // the applications; none when it is not installed.
    static std::optional<QString> claudeApp();
    static const std::vector<QString>& examples();
    static const std::set<QString>& writeTools();

    // Where the installation record and the built bundle live.
    static QString claudeRecordPath();
    static QString bundleFolder();

    // What the web archive in the app offers the assistant's publication requests; the app's own
    // archive unless replaced.
    struct ArchiveActions {
        std::function<bool()> signedIn;
        // Those of the objects that stand published, in the given order.
        std::function<std::vector<qint64>(const std::vector<qint64>&)> published;
        std::function<void(const std::vector<qint64>&)> publish;
        std::function<void(const std::vector<qint64>&)> retract;
    };
    void setArchiveActions(std::optional<ArchiveActions> actions) { archive_ = std::move(actions); }
    static ArchiveActions archiveActionsOf(AppModel& model);

    // For tests: the clock of the per-minute limit and of the confirmation codes.
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

signals:
    void changed(tessarin::AIAdminModel::Field field);

private:
    struct Holder;
    using Args = std::map<QString, QString>;

    // The main-thread half of one request; answers none when a read-only tool answers it.
    void route(const AIAdminChannel::Request& request,
               std::function<void(std::optional<AIAdminChannel::Response>)> answer);
    // The server's answer to its start: listening, or the reason it is not.
    void setListening(bool on);
    // Counts the changes that still have something to take back. With `only`, just those objects are
    // weighed again and every other object keeps the standing of the last count: for after a write
    // that touched no others.
    void recountUndoable(const std::set<qint64>* only = nullptr);
    // Announces the assistant's own write without counting again on its announcement: the writer
    // counts the objects it touched.
    void announceOwn(const ChangeSet& changes);
    AISession& session(const QString& key);
    void spend(int objects, AISession& session);
    std::map<QString, QString> fieldsFrom(const std::optional<QString>& json,
                                          const std::optional<QString>& licence) const;
    QString setFields(const std::map<QString, QString>& fields, const std::vector<qint64>& ids,
                      AISession& session);
    // `refreshingCards` false leaves the grid to be read again once the caller's writes are done.
    void writeFields(const std::map<QString, QString>& fields, const std::vector<qint64>& ids,
                     AISession& session, bool refreshingCards = true);
    QString bulk(const Args& args, AISession& session);
    QString addToCollection(const Args& args, AISession& session);
    QString moveToPlace(const Args& args, AISession& session);
    QString findSpot(const Args& args, AISession& session);
    QString procedureEntry(const Args& args, AISession& session);
    QString archive(bool publish, const Args& args, AISession& session, const QString& sessionKey);
    struct TakenBack;
    int undoSession(AISession& session, TakenBack& taken);
    // Records a change for the session to take back, numbered after every earlier one.
    void keep(AISession& session, AIChange change);
    // What one taking back has done: the objects it touched, and the publications to withdraw at its
    // end in one run, since a second withdrawal would not start while the first runs.
    // And the values changed since by someone else, which it leaves as they are.
    struct TakenBack {
        struct Left {
            qint64 object = 0;
            QString field;
        };
        std::vector<qint64> touched;
        std::vector<qint64> withdraw;
        std::vector<Left> left;
    };
    // Takes back what still stands of one change, noting what it touched and what it left; false
    // when nothing of it stood any more (an Undo or a later edit changed it all).
    bool takeBack(const AIChange& change, TakenBack& taken);
    // Drops the assistant's location entry for the objects of its move that were moved again since.
    void forgetOvertakenMove(const AIChange::MovedToPlace& moved, const AIChangeStanding& stands,
                             TakenBack& taken);
    void finishUndo(int count, const TakenBack& taken);
    // Clears the status line's offer to take a change back once less stands to be taken back.
    void withdrawTakeBackOffer();
    // "title of KM 12, material of IMG_0042.JPG"; by label ("Title of KM 12") for a person to read.
    QString leftWords(const std::vector<TakenBack::Left>& left, bool byLabel = false) const;
    // Refuses naming the ids that have no object.
    void requireObjects(const std::vector<qint64>& ids) const;
    // The objects an "ids" (or "id") argument names, refused when none, too many or any unknown.
    std::vector<qint64> namedObjects(const Args& args) const;

    bool enabled_ = false;
    bool listening_ = false;
    std::optional<QString> notListening_;
    int undoable_ = 0;
    // By change (its sequence): the objects of which it still stands, as the last count found them.
    std::map<quint64, std::set<qint64>> standing_;
    bool announcingOwn_ = false;
    std::optional<AIArchiveRequest> archiveRequest_;
    std::optional<QDateTime> lastContact_;
    std::optional<QString> client_;
    std::optional<bool> inClaude_;
    bool awaitingClaude_ = false;
    bool handOverFailed_ = false;

    std::map<QString, AISession> sessions_;
    quint64 changesKept_ = 0;
    bool watchingChanges_ = false;
    std::function<QDateTime()> now_;
    std::optional<ArchiveActions> archive_;
    std::shared_ptr<Holder> holder_;
    std::unique_ptr<AIAdminServer> server_;
};

} // namespace tessarin
