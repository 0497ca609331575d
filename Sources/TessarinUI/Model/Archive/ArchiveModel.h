#pragma once

#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/Archive/ArchivePush.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCore/Archive/WebAuthenticationSession.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class ArchiveSignIn;
class ArchiveTokenStore;

// The web archive in the application model: the signed-in account, the archive choices of an export,
// how each pushed object stands against the archive, and the status lines of a sign-in, a push, a
// sync and a withdrawal; with the actions that fill them. The archive's calls block their thread, so
// each runs off the main thread and its outcome is applied back on it.
class ArchiveModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        archiveAccount,
        archivePublish,
        archivePinnedPublic,
        archiveStates,
        archiveSyncing,
        archiveBusy,
        archiveProgress,
        archiveProblem,
        archiveLastPushed,
        archiveTokenKept,
    };
    Q_ENUM(Field)

    explicit ArchiveModel(AppModel& model);
    ~ArchiveModel() override;
    void subscribe() override;

    const std::optional<ArchiveAccount>& archiveAccount() const { return account_; }
    bool archivePublish() const { return publish_; }
    bool archivePinnedPublic() const { return pinnedPublic_; }
    const std::map<qint64, ArchiveSyncState>& archiveStates() const { return states_; }
    const std::optional<QString>& archiveSyncing() const { return syncing_; }
    bool archiveBusy() const { return busy_; }
    const std::optional<QString>& archiveProgress() const { return progress_; }
    const std::optional<QString>& archiveProblem() const { return problem_; }
    const std::optional<ArchivePushResult>& archiveLastPushed() const { return lastPushed_; }
    // Whether a sign-in token was kept when the model last read or wrote one: an export run seals
    // with it even while the account cannot be read.
    bool archiveTokenKept() const { return tokenKept_; }

    void setArchivePublish(bool on);
    void setArchivePinnedPublic(bool on);
    // A new text is also noted in the problems list under "archive".
    void setArchiveProblem(std::optional<QString> text);

    // Where the token is kept: the user's keyring unless replaced (tests use a keyring of their own).
    ArchiveTokenStore& tokens() const { return *tokens_; }
    void setTokenStore(std::shared_ptr<ArchiveTokenStore> store);
    // Replaces the stored token; false (and no token left) when the store would not keep it.
    bool writeToken(const QString& token);

    // Reads the sync states of the objects (all when none) in the background; only the newest read
    // is applied. A read of some objects while another runs is widened to cover that one's objects.
    void restartArchiveStates(const std::optional<std::set<qint64>>& ids);
    // The same read of all objects at once, on the main thread.
    void loadArchiveStatesNow();
    // The changed pushed objects a sync would send: those selected when any are, else all; ascending.
    std::vector<qint64> syncCandidates() const;

    // Sign-in: a fresh attempt and the page to open; then the browser's answer (none when the browser
    // step failed or was cancelled). `startArchiveSignIn` does both through the desktop's browser.
    QUrl beginArchiveSignIn();
    void finishArchiveSignIn(const std::optional<QUrl>& callback, std::function<void()> then = {});
    // Drops the waiting attempt with this failure, shown as a notice and as the archive problem.
    void failArchiveSignIn(const QString& text);
    void startArchiveSignIn();
    // The browser step of `startArchiveSignIn`: the desktop's browser and a ten-minute wait unless
    // replaced (tests open no browser).
    void setBrowser(std::function<bool(const QUrl&)> opener, int waitMs);
    // While the browser's answer is awaited the sign-in can be given up, as the browser itself cannot
    // tell this program that it was closed.
    bool archiveSignInWaiting() const { return browser_ && browser_->isWaiting(); }
    void cancelArchiveSignIn();
    void signOutOfArchive(std::function<void()> then = {});
    // The computer's name as the archive lists it.
    static QString deviceName();

    // The vocabularies, the account and the organisation's schema; `then` runs when all are done. Given a
    // `presence`, the refresh belongs to it: gone before the account is read back, the refresh stops
    // there, changes nothing and does not run `then`.
    void refreshArchiveAccount(std::function<void()> then = {}, const QObject* presence = nullptr);
    void refreshArchiveAccountIfSignedIn(std::function<void()> then = {});
    void refreshArchiveVocabulary(std::function<void()> then = {});
    // `quietly` keeps outcomes without news and archive errors silent.
    void refreshOrganisationSchema(bool quietly, std::function<void()> then = {});

    // Pushes the objects one after another; `then` runs after the summary.
    void pushToArchive(const std::vector<qint64>& ids, std::function<void()> then = {});
    static QString archiveStepWords(const QString& step);
    static double archiveStepPart(const QString& step);

    void syncWithArchive(const std::vector<qint64>& ids, std::function<void()> then = {});
    void setArchivePinsPublic(qint64 objectId, bool isPublic);
    void resendArchiveNotes(const std::vector<qint64>& ids, std::function<void()> then = {});

    // The ids, in order, that are in the archive and published there.
    std::vector<qint64> publishedInArchive(const std::vector<qint64>& ids) const;
    // Shows the withdrawal box for the published ones, when there are any.
    void askToRetract(const std::vector<qint64>& ids);
    // The published ids the withdrawal box last asked about.
    const std::vector<qint64>& askedToRetract() const { return askedToRetract_; }
    void retractFromArchive(const std::vector<qint64>& ids, std::function<void()> then = {});

    // Whether the signed-in account may write back to the archive.
    bool mayWriteToArchive() const;

signals:
    void changed(tessarin::ArchiveModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&ArchiveModel::changed, field, slot, std::move(value));
    }
    void setAccount(std::optional<ArchiveAccount> account);
    void setTokenKept(bool kept);
    void setSyncing(std::optional<QString> words);
    void setProgress(std::optional<QString> words);
    void setBusy(bool busy);
    void applyStates(qint64 generation, const std::optional<std::set<qint64>>& ids,
                     std::map<qint64, ArchiveSyncState> read);
    void failWith(const QString& text);
    void tell(const QString& text);
    // The stored token; a failure naming the missing sign-in when there is none.
    std::optional<QString> tokenOrFail(const QString& failureText);
    // Forgets the token; a store that refuses is logged, never thrown out of a completion, where it
    // would end the program.
    void forgetToken();
    // What signing out leaves: no account, the store map no longer shared.
    void forgotten(const std::function<void()>& then);
    void installSchema(const OrganisationSchema& schema, bool quietly);

    std::shared_ptr<ArchiveTokenStore> tokens_;
    std::unique_ptr<ArchiveSignIn> signIn_;
    WebAuthenticationSession* browser_ = nullptr;
    int browserAttempts_ = 0;

    std::optional<ArchiveAccount> account_;

    bool tokenKept_ = false;
    bool publish_ = false;
    bool pinnedPublic_ = false;
    std::map<qint64, ArchiveSyncState> states_;
    std::vector<qint64> askedToRetract_;
    std::optional<QString> syncing_;
    BackgroundJob statesWork_;
    std::optional<std::set<qint64>> statesCovering_;
    qint64 statesGeneration_ = 0;
    bool busy_ = false;
    std::optional<QString> progress_;
    std::optional<QString> problem_;
    std::optional<ArchivePushResult> lastPushed_;
};

} // namespace tessarin
