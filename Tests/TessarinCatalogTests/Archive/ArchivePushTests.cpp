/*
 * Runs pushes, syncs, bring-downs and vocabulary fetches against a stub archive, and checks both
 * the requests it received and what the library recorded afterwards. The fixture prepares one
 * object and the answers of a successful push; a test then replaces single answers to bring about
 * a refusal, a dropped connection or a conflict. Most sync tests push first, since sync turns away
 * an object with no archive id in the log. Requests and progress texts pile up during a test, so
 * counts are taken before a step or the list is cleared.
 */
#include "../PhotoLibraryFixture.h"
#include "ArchiveStub.h"
#include "TessarinCatalog/Archive/ArchiveBringDown.h"
#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/Archive/ArchiveFiles.h"
#include "TessarinCatalog/Archive/ArchiveObjects.h"
#include "TessarinCatalog/Archive/ArchivePush.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Archive/ArchiveSyncRun.h"
#include "TessarinCatalog/Archive/ArchiveVocabulary.h"
#include "TessarinCatalog/CollectionManagement/Embargoes.h"
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"
#include "TessarinCatalog/ObjectFacts/ArchiveOrigin.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Json/JsonReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

namespace tessarin {
namespace {

using test::ArchiveStub;
using test::StubAnswer;
using test::StubRequest;

// Lists what pushes have left in the system's temporary directory. The tests expect it to be empty
// after success and after failure alike; a folder of that name from another process would be
// listed too.
QStringList pushFolders() {
    return QDir(QDir::tempPath()).entryList({"tessarin-push-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

// A library holding one photographed object with a file attachment, a link, a file the archive does
// not take and two pinned notes, and a stub archive that takes pushes of it.
class ArchivePushTest : public test::PhotoLibrary {
protected:
    ArchiveStub stub;
    ArchiveClient client{QStringLiteral("secret-token"), ArchiveSession::own(10000)};
    qint64 object = 0;
    std::vector<QString> progress;
    // Appends to the fixture's list, so texts from several pushes or syncs in one test run
    // together unless the list is cleared between them.
    ArchiveProgress report = [this](const QString& text) { progress.push_back(text); };

    void SetUp() override {
        object = importOne(photo("find.jpg", test::drawScene(3, 600, 400)));
        setMetadata(catalog, object, "title", "Bowl");
        const QString scan = photo("scan.png", test::drawScene(4, 900, 300));
        const QString letter = photos + "/letter.docx";
        QFile file(letter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();
        // The library takes both files, the docx included. It is the push that refuses the docx,
        // which is why it stays behind as an unsent attachment in the tests that send attachments.
        ASSERT_EQ(addAttachments(*library, object, {scan, letter}).added, 2);
        addAttachmentLink(catalog, object, ModelPlatform::other, "https://models.example.org/bowl",
                          "3D bowl");
        // The upper-case colour should reach the archive in lower case, and the note of blanks
        // below should not be sent at all.
        addObjectNote(catalog, object, "rim chip", 0.25, 0.5, QString("#AABBCC"), true);
        addObjectNote(catalog, object, "   ", 0.5, 0.5, std::nullopt, true);

        stub.on("POST", "/api/desktop/archive/prepare", [this](const StubRequest&) {
            QJsonArray uploads;
            // Five places are offered, but a push makes four files and there is no route for the
            // sidecar. The sidecar offer has to be passed over.
            for (const char* role : {"master", "thumb", "preview", "web", "sidecar"})
                uploads.append(QJsonObject{
                    {"role", role},
                    {"url", stub.url(QStringLiteral("/store/") + role)},
                    {"headers", QJsonObject{{"Content-Type", "image/x-test"}, {"x-amz-acl", "p"}}}});
            return StubAnswer::json(
                {{"object_id", "obj-1"}, {"uploads", uploads}, {"custom", QJsonObject{}}});
        });
        for (const char* role : {"master", "thumb", "preview", "web"})
            stub.on("PUT", QStringLiteral("/store/") + role, StubAnswer{200, ""});
        stub.on("POST", "/api/desktop/archive/commit",
                StubAnswer::json(
                    {{"object_id", "obj-1"}, {"published", true}, {"deep_zoom", false}, {"url", "o/obj-1"}}));
        // Answers with one address for each role the request names, so the offer always fits the
        // files the push made for that attachment.
        stub.on("POST", "/api/desktop/archive/attachment/prepare", [this](const StubRequest& request) {
            QJsonArray uploads;
            for (const QJsonValue& file : request.json()["files"].toArray()) {
                const QString role = file["role"].toString();
                uploads.append(QJsonObject{
                    {"role", role}, {"url", stub.url("/store/att-" + role)}, {"headers", QJsonObject{}}});
            }
            return StubAnswer::json({{"file_id", "file-1"}, {"uploads", uploads}});
        });
        for (const char* role : {"original", "display", "thumb"})
            stub.on("PUT", QStringLiteral("/store/att-") + role, StubAnswer{200, ""});
        stub.on("POST", "/api/desktop/archive/attachment/commit", StubAnswer::json({{"id", "att-file"}}));
        stub.on("POST", "/api/desktop/archive/attachment/link", StubAnswer::json({{"id", "att-link"}}));
        stub.on("POST", "/api/desktop/archive/notes", StubAnswer::json({{"pins", 1}}));
    }
};

TEST_F(ArchivePushTest, PushSendsEverythingAndStartsInStep) {
    // With nullopt for the attachments every one of the object's is sent; an empty vector, as in
    // later tests, sends none.
    const ArchivePushResult result = push(client, object, *library, true, std::nullopt, false, report);
    EXPECT_EQ(result.objectID, "obj-1");
    EXPECT_TRUE(result.published);
    EXPECT_EQ(result.url, Archive::address("o/obj-1"));
    // The total of 3 counts the docx as well, although it is refused when its turn comes.
    // Attachments and notes follow the publishing step, which comes after all four uploads.
    EXPECT_EQ(progress,
              (std::vector<QString>{"Developing", "Asking the archive for room", "Uploading the master",
                                    "Uploading the thumb image", "Uploading the preview image",
                                    "Uploading the web image", "Publishing", "Attachment 1 of 3",
                                    "Attachment 2 of 3", "Attachment 3 of 3", "Notes"}));

    const QJsonObject prepare = stub.requestsTo("/api/desktop/archive/prepare").at(0).json();
    EXPECT_EQ(prepare["object"]["title"].toString(), "Bowl");
    EXPECT_EQ(prepare["files"].toArray().size(), 4);
    EXPECT_EQ(prepare["files"][0]["content_type"].toString(), "image/tiff");
    // The key is just checked for being there; its value is not pinned down.
    EXPECT_FALSE(prepare["client_key"].toString().isEmpty());

    // An upload to storage must not carry the archive token. Of the offered headers the content
    // type is used as given, in place of the image/tiff announced in the prepare request, while
    // x-amz-acl is held back.
    const StubRequest master = stub.requestsTo("/store/master").at(0);
    EXPECT_FALSE(master.has("authorization"));
    EXPECT_FALSE(master.has("x-amz-acl"));
    EXPECT_EQ(master.headers.at("content-type"), "image/x-test");
    EXPECT_EQ(master.headers.at("content-length").toLongLong(), master.body.size());
    // A TIFF file begins with II for little-endian or MM for big-endian byte order, so this shows
    // that the body is the master itself.
    EXPECT_TRUE(master.body.startsWith("II*") || master.body.startsWith("MM"));

    const QJsonObject image = stub.requestsTo("/api/desktop/archive/commit").at(0).json()["image"].toObject();
    EXPECT_EQ(image["width_px"].toInt(), 600);
    EXPECT_EQ(image["web_width_px"].toInt(), 600);
    EXPECT_EQ(image["view_code"].toString(), "FRONT");
    EXPECT_EQ(image["view_names"].toInt(), 2);
    // SetUp writes no calibration for the object, so the scale is left out of the request
    // altogether.
    EXPECT_FALSE(image.contains("mm_per_pixel"));

    const QJsonObject attachmentCommit =
        stub.requestsTo("/api/desktop/archive/attachment/commit").at(0).json();
    EXPECT_EQ(attachmentCommit["mime"].toString(), "image/png");
    EXPECT_EQ(attachmentCommit["width_px"].toInt(), 900);
    // Exactly one thumbnail arrives, the one for scan.png: the link has no file and the docx never
    // gets as far as storage.
    const auto displays = stub.requestsTo("/store/att-thumb");
    ASSERT_EQ(displays.size(), 1u);
    const QJsonObject link = stub.requestsTo("/api/desktop/archive/attachment/link").at(0).json();
    EXPECT_EQ(link["category"].toString(), "model_3d_external");
    EXPECT_EQ(link["platform"].toString(), "other");
    EXPECT_FALSE(link.contains("note"));

    const QJsonObject notes = stub.requestsTo("/api/desktop/archive/notes").at(0).json();
    // The sixth argument of push was false, which keeps the pinned notes within the organisation.
    EXPECT_EQ(notes["pinned"]["visibility"].toString(), "organisation");
    ASSERT_EQ(notes["pinned"]["notes"].toArray().size(), 1);
    EXPECT_EQ(notes["pinned"]["notes"][0]["color"].toString(), "#aabbcc");

    // A refused attachment does not make the push throw. The object is sent, and the reason is put
    // on this list under the file's name.
    const QStringList leftBehind = library->archiveLeftBehind().drain();
    ASSERT_EQ(leftBehind.size(), 1);
    EXPECT_TRUE(leftBehind[0].startsWith("letter.docx: the archive shows pictures"));
    EXPECT_TRUE(pushFolders().isEmpty());

    EXPECT_EQ(archiveLog(*library, object), QString("obj-1"));
    EXPECT_EQ(archivePublished(*library, object), true);
    // The refused file is the one attachment that still counts as new.
    const auto states = archiveSyncStates(*library);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states.at(object).changed, std::set<ArchiveSyncPart>{ArchiveSyncPart::attachments});
    EXPECT_EQ(archiveAttachmentChanges(*library, object).added.size(), 1u);

    // The title adds the record to what has changed, and the docx keeps attachments there, so the
    // words name both parts.
    setMetadata(catalog, object, "title", "Bowl, rim");
    EXPECT_EQ(archiveSyncStates(*library).at(object).words(), "record and attachments changed since sent");

    const auto before = stub.requests().size();
    // The lambda turns the thrown error into a value to compare. Should push not throw,
    // notSignedIn comes back instead and the comparison fails.
    EXPECT_EQ(ArchiveError::alreadyPushed("obj-1"), [&] {
        try {
            push(client, object, *library, true, std::nullopt, false, report);
        } catch (const ArchiveError& error) {
            return error;
        }
        return ArchiveError::notSignedIn();
    }());
    // The refusal comes from the library's own log: no request was made to find out that the
    // object is already in the archive.
    EXPECT_EQ(stub.requests().size(), before);

    stub.on("POST", "/api/desktop/archive/retract", StubAnswer::json({{"files_withdrawn", 4}}));
    EXPECT_EQ(client.retract(*archiveLog(*library, object)).filesWithdrawn, 4);
    // Withdrawing clears the published mark but keeps the archive id, so the library still knows
    // which archive object this one belongs to.
    logArchiveRetract(*library, object);
    EXPECT_EQ(archivePublished(*library, object), false);
    EXPECT_EQ(archiveLog(*library, object), QString("obj-1"));
}

TEST_F(ArchivePushTest, DroppedUploadIsReportedAndNothingIsRecorded) {
    // The fourth field makes the stub break off its answer. That surfaces as a transport error,
    // unlike a 403, which arrives as an ArchiveError with a status.
    stub.on("PUT", "/store/preview", StubAnswer{200, "", 0, true});
    EXPECT_THROW(push(client, object, *library, true, std::vector<AttachmentRow>{}, false, report),
                 ArchiveTransportError);
    // The log is written after the archive has accepted the commit, not before. A failure during
    // the uploads therefore leaves no id behind, and the same object can be pushed again below
    // without meeting alreadyPushed.
    EXPECT_FALSE(archiveLog(*library, object));
    EXPECT_TRUE(archiveSyncStates(*library).empty());
    EXPECT_TRUE(stub.requestsTo("/api/desktop/archive/commit").empty());
    EXPECT_TRUE(pushFolders().isEmpty());

    stub.on("PUT", "/store/preview", StubAnswer{200, ""});
    progress.clear();
    // This time the object goes up as a draft, with the pinned notes made public.
    const ArchivePushResult result =
        push(client, object, *library, false, std::vector<AttachmentRow>{}, true, report);
    EXPECT_EQ(result.objectID, "obj-1");
    EXPECT_EQ(std::count(progress.begin(), progress.end(), "Saving the draft"), 1);
    EXPECT_EQ(std::count_if(progress.begin(), progress.end(),
                            [](const QString& text) { return text.startsWith("Attachment"); }),
              0);
    // A draft still sends the publish key, so the archive is told its state outright; the test
    // looks for the key and not its value.
    EXPECT_TRUE(stub.requestsTo("/api/desktop/archive/commit").back().json().contains("publish"));
    EXPECT_EQ(archiveLog(*library, object), QString("obj-1"));
    EXPECT_TRUE(archivePinsPublic(*library, object));
}

TEST_F(ArchivePushTest, RefusedUploadAndLateCommitConflict) {
    stub.on("PUT", "/store/web", StubAnswer{403, ""});
    try {
        push(client, object, *library, true, std::vector<AttachmentRow>{}, false, report);
        ADD_FAILURE() << "a refused upload was passed over";
    } catch (const ArchiveError& error) {
        // The message names the role whose upload failed, and the storage's status is passed on in
        // the error.
        EXPECT_EQ(error, ArchiveError::server(403, "The web upload was refused (403)"));
    }
    EXPECT_FALSE(archiveLog(*library, object));

    // A 409 that says already_committed means the archive holds the object although this library
    // has no record of it.
    stub.on("POST", "/api/desktop/archive/prepare",
            StubAnswer::json({{"already_committed", true}, {"object_id", "obj-7"}}, 409));
    try {
        push(client, object, *library, true, std::vector<AttachmentRow>{}, false, report);
        ADD_FAILURE() << "a conflict was passed over";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error, ArchiveError::alreadyInArchive("obj-7"));
    }
    // Even though push threw, the id from the conflict is kept in the log, and as unpublished.
    // Without it the library would have no id with which to address the object in the archive.
    EXPECT_EQ(archiveLog(*library, object), QString("obj-7"));
    EXPECT_EQ(archivePublished(*library, object), false);
}

TEST_F(ArchivePushTest, ForeignUploadAddressesAreRefused) {
    // The offered address lies outside the storage that the client accepts, so the upload has to
    // stop before any bytes of the master leave.
    stub.on("POST", "/api/desktop/archive/prepare", [](const StubRequest&) {
        return StubAnswer::json({{"object_id", "obj-1"},
                                 {"uploads", QJsonArray{QJsonObject{{"role", "master"},
                                                                    {"url", "http://localhost:1/x"},
                                                                    {"headers", QJsonObject{}}}}}});
    });
    try {
        push(client, object, *library, true, std::vector<AttachmentRow>{}, false, report);
        ADD_FAILURE() << "an upload went to an address that is not the archive's";
    } catch (const ArchiveError& error) {
        // Status 0 tells this error apart from one that reports an HTTP answer: the client itself
        // turned the address down.
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.text(), "The archive gave an upload address that is not TESSARIN's storage");
    }
    // The pictures are developed before the archive is asked for room, so the folder already
    // exists when the address is refused and has to be cleared on this path too.
    EXPECT_TRUE(pushFolders().isEmpty());
}

TEST_F(ArchivePushTest, BringDownMakesAnObjectInStep) {
    const QString drawn = QDir(dir.path()).filePath("drawn.jpg");
    test::savePicture(test::drawScene(9, 500, 300), drawn);
    QFile drawnFile(drawn);
    ASSERT_TRUE(drawnFile.open(QIODevice::ReadOnly));
    stub.on("GET", "/store/p.jpg", StubAnswer{200, drawnFile.readAll()});
    // The colon in A:1 has to be percent-encoded in the request path. The answer carries several
    // cases at once: two spellings of the title, the same link twice, and a link without https.
    stub.on("GET", "/api/desktop/object/A%3A1",
            StubAnswer{
                200,
                R"({"archive_id":"A:1","updated_at":"2026-01-01","web_url":"https://archive.tessarin.app/o/A",
                "object":{"title":"Jug","dc:title":"old","material":"clay","embargo_until":"2031-01-15T00:00:00Z"},
                "picture":{"url":")" +
                    stub.url("/store/p.jpg").toUtf8() + R"(","width":500,"mm_per_pixel":0.2},
                "attachments":[{"url":"https://example.org/report.pdf"},{"url":"https://example.org/report.pdf"},
                {"url":"http://example.org/plain"}]})"});
    const auto fetched = client.object("A:1");
    ASSERT_TRUE(fetched);
    const QString downloaded = QDir(dir.path()).filePath("download/arrived.jpg");
    QDir().mkpath(QFileInfo(downloaded).path());
    downloadFromArchive(client.session, QUrl(fetched->picture->url), downloaded);
    // The signed-in session is handed over, yet the token must stay out of requests to storage.
    EXPECT_FALSE(stub.requestsTo("/store/p.jpg").at(0).has("authorization"));
    EXPECT_THROW(downloadFromArchive(client.session, QUrl("https://example.org/p.jpg"), downloaded),
                 ArchiveError);
    // An answer that brings no picture fails with what went wrong, and leaves nothing behind.
    const struct {
        int status;
        QByteArray body;
        QString said;
    } unfetched[] = {{200, "", "the picture could not be fetched"},
                     {500, "picture", "the picture could not be fetched"},
                     {401, "", "The archive no longer knows this computer — sign in again"}};
    // An empty body counts as a failure even with status 200, a 500 fails even with bytes in its
    // body, and a 401 gets its own words asking for a new sign-in.
    for (const auto& each : unfetched) {
        stub.on("GET", "/store/q.jpg", StubAnswer{each.status, each.body});
        const QString missing = QDir(dir.path()).filePath("download/missing.jpg");
        try {
            downloadFromArchive(client.session, stub.url("/store/q.jpg"), missing);
            ADD_FAILURE() << each.status << " was taken as a picture";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), each.said) << each.status;
        }
        EXPECT_FALSE(QFile::exists(missing));
    }

    // A fixed UTC time lets the stored origin be compared to the second further down.
    const qint64 brought = bringDown(*library, *fetched, "A:1", downloaded,
                                     QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC));
    const auto values = metadataValues(catalog, brought);
    // The archive's plain title is stored under dc:title and wins over the old value that came
    // under that very key.
    EXPECT_EQ(values.at("dc:title"), "Jug");
    EXPECT_EQ(values.at("material"), "clay");
    EXPECT_EQ(archiveOrigin(catalog, brought)->fetchedAt, "2026-03-14T09:26:53Z");
    EXPECT_EQ(archiveLog(*library, brought), QString("A:1"));
    // Of the fields that came down, embargo_until is the one entered as sent.
    EXPECT_EQ(archiveSentKeys(*library, brought), std::vector<QString>{"embargo_until"});
    // The scale is accepted because the arrived picture is 500 pixels wide, just as the archive
    // said. A picture of another width gets none, as the last test shows.
    ASSERT_TRUE(calibration(catalog, brought));
    EXPECT_EQ(calibration(catalog, brought)->refType, "archive");
    const auto links = attachments(catalog, brought);
    // Three links came in: the repeated report counts once and the plain http address is left out.
    // With no title given, the last part of the address serves as one.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].title, QString("report.pdf"));
    // The colon of the archive id becomes a hyphen in the folder name.
    EXPECT_TRUE(QFileInfo::exists(library->root() + "/From the archive/A-1/arrived.jpg"));
    EXPECT_EQ(archiveSyncStates(*library).at(brought).words(), "in step with the archive");

    const QString again = QDir(dir.path()).filePath("download/again.jpg");
    test::savePicture(test::drawScene(9, 500, 300), again);
    // Bringing the same picture down again finds the object made the first time. The second
    // download stays where it was, and the link is not added twice.
    EXPECT_EQ(bringDown(*library, *fetched, "A:1", again, QDateTime::currentDateTimeUtc()), brought);
    EXPECT_TRUE(QFileInfo::exists(again));
    EXPECT_EQ(attachments(catalog, brought).size(), 1u);
}

TEST_F(ArchivePushTest, SyncSendsWhatChangedAndResumesWithoutDuplicates) {
    // An object that was never pushed is turned away with a 404 made up locally, which the empty
    // request list confirms.
    EXPECT_EQ(
        [&] {
            try {
                sync(client, object, *library, report);
            } catch (const ArchiveError& error) {
                return error;
            }
            return ArchiveError::notSignedIn();
        }(),
        ArchiveError::server(404, "this object is not in the archive yet — push it from Export first"));
    EXPECT_TRUE(stub.requests().empty());

    // Both values have to be there when the push is made, since the test is about taking back
    // something the archive already holds.
    setEmbargo(catalog, object, QString("2031-01-15"));
    setMetadata(catalog, object, "find_id", "F-1");
    push(client, object, *library, true, std::nullopt, false, report);
    // Takes the push's own report about the docx off the list.
    library->archiveLeftBehind().drain();
    stub.on("POST", "/api/desktop/archive/update", StubAnswer{200, "{}"});
    stub.on("PATCH", "/api/desktop/archive/attachment", StubAnswer{200, "{}"});
    stub.on("DELETE", "/api/desktop/archive/attachment", StubAnswer{200, "{}"});

    // The docx still waits and is refused again; the record changed; the scan's title changed.
    setEmbargo(catalog, object, std::nullopt);
    // Blanks count as an emptied field, not as a value to send.
    setMetadata(catalog, object, "find_id", " ");
    const auto rows = attachments(catalog, object);
    const auto scan = std::find_if(rows.begin(), rows.end(),
                                   [](const AttachmentRow& row) { return row.filename == "scan.png"; });
    setAttachmentTitle(catalog, scan->id, "Scan of the rim");
    ArchiveSyncOutcome outcome = sync(client, object, *library, report);
    // The scan's new title does go out, as the PATCH below shows, but attachments is not listed as
    // sent because the docx in the same part was refused.
    EXPECT_EQ(outcome.sent, std::set<ArchiveSyncPart>{ArchiveSyncPart::metadata});
    ASSERT_EQ(outcome.problems.size(), 1);
    EXPECT_TRUE(outcome.problems[0].startsWith("attachments: the archive shows pictures"));
    const QJsonObject update = stub.requestsTo("/api/desktop/archive/update").at(0).json();
    EXPECT_EQ(update["object_id"].toString(), "obj-1");
    // Clearing travels in two ways: find_id is named in the cleared list, while the embargo is
    // sent as an explicit null within the object.
    EXPECT_EQ(update["cleared"].toArray(), QJsonArray{"find_id"});
    EXPECT_TRUE(update["object"]["embargo_until"].isNull());
    const QJsonObject patch = stub.requestsTo("/api/desktop/archive/attachment").at(0).json();
    EXPECT_EQ(patch["title"].toString(), "Scan of the rim");
    EXPECT_EQ(patch["category"].toString(), "scan");

    // Once the refused file is gone, a second sync sends nothing twice and deletes nothing booked.
    removeAttachment(*library, std::find_if(rows.begin(), rows.end(), [](const AttachmentRow& row) {
                                   return row.filename == "letter.docx";
                               })->id);
    const auto before = stub.requests().size();
    outcome = sync(client, object, *library, report);
    EXPECT_TRUE(outcome.sent.empty());
    EXPECT_TRUE(outcome.problems.isEmpty());
    // The docx never reached the archive, so removing it calls for no DELETE. The scan's title was
    // booked when it was sent, even though its part ended with a problem, and is not sent again.
    EXPECT_EQ(stub.requests().size(), before);
    EXPECT_TRUE(archiveSyncStates(*library).at(object).isSynced());

    // A removed link is deleted in the archive and forgotten here.
    const auto link =
        std::find_if(rows.begin(), rows.end(), [](const AttachmentRow& row) { return row.isLink(); });
    removeAttachment(*library, link->id);
    outcome = sync(client, object, *library, report);
    EXPECT_EQ(outcome.sent, std::set<ArchiveSyncPart>{ArchiveSyncPart::attachments});
    const auto deletes = stub.requestsTo("/api/desktop/archive/attachment");
    // PATCH and DELETE share one path, so the latest request is the one to look at. Its id is the
    // one the archive gave when the link was first sent.
    EXPECT_EQ(deletes.back().method, "DELETE");
    EXPECT_EQ(deletes.back().json()["id"].toString(), "att-link");
}

TEST_F(ArchivePushTest, PictureReplacementAndNotesThatWaitForIt) {
    push(client, object, *library, true, std::vector<AttachmentRow>{}, false, report);
    // A new recipe changes the developed picture, which makes the picture part count as changed.
    execute("INSERT INTO adjustments (object_id, recipe_json) VALUES (?, '{\"rotation\":1}')", {object});
    // Adding a note in the same round gives the sync two parts that depend on each other.
    addObjectNote(catalog, object, "base", 0.5, 0.9, std::nullopt, true);
    stub.on("POST", "/api/desktop/archive/image/prepare", StubAnswer::json({{"error", "busy"}}, 503));
    ArchiveSyncOutcome outcome = sync(client, object, *library, report);
    EXPECT_TRUE(outcome.sent.empty());
    // A part that fails becomes a problem in the outcome and does not throw. The notes are held
    // back, because pins placed on the new picture would sit wrongly on the old one.
    EXPECT_EQ(outcome.problems,
              (QStringList{"picture: busy",
                           "notes: they wait for the picture, since their places are in the new one"}));
    EXPECT_TRUE(pushFolders().isEmpty());

    stub.on("POST", "/api/desktop/archive/image/prepare", [this](const StubRequest&) {
        QJsonArray uploads;
        // Just two roles are offered this time, so thumb and preview are not uploaded: what goes
        // up is what was both made and offered.
        for (const char* role : {"master", "web"})
            uploads.append(QJsonObject{{"role", role},
                                       {"url", stub.url(QStringLiteral("/store/") + role)},
                                       {"headers", QJsonObject{}}});
        return StubAnswer::json({{"uploads", uploads}});
    });
    stub.on("POST", "/api/desktop/archive/image/commit",
            StubAnswer::json({{"warning", "Scale differs from the pinned one."}}));
    const auto mastersBefore = stub.requestsTo("/store/master").size();
    progress.clear();
    outcome = sync(client, object, *library, report);
    EXPECT_EQ(outcome.sent, (std::set<ArchiveSyncPart>{ArchiveSyncPart::notes, ArchiveSyncPart::picture}));
    // The warning does not stop the picture from counting as sent. Its first letter is lowered to
    // follow the prefix, and the advice on pinning is added to it.
    EXPECT_EQ(outcome.problems,
              QStringList{"scale: scale differs from the pinned one. Pinning is done in the archive, "
                          "under the object's Measurements."});
    EXPECT_EQ(stub.requestsTo("/store/master").size(), mastersBefore + 1);
    // The notes come last, once the new picture they are placed on is in the archive.
    EXPECT_EQ(progress, (std::vector<QString>{"Developing", "Uploading the master", "Uploading the web image",
                                              "Replacing the picture", "Notes"}));
    EXPECT_TRUE(archiveSyncStates(*library).at(object).isSynced());

    // The same master once more: only the announcement, and no scale to send.
    execute("UPDATE adjustments SET recipe_json = '{\"rotation\":2}' WHERE object_id = ?", {object});
    // With unchanged set, the archive already has this very master. The sync then ends after the
    // prepare request, without uploads or a commit, so one request is all that is added.
    stub.on("POST", "/api/desktop/archive/image/prepare",
            StubAnswer::json({{"uploads", QJsonArray{}}, {"unchanged", true}}));
    const auto requestsBefore = stub.requests().size();
    outcome = sync(client, object, *library, report);
    EXPECT_EQ(stub.requests().size(), requestsBefore + 1);
    EXPECT_TRUE(outcome.problems.isEmpty());
    EXPECT_EQ(scaleWarning(QString("")), std::nullopt);
}

TEST_F(ArchivePushTest, VocabulariesAreFetchedStoredAndMirrored) {
    stub.on(
        "GET", "/api/desktop/vocabulary",
        StubAnswer{
            200,
            R"({"vocabularies":{"material":[{"code":"BRONZE","label":"bronze","labels":{"sv":"Brons"},"start_year":null},
                {"code":"CLAY","label":"clay","labels":{}},{"code":"CLAY2","label":"clay","labels":{}}],
                "condition":[{"code":"GOOD","label":"Good","labels":{}}]}})"});
    const ArchiveVocabularies fetched = ArchiveVocabulary::fetch(ArchiveSession::own(5000));
    // The vocabulary is open to anyone, so it is fetched through a session without the client's
    // token.
    EXPECT_FALSE(stub.requests().at(0).has("authorization"));
    ASSERT_EQ(fetched.at("material").size(), 3u);
    EXPECT_FALSE(fetched.at("material")[0].startYear);
    storeArchiveVocabulary(*library, fetched);
    // The lookup ignores case and surrounding blanks and also knows the translated labels: Brons
    // is the Swedish label of BRONZE.
    EXPECT_EQ(archiveCode(*library, "material", " BRONS "), QString("BRONZE"));
    EXPECT_EQ(archiveCode(*library, "material", "CLAY"), QString("CLAY"));
    // Intact appears nowhere in the fetched list, whose one condition is GOOD. The code must
    // therefore come from a mapping kept in the program.
    EXPECT_EQ(archiveCode(*library, "condition", " Intact "), QString("EXCELLENT"));
    EXPECT_FALSE(archiveCode(*library, "material", "glass"));
    EXPECT_EQ(vocabTerms(catalog, "material"), (std::vector<QString>{"bronze", "clay"}));

    // An empty vocabulary does not wipe out the one already stored.
    storeArchiveVocabulary(*library, {});
    EXPECT_TRUE(hasArchiveVocabulary(*library));
    // This term has no labels object. Fields the decoder requires make the whole fetch fail and
    // are not quietly filled in.
    stub.on("GET", "/api/desktop/vocabulary",
            StubAnswer{200, R"({"vocabularies":{"material":[{"code":"X","label":"x"}]}})"});
    EXPECT_THROW(ArchiveVocabulary::fetch(ArchiveSession::own(5000)), Json::DecodeError);
    // A year has to be a whole number that fits the integer type: 1e20 is too large in either
    // direction, and 1200.5 has a fraction.
    for (const char* year : {"1e20", "-1e20", "1200.5"}) {
        stub.on(
            "GET", "/api/desktop/vocabulary",
            StubAnswer{200, QByteArray(R"({"vocabularies":{"period":[{"code":"X","label":"x","labels":{},)") +
                                R"("start_year":)" + year + "}]}}"});
        EXPECT_THROW(ArchiveVocabulary::fetch(ArchiveSession::own(5000)), Json::DecodeError) << year;
    }
    stub.on("GET", "/api/desktop/vocabulary", StubAnswer{503, ""});
    EXPECT_THROW(ArchiveVocabulary::fetch(ArchiveSession::own(5000)), ArchiveError);
    // Storing material anew replaces its codes, so bronze can no longer be looked up. The
    // catalog's own word list merely grows: bronze and clay stay, and iron joins them.
    storeArchiveVocabulary(*library, {{"material", {ArchiveTerm{"IRON", "iron", {}, {}, {}}}}});
    EXPECT_FALSE(archiveCode(*library, "material", "bronze"));
    EXPECT_EQ(vocabTerms(catalog, "material"), (std::vector<QString>{"bronze", "clay", "iron"}));
}

TEST_F(ArchivePushTest, InterruptedRecordUpdateIsSentAgainOnce) {
    push(client, object, *library, true, std::vector<AttachmentRow>{}, false, report);
    setMetadata(catalog, object, "title", "Bowl, rim");
    // The stub notes the request and then breaks off, so the library cannot tell whether the
    // update took effect.
    stub.on("POST", "/api/desktop/archive/update", StubAnswer{200, "{}", 0, true});
    ArchiveSyncOutcome outcome = sync(client, object, *library, report);
    EXPECT_TRUE(outcome.sent.empty());
    ASSERT_EQ(outcome.problems.size(), 1);
    EXPECT_TRUE(outcome.problems[0].startsWith("record: "));
    // Without a complete answer the record still counts as changed, which is what makes the next
    // sync send it again.
    EXPECT_EQ(archiveSyncStates(*library).at(object).changed,
              std::set<ArchiveSyncPart>{ArchiveSyncPart::metadata});

    stub.on("POST", "/api/desktop/archive/update", StubAnswer{200, "{}"});
    outcome = sync(client, object, *library, report);
    EXPECT_EQ(outcome.sent, std::set<ArchiveSyncPart>{ArchiveSyncPart::metadata});
    EXPECT_TRUE(outcome.problems.isEmpty());
    EXPECT_EQ(sync(client, object, *library, report), ArchiveSyncOutcome{});
    // Two updates in all: the one broken off and the one that succeeded. The third sync found
    // nothing to do and added none.
    EXPECT_EQ(stub.requestsTo("/api/desktop/archive/update").size(), 2u);
}

TEST_F(ArchivePushTest, BringDownOfAPictureAlreadyHereAndOfAWrongSize) {
    // The same photograph as the library's own object, under a name that needs a second folder.
    QDir().mkpath(library->root() + "/From the archive/B-2");
    const QString same = QDir(dir.path()).filePath("same.jpg");
    QFile::copy(photos + "/find.jpg", same);
    FetchedObject fetched;
    fetched.archiveId = "B/2";
    // The picture is optional, so it needs a value before its fields can be set through the arrow.
    fetched.picture = FetchedObject::Picture{};
    fetched.picture->url = "https://x.objects.tessarin.app/p.jpg";
    // The file is 600 pixels wide. At 0.1 mm per pixel, the announced 602 would mean 60.2 mm
    // across where this file gives 60.0.
    fetched.picture->width = 602;
    fetched.picture->mmPerPixel = 0.1;
    const qint64 brought = bringDown(*library, fetched, "B/2", same, QDateTime::currentDateTimeUtc());
    // The picture is recognised as the one already in the library, so no second object is made.
    // The existing object takes on the archive's id and origin.
    EXPECT_EQ(brought, object);
    EXPECT_EQ(QDir(library->root() + "/From the archive").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"B-2"});
    EXPECT_EQ(archiveOrigin(catalog, object)->archiveID, "B/2");
    EXPECT_EQ(archiveLog(*library, object), QString("B/2"));
    EXPECT_FALSE(calibration(catalog, object));
    // The list of problems is shared by the whole process and may hold entries from earlier tests,
    // so the checks look at the last one.
    const auto problems = Problems::shared().all();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.back().message, "The picture that arrived is not the size the archive said it was.");
    EXPECT_EQ(problems.back().detail,
              QString("said 602 px across, arrived 600 px — no scale was written, because one "
                      "worked out for the other file would be wrong by 602/600."));
}

} // namespace
} // namespace tessarin
