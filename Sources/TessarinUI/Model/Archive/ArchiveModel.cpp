/*
 * Holds the main-thread state of the archive connection: the sign-in attempt, the token, the
 * account and the sync states of objects. Blocking calls go through callArchive, and their
 * continuations change the state on the main thread and then run the caller's then. A sign-in
 * leads from the browser page to a code, a token, the keyring and last the account; an account
 * refresh takes vocabularies, account, schema and store map in that order. Those steps read the
 * token from the store, so it must be written before the refresh. Reads of sync states are guarded
 * by a generation number.
 */
#include "TessarinUI/Model/Archive/ArchiveModel.h"

#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Archive/ArchiveVocabulary.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveSignIn.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Archive/SignInCallback.h"
#include "TessarinCore/Archive/WebAuthenticationSession.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Metadata/SchemaProblems.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveCalls.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QPointer>
#include <QSysInfo>

namespace tessarin {

namespace {

const QString keychainRefused = QStringLiteral(
    "Signed in, but the keyring would not keep the key — the app would have to sign in again every "
    "time. Check the keyring.");

// Only authorisationFailed is worded as a locked keyring; any other status is told as no keyring
// reached.
QString signOutRefused(const CaptureKeyStoreError& error) {
    const QString cause = error.status() == CaptureKeyStoreError::authorisationFailed
                              ? QStringLiteral("it is locked or refused access")
                              : QStringLiteral("no keyring could be reached");
    return QStringLiteral("Signed out, but the keyring would not delete the key (") + cause +
           QStringLiteral("), so the app signs in again at its next start. Unlock the keyring and sign "
                          "out once more.");
}

QString notSignedIn() {
    return QString::fromUtf8(ArchiveError::notSignedIn().what());
}

} // namespace

ArchiveModel::ArchiveModel(AppModel& model)
    : ModelPart(model), tokens_(std::make_shared<KeychainArchiveTokenStore>()) {}

ArchiveModel::~ArchiveModel() = default;

// A newly applied grid asks for every state again, while patched cards ask only for their own.
void ArchiveModel::subscribe() {
    SortModel& sort = model_.part<SortModel>();
    connect(&sort, &SortModel::gridApplied, this, [this] { restartArchiveStates(std::nullopt); });
    connect(&sort, &SortModel::cardsPatched, this, [this](const std::vector<qint64>& ids) {
        // A read of some objects never covers less than the read it replaces.
        std::optional<std::set<qint64>> covering(std::in_place, ids.begin(), ids.end());
        // While a read is running its objects are added to the new one, because the restart
        // discards its answer: a read of {1, 2} met by a patch of {3} becomes {1, 2, 3}. A running
        // read of everything has no set, so the new read covers everything too.
        if (statesWork_ && !statesWork_->finished) {
            if (!statesCovering_)
                covering.reset();
            else
                covering->insert(statesCovering_->begin(), statesCovering_->end());
        }
        restartArchiveStates(covering);
    });
}

// Takes over whether the new store holds a token at once; the store must not be null.
void ArchiveModel::setTokenStore(std::shared_ptr<ArchiveTokenStore> store) {
    tokens_ = std::move(store);
    setTokenKept(tokens_->token().has_value());
}

void ArchiveModel::setTokenKept(bool kept) {
    set(Field::archiveTokenKept, tokenKept_, kept);
}

// A failed deletion leaves tokenKept_ as it was, since the token may still be in the store.
void ArchiveModel::forgetToken() {
    try {
        tokens_->forget();
        setTokenKept(false);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The archive token was not forgotten:" << error.what();
    }
}

// The old token is deleted first, yet a failed deletion is only logged and the write is tried all
// the same. False means that the new token is not kept, and the caller has to tell the user.
bool ArchiveModel::writeToken(const QString& token) {
    forgetToken();
    try {
        tokens_->setToken(token);
        setTokenKept(true);
        return true;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The archive token was not kept:" << error.what();
        return false;
    }
}

void ArchiveModel::setArchivePublish(bool on) {
    set(Field::archivePublish, publish_, on);
}

void ArchiveModel::setArchivePinnedPublic(bool on) {
    set(Field::archivePinnedPublic, pinnedPublic_, on);
}

void ArchiveModel::setArchiveProblem(std::optional<QString> text) {
    // Compared before set overwrites problem_, so that the same text set twice running is noted
    // once and clearing the problem notes nothing.
    const bool isNew = text && text != problem_;
    set(Field::archiveProblem, problem_, text);
    if (isNew)
        Problems::shared().note(QStringLiteral("archive"), *text);
}

void ArchiveModel::setAccount(std::optional<ArchiveAccount> account) {
    set(Field::archiveAccount, account_, std::move(account));
}

void ArchiveModel::setSyncing(std::optional<QString> words) {
    set(Field::archiveSyncing, syncing_, std::move(words));
}

void ArchiveModel::setProgress(std::optional<QString> words) {
    set(Field::archiveProgress, progress_, std::move(words));
}

void ArchiveModel::setBusy(bool busy) {
    set(Field::archiveBusy, busy_, busy);
}

void ArchiveModel::failWith(const QString& text) {
    model_.part<NoticeModel>().setFailure(text);
}

void ArchiveModel::tell(const QString& text) {
    model_.part<NoticeModel>().setNotice(text);
}

// An empty result has already been reported with the given text, so the caller only needs to stop.
std::optional<QString> ArchiveModel::tokenOrFail(const QString& failureText) {
    std::optional<QString> token = tokens_->token();
    if (!token)
        failWith(failureText);
    return token;
}

bool ArchiveModel::mayWriteToArchive() const {
    if (!account_)
        return false;
    // canWriteBack decides when the account states it, even when it is false; canPush counts only
    // where it is absent.
    return account_->canWriteBack.value_or(account_->canPush);
}

// Sync states

void ArchiveModel::restartArchiveStates(const std::optional<std::set<qint64>>& ids) {
    // The number ties the answer to this read; applyStates drops an answer whose number is no
    // longer the latest.
    const qint64 generation = ++statesGeneration_;
    statesCovering_ = ids;
    std::optional<std::vector<qint64>> asked;
    if (ids)
        asked.emplace(ids->begin(), ids->end());
    runInBackground(
        this, statesWork_,
        [library = model_.sharedLibrary(), asked] {
            // Runs off the main thread, where the copied shared pointer keeps the library open. A
            // failed read hands back an empty map, which applyStates takes like an answer without
            // entries.
            try {
                return archiveSyncStates(*library, asked);
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The archive sync states could not be read:" << error.what();
                return std::map<qint64, ArchiveSyncState>{};
            }
        },
        [this, generation, ids](std::map<qint64, ArchiveSyncState> read) {
            applyStates(generation, ids, std::move(read));
        });
}

void ArchiveModel::applyStates(qint64 generation, const std::optional<std::set<qint64>>& ids,
                               std::map<qint64, ArchiveSyncState> read) {
    if (generation != statesGeneration_)
        return;
    // Marks that no read is running, so the next patch is not widened by the objects of this one.
    statesWork_.reset();
    statesCovering_.reset();
    if (!ids) {
        set(Field::archiveStates, states_, std::move(read));
        return;
    }
    // Only the covered objects change: one the read did not return loses its entry, and the rest
    // keep theirs. Covering {1, 2} with an answer for 1 alone updates 1 and erases 2.
    std::map<qint64, ArchiveSyncState> next = states_;
    for (qint64 id : *ids) {
        if (const auto found = read.find(id); found != read.end())
            next[id] = found->second;
        else
            next.erase(id);
    }
    set(Field::archiveStates, states_, std::move(next));
}

// Reads every state on the calling thread, so that states_ is up to date on return; a failed read
// leaves it empty.
void ArchiveModel::loadArchiveStatesNow() {
    // A background read started earlier saw an older catalogue: its answer no longer counts.
    ++statesGeneration_;
    statesWork_.reset();
    statesCovering_.reset();
    std::map<qint64, ArchiveSyncState> read;
    try {
        read = archiveSyncStates(model_.library());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The archive sync states could not be read:" << error.what();
    }
    set(Field::archiveStates, states_, std::move(read));
}

// The selection narrows the result only when it holds an unsynced object. With 1 and 2 unsynced, 3
// synced, and 2 and 3 selected, the result is {2}; with only 3 selected it is {1, 2}.
std::vector<qint64> ArchiveModel::syncCandidates() const {
    const std::set<qint64>& selection = model_.part<SortModel>().grid().selection;
    std::vector<qint64> changed;
    std::vector<qint64> chosen;
    for (const auto& [id, state] : states_) {
        if (state.isSynced())
            continue;
        changed.push_back(id);
        if (selection.count(id))
            chosen.push_back(id);
    }
    return chosen.empty() ? changed : chosen;
}

// Sign-in and sign-out

QString ArchiveModel::deviceName() {
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Linux computer") : name;
}

// Each call replaces signIn_, so a code is exchanged by the attempt whose page was made last. Busy
// stays set until the finish or the failure clears it.
QUrl ArchiveModel::beginArchiveSignIn() {
    signIn_ = std::make_unique<ArchiveSignIn>();
    setArchiveProblem(std::nullopt);
    setBusy(true);
    return signIn_->url(deviceName());
}

void ArchiveModel::setBrowser(std::function<bool(const QUrl&)> opener, int waitMs) {
    // browser_ is a plain pointer, so the earlier session has to be deleted before it is
    // overwritten; deleting null does nothing.
    delete browser_;
    browser_ = new WebAuthenticationSession(std::move(opener), waitMs, this);
}

void ArchiveModel::startArchiveSignIn() {
    const QUrl page = beginArchiveSignIn();
    // Without a session from setBrowser, a default one is made on first use and shared by later
    // attempts.
    if (!browser_)
        browser_ = new WebAuthenticationSession({}, WebAuthenticationSession::defaultWaitMs, this);
    // Starting again ends the earlier browser step; that ending belongs to an attempt already replaced.
    const int attempt = ++browserAttempts_;
    browser_->start(page, [this, attempt](const std::optional<QUrl>& callback) {
        if (attempt != browserAttempts_)
            return;
        // The user closing the page is a cancellation; a browser that never opened or never came back
        // is a failure the user is told the cause of.
        switch (browser_->ending()) {
        case WebAuthenticationSession::Ending::notOpened:
            return failArchiveSignIn(QStringLiteral("No web browser was found to sign in with."));
        case WebAuthenticationSession::Ending::noAnswer:
            return failArchiveSignIn(
                QStringLiteral("Sign-in failed: the browser did not come back within ten minutes"));
        default:
            // An empty callback is told as a cancellation by finishArchiveSignIn.
            finishArchiveSignIn(callback);
        }
    });
}

// Without a pending attempt nothing is reported, but busy is cleared in either case.
void ArchiveModel::failArchiveSignIn(const QString& text) {
    if (signIn_) {
        signIn_.reset();
        setArchiveProblem(text);
        failWith(text);
    }
    setBusy(false);
}

// Leaves signIn_ and the busy flag alone; they are cleared through the callback given to
// browser_->start.
void ArchiveModel::cancelArchiveSignIn() {
    if (browser_)
        browser_->cancel();
}

// Exchanges the callback's code for a token, keeps it and refreshes the account. Each branch ends
// in done, which clears busy and runs then; on success that happens only after the whole account
// refresh.
void ArchiveModel::finishArchiveSignIn(const std::optional<QUrl>& callback, std::function<void()> then) {
    auto done = [this, then] {
        setBusy(false);
        if (then)
            then();
    };
    if (!signIn_)
        return done();
    // Taking the attempt out of signIn_ makes it usable once: a second finish finds none and only
    // calls done. It is shared so that the worker's copy keeps it alive.
    const std::shared_ptr<ArchiveSignIn> attempt(signIn_.release());
    if (!callback) {
        tell(QString::fromUtf8(ArchiveError::signInCancelled().what()));
        return done();
    }
    QString code;
    try {
        code = attempt->code(*callback);
    } catch (const std::exception& error) {
        failWith(QString::fromUtf8(error.what()));
        return done();
    }
    callArchive(
        this, [attempt, code] { return archiveToken(*attempt, code, ArchiveSession::shared()); },
        [this, done](ArchiveCallResult<QString> result) {
            if (result.error) {
                QString text = archiveFailureText(result.error);
                try {
                    // Rethrown to tell the archive's own errors, shown as they are, from others,
                    // which get a prefix.
                    std::rethrow_exception(result.error);
                } catch (const ArchiveError&) {
                } catch (...) {
                    // No answer from the archive: the platform's words name the cause.
                    text = "Sign-in failed: " + text;
                }
                setArchiveProblem(text);
                failWith(text);
                return done();
            }
            // The account refresh reads the token from the store, so there is no point in going on
            // with one that was not kept.
            if (!writeToken(*result.value)) {
                failWith(keychainRefused);
                return done();
            }
            refreshArchiveAccount(done);
        });
}

// Asks the archive to sign out, then forgets the token here whatever the archive answered. Without
// a token the archive is not called, but the store is still told to forget.
void ArchiveModel::signOutOfArchive(std::function<void()> then) {
    // A token read and not deleted signs the next start in again: the user must know. Without one
    // read there is nothing the keyring could keep behind the user's back.
    auto forget = [this, then](bool kept) {
        try {
            tokens_->forget();
        } catch (const CaptureKeyStoreError& error) {
            if (kept) {
                setArchiveProblem(signOutRefused(error));
                failWith(signOutRefused(error));
            } else {
                qCWarning(uiLog) << "The archive token was not forgotten:" << error.what();
            }
        }
        forgotten(then);
    };
    const std::optional<QString> token = tokens_->token();
    if (!token)
        return forget(false);
    callArchive(
        this,
        [token] {
            ArchiveClient{*token}.signOut();
            // The work has to return a value, since ArchiveCallResult cannot hold void; the
            // continuation does not look at it.
            return true;
        },
        [forget](ArchiveCallResult<bool>) { forget(true); });
}

void ArchiveModel::forgotten(const std::function<void()>& then) {
    setAccount(std::nullopt);
    // Asked of the store again rather than set to false, because the deletion may have failed.
    setTokenKept(tokens_->token().has_value());
    // Without a token the store map is no longer shared from here.
    model_.part<PlaceSharingModel>().syncPlaceMap(true);
    if (then)
        then();
}

// Account, vocabularies and the organisation's schema

void ArchiveModel::refreshArchiveAccountIfSignedIn(std::function<void()> then) {
    // The choice below rests on tokenKept_, so it is first brought in line with the store.
    setTokenKept(tokens_->token().has_value());
    if (tokenKept_)
        return refreshArchiveAccount(std::move(then));
    if (then)
        then();
}

// With a presence, the refresh stops silently if that object is destroyed before the account
// arrives, and then is not called.
void ArchiveModel::refreshArchiveAccount(std::function<void()> then, const QObject* presence) {
    // A null QPointer alone could mean that no presence was given or that it has gone; owned tells
    // the two apart.
    const bool owned = presence != nullptr;
    const QPointer<const QObject> owner(presence);
    const auto cancelled = [owned, owner] { return owned && !owner; };
    refreshArchiveVocabulary([this, then, cancelled] {
        if (cancelled())
            return;
        auto finish = [then] {
            if (then)
                then();
        };
        // Read only after the vocabulary step, which needs no token, so that one removed meanwhile
        // is not used.
        const std::optional<QString> token = tokens_->token();
        if (!token) {
            setAccount(std::nullopt);
            return finish();
        }
        callArchive(
            this, [token] { return ArchiveClient{*token}.account(); },
            [this, finish, cancelled](ArchiveCallResult<ArchiveAccount> result) {
                if (cancelled())
                    return;
                if (result.error) {
                    // A 401 means that the archive refuses the token, so it is dropped and no
                    // problem is set; after another error the token is kept for a later try. The
                    // account is cleared in both cases.
                    if (archiveServerStatus(result.error) == 401)
                        forgetToken();
                    else
                        setArchiveProblem("The archive could not be reached: " +
                                          archiveFailureText(result.error));
                    setAccount(std::nullopt);
                    return finish();
                }
                setArchiveProblem(std::nullopt);
                setAccount(std::move(result.value));
                // Once the account is taken, what follows from it runs to its end.
                refreshOrganisationSchema(true, [this, finish] {
                    // The store map follows the account: one pass now, then the watch.
                    PlaceSharingModel& sharing = model_.part<PlaceSharingModel>();
                    sharing.syncPlaceMap(true, [&sharing, finish] {
                        sharing.watchPlaceMap();
                        finish();
                    });
                });
            });
    });
}

// Runs then whether or not the fetch and the storing worked, so a failure here does not stop the
// account refresh.
void ArchiveModel::refreshArchiveVocabulary(std::function<void()> then) {
    callArchive(
        this, [] { return ArchiveVocabulary::fetch(ArchiveSession::shared()); },
        [this, then](ArchiveCallResult<ArchiveVocabularies> result) {
            if (result.error) {
                qCInfo(uiLog) << "The archive's vocabularies were not fetched:"
                              << archiveFailureText(result.error);
            } else {
                try {
                    storeArchiveVocabulary(model_.library(), *result.value);
                } catch (const std::exception& error) {
                    Problems::shared().note(QStringLiteral("archive"),
                                            "The archive's vocabularies could not be kept: " +
                                                QString::fromUtf8(error.what()));
                }
            }
            if (then)
                then();
        });
}

void ArchiveModel::refreshOrganisationSchema(bool quietly, std::function<void()> then) {
    auto finish = [then] {
        if (then)
            then();
    };
    const std::optional<QString> token = tokens_->token();
    if (!token) {
        if (!quietly)
            failWith(notSignedIn());
        return finish();
    }
    // Set only once a call is about to be made; the continuation clears it after success and
    // failure alike, before finish runs.
    model_.part<RecordThemes>().setSchemaChecking(true);
    callArchive(
        this, [token] { return ArchiveClient{*token}.organisationSchema(); },
        [this, quietly, finish](ArchiveCallResult<std::optional<OrganisationSchema>> result) {
            if (result.error) {
                bool archiveError = false;
                try {
                    std::rethrow_exception(result.error);
                } catch (const ArchiveError&) {
                    archiveError = true;
                } catch (...) {
                }
                // A quiet check keeps back only errors of the archive itself; any other exception
                // is shown even then.
                if (!(quietly && archiveError))
                    failWith("The organisation’s schema was not checked: " +
                             archiveFailureText(result.error));
            } else if (!*result.value) {
                // result.value is set whenever error is null; it is the inner optional that is
                // empty when the organisation has no schema.
                if (!quietly)
                    tell(QStringLiteral("Your organisation has no schema of its own in the archive; the "
                                        "app’s themes are used."));
            } else {
                installSchema(**result.value, quietly);
            }
            model_.part<RecordThemes>().setSchemaChecking(false);
            finish();
        });
}

void ArchiveModel::installSchema(const OrganisationSchema& schema, bool quietly) {
    const Catalog& catalog = model_.library().catalog();
    std::optional<RecordTheme> before;
    std::optional<MetadataSchemas::Changes> changes;
    try {
        // Looked up before the install, as afterwards the theme would be there in any case and a
        // first install could not be told from an update.
        before = theme(catalog, "org-" + schema.organisationID);
        changes = installArchiveTheme(catalog, schema.file, schema.organisationID, schema.version);
    } catch (const SchemaProblems& problems) {
        failWith("The organisation’s schema was not installed; the version before is kept.\n" +
                 problems.messages().join(u'\n'));
        return;
    } catch (const std::exception& error) {
        failWith("The organisation’s schema was not checked: " + QString::fromUtf8(error.what()));
        return;
    }
    RecordThemes& themes = model_.part<RecordThemes>();
    // The list must be reloaded before the search below can find the name of the new theme.
    themes.loadThemes();
    model_.part<CatalogChanges>().announce({{}, Change::record});

    const QString version = QString::number(schema.version);
    if (!before) {
        // Version 3 is told as "version 3" unless the loaded list has an archive theme of that
        // version, whose name then replaces it.
        QString name = "version " + version;
        for (const RecordTheme& installed : themes.themes())
            if (installed.source == RecordTheme::Source::archive &&
                installed.archiveVersion == schema.version) {
                name = installed.name();
                break;
            }
        tell("Your organisation’s schema is installed: " + name + ".");
    } else if (changes && !changes->isEmpty()) {
        tell("Schema updated by the organisation: " + changes->summary() + ".");
    } else if (!quietly) {
        // Quiet withholds only this message, that nothing changed; a first install or an update is
        // told in any case.
        tell("Your organisation’s schema is up to date (version " + version + ").");
    }
}

} // namespace tessarin
