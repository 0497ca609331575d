/*
 * Keeps the library's place tree and the organisation's map in the archive in step. A pass sends
 * the local tree up if its fingerprint has changed, then fetches the map, imports it and takes
 * away places the map no longer has; in the other order, a place not yet sent would count as
 * removed. Passes start from a repeating watch, from the application becoming active and from a
 * delayed timer after edits, and one runs at a time. Archive calls answer through callbacks, so a
 * fingerprint taken beforehand shows whether the tree moved meanwhile.
 */
#include "TessarinUI/Model/Places/PlaceSharingModel.h"

#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/PlaceSync/StoreMapMirror.h"
#include "TessarinCatalog/PlaceSync/StoreMapWire.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Places/PlaceNumber.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveCalls.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <set>

namespace tessarin {

namespace {

const QString storeMapSource = QStringLiteral("archive");

QString sharingPlural(qint64 count, const QString& one, const QString& many) {
    return count == 1 ? one : many;
}

QString sentFromHere(qint64 written) {
    return QString::number(written) + QLatin1Char(' ') +
           sharingPlural(written, QStringLiteral("place"), QStringLiteral("places")) +
           QStringLiteral(" sent to the organisation's map.");
}

bool isTooManyRequests(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PlaceMapRefused& refused) {
        // Being asked to slow down arrives as a refusal of kind other with HTTP status 429. A
        // refusal with another status, or an exception of another type, gives false and is
        // reported as a failure.
        return refused.kind() == PlaceMapRefused::Case::other && refused.status() == 429;
    } catch (...) {
        return false;
    }
}

// The refusal's own sentence when the archive refused the map's content; none for other failures.
std::optional<QString> refusalSentence(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PlaceMapRefused& refused) {
        return QString::fromUtf8(refused.what());
    } catch (...) {
        return std::nullopt;
    }
}

void noteStoreMap(const QString& message, const QString& detail) {
    Problems::shared().note(storeMapSource, message, detail);
}

} // namespace

PlaceSharingModel::PlaceSharingModel(AppModel& model) : ModelPart(model) {
    pushWork_ = new QTimer(this);
    pushWork_->setSingleShot(true);
    pushWork_->setInterval(pushDelayMs);
    // The delayed timer runs a whole quiet pass, so an edit here leads to a fetch as well as a
    // push.
    connect(pushWork_, &QTimer::timeout, this, [this] { syncPlaceMap(true); });
}

PlaceSharingModel::~PlaceSharingModel() = default;

void PlaceSharingModel::setIntervals(int watchMs, int delayMs) {
    // Kept as well as applied, because the watch timer may not exist yet; watchPlaceMap reads this
    // value when it makes one.
    watchMs_ = watchMs;
    if (watch_)
        watch_->setInterval(watchMs);
    pushWork_->setInterval(delayMs);
}

void PlaceSharingModel::setSharing(PlaceSharing sharing) {
    store(&PlaceSharingModel::changed, Field::placeSharing, sharing_, std::move(sharing));
}

void PlaceSharingModel::setSending(bool sending) {
    store(&PlaceSharingModel::changed, Field::placeMapSending, sending_, sending);
}

std::optional<QString> PlaceSharingModel::storedToken() const {
    return model_.part<ArchiveModel>().tokens().token();
}

// Gives nothing when the fingerprint cannot be taken. Callers must test for that before comparing:
// two failed fingerprints are equal as optionals and would pass for an unchanged tree.
std::optional<QString> PlaceSharingModel::fingerprint() const {
    try {
        return placeMapFingerprint(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The store map's fingerprint could not be taken:" << error.what();
        return std::nullopt;
    }
}

// Holds back quiet passes alone; a pass that is not quiet clears this time and goes ahead.
void PlaceSharingModel::backOff() {
    backOffUntil_ = QDateTime::currentDateTimeUtc().addSecs(backOffSeconds);
}

void PlaceSharingModel::fail(const QString& text) {
    model_.part<NoticeModel>().setFailure(text);
}

void PlaceSharingModel::tell(const QString& text) {
    model_.part<NoticeModel>().setNotice(text);
}

// Words

QString PlaceSharingModel::placeSharingWords() const {
    switch (sharing_.state) {
    case PlaceSharing::State::unknown:
        return QStringLiteral("Sign in to the archive to share this map with your organisation.");
    case PlaceSharing::State::personal:
        return QStringLiteral("A personal library: its places are on this computer alone.");
    case PlaceSharing::State::off:
        return QStringLiteral("This organisation keeps its map on this computer alone.");
    case PlaceSharing::State::notYetAvailable:
        return QStringLiteral("This archive cannot hand the map down yet.");
    case PlaceSharing::State::on:
        break;
    }
    // A change time that is missing or that shortDate cannot read leads to the sentence without a
    // date.
    if (sharing_.changedAt)
        if (const std::optional<QString> date = shortDate(*sharing_.changedAt))
            return QStringLiteral("Shared with your organisation · the map last changed ") + *date +
                   QLatin1Char('.');
    return QStringLiteral("Shared with your organisation.");
}

// These sentences are a promise to the user about what leaves the computer. They have to be kept
// in line with what placeMapForSharing hands over and with the delay of pushWork_, which is the
// "couple of seconds" named here.
QStringList PlaceSharingModel::placeSharingTruth() {
    return {QStringLiteral(
                "The names of your places and how they sit inside each other — room, aisle, shelf, box."),
            QStringLiteral("Which object stands in which place."),
            QStringLiteral("Every change to them, a couple of seconds after it is made — so that the other "
                           "computers in the organisation are looking at the same store."),
            QStringLiteral("Nothing else: not the photographs, not the records, and never a find spot.")};
}

std::optional<QString> PlaceSharingModel::shortDate(const QString& text) {
    // Only a whole internet date and time, with or without a fraction of a second.
    static const QRegularExpression internet(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    if (!internet.match(text).hasMatch())
        return std::nullopt;
    // The pattern checks the shape alone: a month of 13 matches it and is turned away by isValid
    // below.
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    // Shown in the computer's own time zone: 14:05 with a Z reads 16:05 where the clock is two
    // hours ahead of UTC. The month's name follows the system language.
    return QLocale::system().toString(moment.toLocalTime(), QStringLiteral("d MMM HH:mm"));
}

// The sentences begin in lower case because refreshPlaceMap puts them after "The organisation's
// map was not taken down: ". Counts choose the wording: one number in use reads "number", two read
// "numbers" with their labels joined by commas.
QString PlaceSharingModel::words(const PlaceImportError& error) {
    switch (error.kind()) {
    case PlaceImportError::Case::numberInUse: {
        QStringList labels;
        for (qint64 number : error.numbers())
            labels << PlaceNumber::label(number);
        return QStringLiteral("this computer already gives ") +
               sharingPlural(qint64(error.numbers().size()), QStringLiteral("number"),
                             QStringLiteral("numbers")) +
               QLatin1Char(' ') + labels.join(QStringLiteral(", ")) +
               QStringLiteral(" to a different place. Nothing was changed.");
    }
    case PlaceImportError::Case::parentMissing:
        return QString::number(error.uids().size()) + QLatin1Char(' ') +
               sharingPlural(qint64(error.uids().size()), QStringLiteral("place names a parent"),
                             QStringLiteral("places name parents")) +
               QStringLiteral(" that is not in the map or here. Nothing was changed.");
    case PlaceImportError::Case::cycle:
        return QStringLiteral("a place in the map is inside itself. Nothing was changed.");
    case PlaceImportError::Case::noName:
        return QStringLiteral("a place in the map has no name. Nothing was changed.");
    case PlaceImportError::Case::repeatedUID:
        return QStringLiteral("the map has ") + QString::number(error.uids().size()) + QLatin1Char(' ') +
               sharingPlural(qint64(error.uids().size()), QStringLiteral("place"), QStringLiteral("places")) +
               QStringLiteral(" twice. Nothing was changed.");
    }
    return QString::fromUtf8(error.what());
}

// The pass

void PlaceSharingModel::syncPlaceMap(bool quietly, std::function<void()> then) {
    // Runs one pass: learn the sharing state if need be, push, then fetch and mirror. `then` is
    // called on every way out, but a call that finds a pass running gets it at once, before the
    // repeat it asked for.
    auto done = [then] {
        if (then)
            then();
    };
    if (!storedToken()) {
        setSharing({});
        return done();
    }
    if (syncing_) {
        // However many calls come in during a pass, they leave one flag and so cause one repeat.
        syncAgain_ = true;
        return done();
    }
    syncing_ = true;
    auto close = [this, quietly, done] {
        // Cleared before `done`, so that the caller's `then` can start a pass of its own.
        syncing_ = false;
        if (syncAgain_) {
            syncAgain_ = false;
            // The repeat waits for the event loop, so passes do not nest inside each other's
            // callbacks. It takes over the quietness of the pass that just ended, not that of the
            // call that asked for it.
            QTimer::singleShot(0, this, [this, quietly] { syncPlaceMap(quietly); });
        }
        done();
    };
    if (quietly && backOffUntil_ && *backOffUntil_ > QDateTime::currentDateTimeUtc())
        return close();
    backOffUntil_.reset();
    auto exchange = [this, quietly, close] {
        if (!sharing_.isOn())
            return close();
        // Taken before the push, to be compared once the push has answered. Only an unchanged tree
        // may be mirrored: a place added during the upload is missing from the map, and mirroring
        // would take it away.
        const std::optional<QString> before = fingerprint();
        pushPlaceMapIfChanged(quietly, [this, quietly, close, before](bool mayFetch) {
            if (!mayFetch)
                return close();
            if (before && fingerprint() == before)
                return refreshPlaceMap(quietly, true, close);
            // The tree changed while the map went up: send it again first.
            syncAgain_ = true;
            // The flag must be set before this call, since close reads it to decide on another
            // pass.
            close();
        });
    };
    // These two states can change with a sign-in or another account, so the archive is asked
    // first, without mirroring, and exchange then goes on if sharing turns out to be on. In the
    // off and notYetAvailable states exchange closes the pass at once.
    if (sharing_.state == PlaceSharing::State::unknown || sharing_.state == PlaceSharing::State::personal)
        return refreshPlaceMap(true, false, exchange);
    exchange();
}

void PlaceSharingModel::watchPlaceMap() {
    // A second call would otherwise add another timer and another connection, doubling the passes.
    if (watch_)
        return;
    watch_ = new QTimer(this);
    watch_->setInterval(watchMs_);
    connect(watch_, &QTimer::timeout, this, [this] {
        if (sharing_.isOn())
            syncPlaceMap(true);
    });
    watch_->start();
    // The cast gives null in a program without a GUI application, which then has the timer alone.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive && sharing_.isOn())
                        syncPlaceMap(true);
                });
}

void PlaceSharingModel::schedulePlacePush() {
    // Edits that follow each other within the delay share one pass: three quick renames restart
    // the timer twice and send once, after the last.
    if (sharing_.isOn())
        pushWork_->start(); // restarting drops the pending one
}

// Fetches the map, sets the sharing state from the answer and merges the places. With `mirroring`,
// places the map lacks are taken away too, so it is to be passed only right after the local tree
// went up unchanged; syncPlaceMap sees to that.
void PlaceSharingModel::refreshPlaceMap(bool quietly, bool mirroring, std::function<void()> then) {
    auto done = [then] {
        if (then)
            then();
    };
    const std::optional<QString> token = storedToken();
    if (!token) {
        setSharing({});
        return done();
    }
    const std::optional<ArchiveAccount>& account = model_.part<ArchiveModel>().archiveAccount();
    // With no organisation on the account there is no shared map to ask for, so the call ends
    // before reaching the archive.
    if (!account || !account->organisation) {
        setSharing({PlaceSharing::State::personal, std::nullopt});
        return done();
    }
    const std::optional<QString> before = fingerprint();
    auto fetchFailed = [this, quietly](const std::exception_ptr& error) {
        // A request to slow down sets the waiting time and is neither shown nor noted, even when
        // the pass is not quiet.
        if (isTooManyRequests(error))
            return backOff();
        const QString description = archiveFailureText(error);
        noteStoreMap(QStringLiteral("The organisation's store map could not be fetched."), description);
        if (!quietly)
            fail(QStringLiteral("The organisation's map could not be fetched: ") + description);
    };
    callArchive(
        this, [token] { return StoreMapWire::placeMap(ArchiveClient{*token}); },
        [this, quietly, mirroring, before, done,
         fetchFailed](ArchiveCallResult<std::optional<SharedPlaceMap>> result) {
            if (result.error) {
                fetchFailed(result.error);
                return done();
            }
            // An answer without an error but with no map inside means that the archive has no such
            // route. It is kept apart from `off`, where the route exists and the organisation does
            // not share.
            if (!*result.value) {
                setSharing({PlaceSharing::State::notYetAvailable, std::nullopt});
                noteStoreMap(
                    QStringLiteral("The archive has no route to hand the organisation's store map down yet."),
                    QStringLiteral("GET api/desktop/places answered 404. Sending a map up is unaffected."));
                return done();
            }
            const SharedPlaceMap& map = **result.value;
            if (!map.shared) {
                setSharing({PlaceSharing::State::off, std::nullopt});
                return done();
            }
            // Must come before schedulePlacePush below, which does nothing unless sharing is on.
            setSharing({PlaceSharing::State::on, map.changedAt});
            const std::optional<QString> seenBefore = seenAt_;
            seenAt_ = map.changedAt;
            // An unchanged change time spares a plain fetch the merge. A mirroring fetch goes on
            // regardless, because the places here may differ from the map though the map itself
            // stood still. Without a time on either side the map is merged.
            if (map.changedAt && seenBefore && *map.changedAt == *seenBefore && !mirroring)
                return done();
            // A fingerprint that could not be taken counts as a change, so nothing is merged over
            // a tree whose state is unknown.
            if (!before || fingerprint() != before) {
                // The tree changed here while the map came down: that change goes up first.
                seenAt_ = seenBefore;
                // The old change time was put back just above; otherwise the next plain fetch
                // would take this map for one already merged and skip it.
                schedulePlacePush();
                return done();
            }
            try {
                mergePlaceMap(map.places, quietly, mirroring);
            } catch (const PlaceImportError& refused) {
                // Told even in a quiet pass, unlike other failures, which go through fetchFailed
                // and stay in the notes when quiet.
                fail(QStringLiteral("The organisation's map was not taken down: ") + words(refused));
                noteStoreMap(QStringLiteral("The organisation's map was refused by this library."),
                             QString::fromUtf8(refused.what()));
            } catch (...) {
                fetchFailed(std::current_exception());
            }
            done();
        });
}

// Imports the map's places and, when mirroring, takes away those it lacks. Throws PlaceImportError
// when the library refuses the map; the caller turns that into words.
void PlaceSharingModel::mergePlaceMap(const std::vector<SharedPlace>& map, bool quietly, bool mirroring) {
    std::vector<PlaceImport> list;
    for (const SharedPlace& place : map)
        if (place.number)
            list.push_back({place.uid, *place.number, place.name, place.parentUid});
    // Returning here also skips the mirroring, so a map that is empty or has no numbered place
    // takes nothing away.
    if (list.empty())
        return;
    const Catalog& catalog = model_.library().catalog();
    // The difference and the old places must be read before the import; afterwards the catalog
    // already matches, and there would be nothing to report and no old paths to compare.
    const PlaceMapDifference difference = whatTheMapWouldDo(catalog, map);
    const std::vector<Place> before = places(catalog);
    const PlaceImportResult imported = importPlaces(catalog, list);
    model_.part<PlacesModel>().announceHeldObjects(placesWithNewPaths(before, places(catalog)));
    PlaceMirrorResult mirrored;
    if (mirroring) {
        std::set<QString> keeping;
        // Takes in the unnumbered places too, so a place that the map has but the import left out
        // is not mirrored away.
        for (const SharedPlace& place : map)
            keeping.insert(place.uid);
        mirrored = mirrorPlaces(catalog, keeping);
        if (!mirrored.removed.empty()) {
            QStringList names(mirrored.removed.begin(), mirrored.removed.end());
            noteStoreMap(QStringLiteral("The organisation's map no longer has ") +
                             QString::number(names.size()) + QLatin1Char(' ') +
                             sharingPlural(names.size(), QStringLiteral("place"), QStringLiteral("places")) +
                             QStringLiteral(", so they were taken away here."),
                         names.join(QStringLiteral(", ")));
        }
    }
    // Nothing was added, updated, removed or held back, so the sidebar need not reload and no
    // notice is due.
    if (imported.added.empty() && imported.updated.empty() && mirrored.removed.empty() &&
        mirrored.kept.empty())
        return;
    model_.part<PlacesModel>().reload();
    QString text = QStringLiteral("The organisation's map: ") + difference.words();
    if (!mirrored.removed.empty())
        text += QStringLiteral(" · ") + QString::number(mirrored.removed.size()) +
                QStringLiteral(" taken away here to match");
    if (!mirrored.kept.empty()) {
        QStringList names(mirrored.kept.begin(), mirrored.kept.end());
        text += QStringLiteral(" · ") + QString::number(names.size()) +
                QStringLiteral(" kept, still holding objects: ") + names.join(QStringLiteral(", "));
    }
    // A quiet pass still speaks up when places were taken away or kept against the map, or when
    // the difference has something to tell.
    if (quietly && mirrored.removed.empty() && mirrored.kept.empty() && difference.isNothing())
        return;
    tell(text + QLatin1Char('.'));
}

// Passes true to `then` when a fetch may follow: after a push that went through, and also when
// there was nothing to send. False stands for no token, no fingerprint or a failure, and ends the
// pass before any mirroring.
void PlaceSharingModel::pushPlaceMapIfChanged(bool quietly, std::function<void(bool)> then) {
    const std::optional<QString> token = storedToken();
    if (!token)
        return then(false);
    const std::optional<QString> print = fingerprint();
    if (!print)
        return then(false);
    // The last push is known in memory by its fingerprint; an equal one means the archive was
    // already sent this tree.
    if (print == lastPushed_)
        return then(true);
    auto failed = [this, quietly](const std::exception_ptr& error) {
        // Has to be tested first: a 429 is a PlaceMapRefused as well, and refusalSentence would
        // show it to the user as a refusal.
        if (isTooManyRequests(error))
            return backOff();
        if (const std::optional<QString> refused = refusalSentence(error)) {
            // A refusal concerns the content of the map and would come back at each try, so it is
            // shown in quiet passes too.
            fail(*refused);
            noteStoreMap(QStringLiteral("The organisation's map would not take this computer's places."),
                         *refused);
        } else if (!quietly) {
            fail(QStringLiteral("The map was not sent: ") + archiveFailureText(error));
        }
    };
    std::vector<PlaceImport> list;
    try {
        list = placeMapForSharing(model_.library().catalog());
    } catch (...) {
        failed(std::current_exception());
        return then(false);
    }
    if (list.empty())
        return then(true);
    callArchive(
        this, [token, list] { return StoreMapWire::pushPlaces(ArchiveClient{*token}, list); },
        [this, quietly, print, then, failed](ArchiveCallResult<PlaceMapPushed> result) {
            if (result.error) {
                failed(result.error);
                return then(false);
            }
            // Stores the fingerprint from before the list was read, not a fresh one. An edit made
            // during the upload therefore still differs from it and goes up in the next push.
            lastPushed_ = print;
            if (!quietly)
                tell(sentFromHere(result.value->written));
            then(true);
        });
}

// Sends the map at the user's request, whatever the sharing state or the last pushed fingerprint,
// and reports each outcome. The sending flag goes up once a token is found, and every way out
// after that must lower it, or the view would show a sending that never ends.
void PlaceSharingModel::sendPlaceMap(std::function<void()> then) {
    auto done = [then] {
        if (then)
            then();
    };
    const std::optional<QString> token = storedToken();
    if (!token) {
        fail(QString::fromUtf8(ArchiveError::notSignedIn().what()));
        return done();
    }
    setSending(true);
    auto failed = [this](const std::exception_ptr& error) {
        fail(refusalSentence(error).value_or(QStringLiteral("The map was not sent: ") +
                                             archiveFailureText(error)));
    };
    std::vector<PlaceImport> list;
    try {
        list = placeMapForSharing(model_.library().catalog());
    } catch (...) {
        failed(std::current_exception());
        setSending(false);
        return done();
    }
    if (list.empty()) {
        tell(QStringLiteral("There are no places on this computer to send."));
        setSending(false);
        return done();
    }
    callArchive(
        this, [token, list] { return StoreMapWire::pushPlaces(ArchiveClient{*token}, list); },
        [this, done, failed](ArchiveCallResult<PlaceMapPushed> result) {
            if (result.error) {
                failed(result.error);
                setSending(false);
                return done();
            }
            tell(sentFromHere(result.value->written));
            // Quiet, so that a failed fetch does not replace the notice of the sending, and
            // without mirroring, so that nothing is taken away here. The sending flag stays up
            // until this fetch is done as well.
            refreshPlaceMap(true, false, [this, done] {
                setSending(false);
                done();
            });
        });
}

void PlaceSharingModel::openPlaceSharing() {
    model_.part<WindowState>().presentPanel(WindowState::ModelPanel::placeSharing);
}

} // namespace tessarin
