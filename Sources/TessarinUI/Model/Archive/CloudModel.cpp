/*
 * Pages through the objects held in the web archive and brings a chosen one into the local
 * library. loadCloud fetches a page through callArchive, appends it to objects_ and then lets
 * noteWhatIsAlreadyHere match the list against the catalog. bringDown chains two calls, the
 * object's record first and its picture second, and passes the downloaded file to broughtDown,
 * which imports it, reloads the sort model and opens the result. Both entry points need a stored
 * token and report its absence at once, without a call.
 */
#include "TessarinUI/Model/Archive/CloudModel.h"

#include "TessarinCatalog/Archive/ArchiveBringDown.h"
#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ArchiveOrigin.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveCalls.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>
#include <cmath>

namespace tessarin {

// A problem replaces the subtitle only while nothing is listed; when a later page fails, the
// description and count stay. The count covers the objects loaded so far, not the archive's total:
// after one full page it reads "48 objects listed".
QString CloudModel::cloudWords() const {
    if (problem_ && objects_.empty())
        return *problem_;
    QString owner = QStringLiteral("your account");
    const auto& account = model_.part<ArchiveModel>().archiveAccount();
    if (account && account->organisation && account->organisation->name &&
        !account->organisation->name->isEmpty())
        owner = *account->organisation->name;
    QString count;
    if (!objects_.empty())
        count = " · " + QString::number(objects_.size()) + (objects_.size() == 1 ? " object" : " objects") +
                " listed";
    return "What " + owner + " holds in the web archive" + count + ". Only what you bring down is kept here.";
}

void CloudModel::openCloud() {
    model_.part<WindowState>().presentPanel(WindowState::ModelPanel::cloud);
}

// A fresh load empties the list and the cursor before the call, so the completion can append in
// either case: with 48 objects loaded, a further page of 20 gives 68, a fresh one of 20 gives 20.
// The search text is not kept here, so whoever asks for a further page has to pass the same text
// again.
void CloudModel::loadCloud(const QString& search, bool fresh, std::function<void()> then) {
    const std::optional<QString> token = model_.part<ArchiveModel>().tokens().token();
    if (!token) {
        set(Field::cloudProblem, problem_, {QStringLiteral("Sign in to the archive to see what it holds.")});
        if (then)
            then();
        return;
    }
    if (fresh) {
        set(Field::cloudObjects, objects_, {});
        set(Field::cloudCursor, cursor_, {});
    }
    set(Field::cloudBusy, busy_, true);
    const std::optional<QString> cursor = fresh ? std::nullopt : cursor_;
    // A page of an earlier search that comes in after this one started is not this list's.
    callArchive(
        this, loading_,
        [token, cursor, search] { return ArchiveClient{*token}.cloudObjects(cursor, search, pageSize); },
        [this, then](ArchiveCallResult<CloudPage> result) {
            // A failure leaves objects_ and cursor_ as they are, so the same page can be asked for
            // again.
            if (result.error) {
                set(Field::cloudProblem, problem_,
                    {"The archive could not be reached: " + archiveFailureText(result.error)});
            } else {
                std::vector<CloudPage::Item> listed = objects_;
                listed.insert(listed.end(), result.value->objects.begin(), result.value->objects.end());
                set(Field::cloudObjects, objects_, std::move(listed));
                set(Field::cloudCursor, cursor_, result.value->nextCursor);
                set(Field::cloudProblem, problem_,
                    objects_.empty()
                        ? std::optional<QString>(QStringLiteral("Nothing in the archive matches that."))
                        : std::nullopt);
                noteWhatIsAlreadyHere();
            }
            set(Field::cloudBusy, busy_, false);
            if (then)
                then();
        });
}

// Builds the map from archive id to local id anew, so an object that has left the library drops
// out of it. The try sits inside the loop: an object whose lookup throws is logged and counts as
// not here, while the rest are still looked up.
void CloudModel::noteWhatIsAlreadyHere() {
    std::map<QString, qint64> here;
    for (const CloudPage::Item& item : objects_) {
        try {
            if (const auto local = objectFetched(model_.library().catalog(), item.id))
                here[item.id] = *local;
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "Whether the archive object is here could not be read:" << error.what();
        }
    }
    set(Field::cloudHere, here_, std::move(here));
}

QString CloudModel::pictureName(const QString& name, const QUrl& from) {
    QString extension = QFileInfo(from.path()).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("jpg");
    QString stem = name;
    if (const QString own = QFileInfo(name).suffix(); !own.isEmpty())
        stem.chop(own.size() + 1);
    // A slash left in the name would point into a subfolder that was never made; the other
    // characters are not allowed in file names on some platforms.
    for (const QChar c : QStringLiteral("/:\\?%*|\"<>"))
        stem.replace(c, u'-');
    // The cut comes before the trimming, so a blank that ends up last at 80 characters is removed
    // too. The extension is added later and does not count towards the 80.
    stem = stem.left(80);
    while (!stem.isEmpty() && (stem.front() == u' ' || stem.front() == u'\t'))
        stem.remove(0, 1);
    while (!stem.isEmpty() && (stem.back() == u' ' || stem.back() == u'\t'))
        stem.chop(1);
    if (stem.isEmpty())
        stem = QStringLiteral("object");
    return stem + "." + extension;
}

// The text does not tell width from height: 80.3 wide by 120 high reads the same as the reverse.
QString CloudModel::sizeText(const CloudPage::Item& item) {
    if (!item.widthMm || !item.heightMm || *item.widthMm <= 0 || *item.heightMm <= 0)
        return {};
    const double larger = std::max(*item.widthMm, *item.heightMm);
    const double smaller = std::min(*item.widthMm, *item.heightMm);
    return ImageScaleMetadata::number(larger, 1) + " × " + ImageScaleMetadata::number(smaller, 1) + " mm";
}

// Clears the fetched id before the callback runs, so a callback that reads cloudFetching finds it
// empty. The test is needed because calling an empty std::function throws.
void CloudModel::endFetching(const std::function<void()>& then) {
    set(Field::cloudFetching, fetching_, {});
    if (then)
        then();
}

void CloudModel::failBringDown(const CloudPage::Item& item, const QString& text) {
    model_.part<NoticeModel>().setFailure(item.label() + " was not brought down: " + text);
}

// Once fetching_ holds the id, every way out of the two completions has to pass through
// endFetching, or the object would stay marked as being fetched and the callback would not run.
// The exit for a missing token comes before that mark and so calls the callback itself.
void CloudModel::bringDown(const CloudPage::Item& item, std::function<void()> then) {
    const std::optional<QString> token = model_.part<ArchiveModel>().tokens().token();
    if (!token) {
        model_.part<NoticeModel>().setFailure(QString::fromUtf8(ArchiveError::notSignedIn().what()));
        if (then)
            then();
        return;
    }
    set(Field::cloudFetching, fetching_, {item.id});
    callArchive(
        this, [token, id = item.id] { return ArchiveClient{*token}.object(id); },
        [this, item, then](ArchiveCallResult<std::optional<FetchedObject>> result) {
            if (result.error) {
                failBringDown(item, archiveFailureText(result.error));
                return endFetching(then);
            }
            // Two optionals are nested here: the outer one holds the call's answer, the inner one
            // is empty when the archive answered that it has no such route. That case gets its own
            // message and an entry among the problems.
            if (!*result.value) {
                model_.part<NoticeModel>().setFailure(
                    QStringLiteral("This archive cannot hand an object down yet — it has no route for it."));
                Problems::shared().note(
                    QStringLiteral("archive"),
                    QStringLiteral("The archive has no route to hand an object down yet."),
                    "GET " + Archive::address("api/desktop/object/" + item.id).toString() + " answered 404");
                return endFetching(then);
            }
            const FetchedObject fetched = **result.value;
            // Strict parsing refuses a malformed address instead of repairing it. A relative one
            // such as "pictures/17.jpg" does parse but has no scheme, hence the separate test
            // below.
            const QUrl address(fetched.picture ? fetched.picture->url : QString(), QUrl::StrictMode);
            if (!fetched.picture || !address.isValid() || address.scheme().isEmpty()) {
                model_.part<NoticeModel>().setFailure(item.label() +
                                                      " has no published picture to bring down.");
                return endFetching(then);
            }
            const QString name = pictureName(fetched.filename().value_or(item.label()), address);
            // A folder named by a new UUID keeps two downloads with the same file name apart and
            // lets the cleanup remove the folder whole.
            const QString folder =
                QDir::temp().filePath("tessarin-down-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
            callArchive(
                this,
                [address, folder, name] {
                    // Comes before the folder is made and the download starts, so an address
                    // refused here leaves nothing on disk.
                    Archive::checkUploadAddress(address);
                    QDir().mkpath(folder);
                    const QString file = QDir(folder).filePath(name);
                    downloadFromArchive(ArchiveSession::shared(), address, file);
                    return file;
                },
                [this, item, fetched, folder, then](ArchiveCallResult<QString> download) {
                    if (download.error) {
                        QDir(folder).removeRecursively();
                        failBringDown(item, archiveFailureText(download.error));
                    } else {
                        broughtDown(item, fetched, folder, *download.value);
                    }
                    endFetching(then);
                });
        });
}

// Imports the downloaded file and clears up whichever way that ends. The folder may go only after
// the import has returned, because the file lies inside it. On failure nothing is reloaded or
// opened.
void CloudModel::broughtDown(const CloudPage::Item& item, const FetchedObject& fetched, const QString& folder,
                             const QString& file) {
    qint64 local = 0;
    try {
        // The qualified name is needed to reach the free function; the bare name would find the
        // member bringDown.
        local =
            tessarin::bringDown(model_.library(), fetched, item.id, file, QDateTime::currentDateTimeUtc());
    } catch (const std::exception& error) {
        QDir(folder).removeRecursively();
        failBringDown(item, QString::fromUtf8(error.what()));
        return;
    }
    QDir(folder).removeRecursively();
    model_.part<SortModel>().reload();
    noteWhatIsAlreadyHere();
    // The scale comes as millimetres per pixel and is shown inverted: 0.05 mm per pixel gives 20
    // px/mm.
    if (const std::optional<double> scale = fetched.mmPerPixel())
        model_.part<NoticeModel>().setNotice(item.label() + " is in your library, at " +
                                             ImageScaleMetadata::number(1.0 / *scale, 1) + " px/mm.");
    else
        model_.part<NoticeModel>().setNotice(item.label() +
                                             " is in your library. It has no scale that can be trusted on "
                                             "this picture, so it cannot be measured.");
    openFetched(local);
}

void CloudModel::openFetched(qint64 objectId) {
    model_.part<WindowState>().setLightbox(std::nullopt);
    model_.part<SortState>().open(objectId);
}

} // namespace tessarin
