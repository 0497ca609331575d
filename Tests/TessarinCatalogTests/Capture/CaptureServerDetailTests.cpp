/*
 * Asks a capture server, as a paired phone would, for the page of an object and for its pictures,
 * and compares the answers with the catalog and with files on disk. A picture travels as an
 * announcement with its size followed by pieces, which the fixture joins again. The tests cover
 * how the page is put together, when a true-scale picture takes the place of the preview, and that
 * files are served only from inside the library. The last one shows that a phone without pairing
 * gets none of this.
 */
#include "CaptureServerFixture.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/TrueScale.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureJson.h"
#include "TessarinCore/Capture/CaptureProtocol/ImageAssembly.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>

namespace tessarin::test {

// The phone's object page and its true-scale pictures, asked over a paired link.
class CaptureServerDetailTests : public CaptureServerFixture {
protected:
    // Empty until pairPhone has run, so nothing can be asked before that call.
    std::unique_ptr<PhoneDriver> phone;

    // Also starts the server, so a test calls it once. Most tests prepare their objects first and
    // pair afterwards.
    void pairPhone() {
        startServer();
        phone = std::make_unique<PhoneDriver>(connectPhone(), QStringLiteral("PHONE-A"), phoneKeys);
        ASSERT_TRUE(pairNew(*phone));
    }

    // The seed varies the drawing, for tests that need photographs which differ.
    qint64 importPhotograph(const QString& name, unsigned seed = 3) {
        return importOne(photo(name, drawScene(seed)));
    }

    void setValue(qint64 id, const QString& field, const QString& value) {
        execute("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?)", {id, field, value});
    }

    // The desktop's answer to a detail request as it travels.
    QJsonObject askDetail(qint64 id) {
        phone->sendMessage(LibraryDetailRequestMessage(id).toJson());
        const auto opened = phone->nextOpened();
        EXPECT_TRUE(opened && opened->kind == rawValue(FrameKind::control));
        return opened ? QJsonDocument::fromJson(opened->payload).object() : QJsonObject();
    }

    // Decodes the answer the way a phone does. It expects the object to exist; for a missing one
    // use askDetail, since the answer then has no "detail" key and this would fail.
    LibraryObjectDetail detail(qint64 id) {
        const QJsonObject answer = askDetail(id);
        EXPECT_TRUE(answer.contains("detail"));
        const auto read = DesktopMessage::decode(CaptureJson::bytes(answer));
        const auto* found = std::get_if<DesktopMessage::LibraryDetail>(&read);
        return found ? found->detail : LibraryObjectDetail{};
    }

    // The picture's bytes put back together, or none when the desktop says it is missing.
    std::optional<QByteArray> askPicture(LibraryImageKind kind, qint64 id) {
        phone->sendMessage(LibraryImageRequestMessage(kind, id).toJson());
        const auto announced = phone->nextMessage();
        const auto* header = announced ? std::get_if<DesktopMessage::LibraryImage>(&*announced) : nullptr;
        EXPECT_TRUE(header);
        if (!header || header->missing) {
            // An announcement of a missing picture must also promise no bytes, or a phone would
            // wait for pieces that never come.
            EXPECT_TRUE(!header || header->bytes == 0);
            return std::nullopt;
        }
        EXPECT_EQ(header->kind, kind);
        EXPECT_EQ(header->id, id);
        // Checks the pieces against the kind, id and size that were announced, and hands out the
        // picture only once it is complete.
        ImageAssembly assembly(kind, id, header->bytes);
        // An empty file is announced with 0 bytes and no pieces follow, so it is complete at once.
        // Entering the loop would wait for a piece that is not sent.
        std::optional<QByteArray> picture = header->bytes == 0 ? std::optional(QByteArray()) : std::nullopt;
        while (!picture) {
            const auto piece = phone->nextOpened();
            // Without this exit a link that closes midway would leave the loop running for good.
            if (!piece || piece->kind != rawValue(FrameKind::libraryImage)) {
                ADD_FAILURE() << "the picture's pieces stopped";
                return std::nullopt;
            }
            picture = assembly.append(piece->payload);
        }
        return picture;
    }

    // A file that cannot be opened gives empty bytes, so comparing a real picture with it fails
    // instead of passing by accident.
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The pointer leads into the detail passed in, so that object has to be kept in a variable for
    // as long as the section is used.
    static const LibraryDetailSection* sectionOf(const LibraryObjectDetail& detail, const QString& title) {
        for (const LibraryDetailSection& section : detail.sections)
            if (section.title == title)
                return &section;
        return nullptr;
    }

    // Accepts no section and returns no rows, which turns a missing section into a readable
    // mismatch.
    static std::vector<std::pair<QString, QString>> rowsOf(const LibraryDetailSection* section) {
        std::vector<std::pair<QString, QString>> rows;
        if (section)
            for (const LibraryDetailRow& row : section->rows)
                rows.emplace_back(row.label, row.value);
        return rows;
    }
};

TEST_F(CaptureServerDetailTests, TheObjectPageCarriesTheRecordInSectionsOrSaysItIsMissing) {
    const qint64 id = importPhotograph("vessel.jpg");
    // The values are chosen for their edges: spaces around the title, negative years, one link
    // without a scheme and one with it in capitals, and a description that is only spaces.
    for (const auto& [field, value] :
         std::vector<std::pair<QString, QString>>{{"title", "  Bowl  "},
                                                  {"site", "Phaistos"},
                                                  {"period", "Bronze Age"},
                                                  {"period_from", "-1700"},
                                                  {"period_to", "-500"},
                                                  {"inventory_no", "INV-7"},
                                                  {"report_url", "example.org/report"},
                                                  {"info_url", "HTTP://example.org/info"},
                                                  {"loan_status", "On display"},
                                                  {"loan_to", "Hall 2"},
                                                  {"shelf", "S-4"},
                                                  {"description", "   "}})
        setValue(id, field, value);
    // Inserted out of order, so the alphabetical list expected below has to come from the page and
    // not from the ids.
    execute("INSERT INTO folders (name) VALUES ('B'), ('A'), ('C')");
    execute("INSERT INTO folder_members (folder_id, object_id) SELECT id, ? FROM folders", {id});
    // The draft is logged first and the published push second, so the page must take its state and
    // its link from k2.
    execute("INSERT INTO export_log (object_id, target_id, external_key, status) VALUES (?, "
            "'tessarin-archive', 'k1', 'draft'), (?, 'tessarin-archive', 'k2', 'published')",
            {id, id});
    pairPhone();

    const LibraryObjectDetail page = detail(id);
    EXPECT_EQ(page.id, id);
    EXPECT_EQ(page.title, "Bowl");
    EXPECT_EQ(page.subtitle, "Phaistos · Bronze Age");
    EXPECT_FALSE(page.description) << "a blank value is no value";
    ASSERT_EQ(page.identifiers.size(), 1u);
    EXPECT_EQ(page.identifiers.front(), (LibraryDetailRow{"Inventory number", "INV-7", std::nullopt, true}));
    EXPECT_EQ(page.naming, 2);
    EXPECT_EQ(page.archivePublished, true) << "the newest push counts";
    ASSERT_TRUE(page.archiveURL);
    EXPECT_TRUE(page.archiveURL->endsWith("/object/k2")) << page.archiveURL->toStdString();

    ASSERT_EQ(page.angles.size(), 1u);
    EXPECT_EQ(page.angles.front().id, id);
    EXPECT_EQ(page.angles.front().label, "Primary angle");
    // The letter p and the id of the newest preview row: a new preview gets a new row and so a new
    // key.
    EXPECT_EQ(page.angles.front().displayKey,
              "p" + QString::number(value("SELECT id FROM derivatives WHERE object_id = ? AND kind = "
                                          "'preview' ORDER BY id DESC",
                                          {id})));
    EXPECT_FALSE(page.angles.front().widthMm) << "no true-scale picture without a scale";

    // Titles are compared as one list, which checks the order of the sections and that no other
    // section slipped in.
    std::vector<QString> titles;
    for (const LibraryDetailSection& section : page.sections)
        titles.push_back(section.title);
    EXPECT_EQ(titles,
              (std::vector<QString>{"Classification", "Provenance", "Museum & collection", "Documentation",
                                    "Capture & assessment", "Loan status", "Internal", "Collections"}))
        << "Dimensions is left out, note and all, when it has no row";
    // Negative years are shown as BCE, so -1700 to -500 reads "1700 BCE – 500 BCE" after the name
    // of the period.
    EXPECT_EQ(rowsOf(sectionOf(page, "Classification")),
              (std::vector<std::pair<QString, QString>>{{"Period", "Bronze Age (1700 BCE – 500 BCE)"}}));
    const LibraryDetailSection* provenance = sectionOf(page, "Provenance");
    ASSERT_TRUE(provenance);
    const auto report = std::find_if(provenance->rows.begin(), provenance->rows.end(),
                                     [](const LibraryDetailRow& row) { return row.label == "Report"; });
    ASSERT_NE(report, provenance->rows.end());
    EXPECT_EQ(report->value, "example.org/report");
    EXPECT_EQ(report->link, "https://example.org/report");
    EXPECT_EQ(sectionOf(page, "Museum & collection")->rows.front().link, "HTTP://example.org/info");
    EXPECT_EQ(
        rowsOf(sectionOf(page, "Loan status")),
        (std::vector<std::pair<QString, QString>>{{"Status", "On display"}, {"Display location", "Hall 2"}}));
    const LibraryDetailSection* internal = sectionOf(page, "Internal");
    ASSERT_TRUE(internal);
    EXPECT_TRUE(internal->isInternal);
    EXPECT_EQ(internal->note, "The institution's own. Never published.");
    // Only the first folder carries the label "In"; the rest have a single space, so the names
    // read as one group.
    EXPECT_EQ(rowsOf(sectionOf(page, "Collections")),
              (std::vector<std::pair<QString, QString>>{{"In", "A"}, {" ", "B"}, {" ", "C"}}));
    // Looks for this one row only, since the section may hold others that this test does not set.
    const auto documentation = rowsOf(sectionOf(page, "Documentation"));
    EXPECT_NE(std::find(documentation.begin(), documentation.end(),
                        std::pair<QString, QString>{"File", "vessel.jpg"}),
              documentation.end());

    // An object the desktop does not have: the type and the id, nothing more.
    EXPECT_EQ(askDetail(id + 1000), (QJsonObject{{"type", "libraryDetail"}, {"id", id + 1000}}));
}

TEST_F(CaptureServerDetailTests, TrueScalePicturesNeedAValidScale) {
    const qint64 id = importPhotograph("sherd.jpg");
    // A thickness gives the Dimensions section a row. Without one the section is left out and its
    // note about the scale could not be checked.
    setValue(id, "thickness_mm", "4");
    pairPhone();

    // No scale at all, then a scale that is not metric: no true-scale picture, the preview shows.
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "no scale" : "not metric");
        EXPECT_FALSE(askPicture(LibraryImageKind::trueScale, id));
        const LibraryObjectDetail page = detail(id);
        EXPECT_TRUE(page.angles.front().displayKey.startsWith('p'));
        EXPECT_FALSE(page.angles.front().widthMm);
        const LibraryDetailSection* size = sectionOf(page, "Dimensions");
        ASSERT_TRUE(size);
        EXPECT_EQ(size->note, "No scale on this photograph yet — open Measure on the computer.");
        // With no valid scale the phone still gets a picture: the preview file, byte for byte.
        EXPECT_EQ(askPicture(LibraryImageKind::display, id), bytesOf(derivative(id, "preview")));
        // The first pass runs before any calibration exists and ends by saving one that is not
        // metric, which the second pass then meets.
        if (!metric)
            saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", false);
    }

    // 100 pixels for 10 mm gives 10 pixels per millimetre, the "10.00 px/mm" expected on the page
    // below.
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", true);
    const std::optional<LibraryTrueScale> facts = trueScaleInfo(*library, id);
    ASSERT_TRUE(facts);
    const std::optional<QByteArray> picture = askPicture(LibraryImageKind::trueScale, id);
    ASSERT_TRUE(picture);
    const std::optional<QString> file = trueScaleFile(*library, id);
    ASSERT_TRUE(file);
    // The file name carries the same key as the facts, so a file can be matched to the scale it
    // was drawn with.
    EXPECT_TRUE(file->endsWith("_truescale_" + facts->key + ".jpg"));
    EXPECT_EQ(*picture, bytesOf(*file));
    // Asking for the ordinary display picture now returns the true-scale one, where it returned
    // the preview before.
    EXPECT_EQ(askPicture(LibraryImageKind::display, id), picture)
        << "the true-scale picture shows the object";

    const LibraryObjectDetail page = detail(id);
    // The key now starts with t instead of p, so it cannot be confused with the key of the preview
    // shown earlier.
    EXPECT_EQ(page.angles.front().displayKey, "t" + facts->key);
    EXPECT_EQ(page.angles.front().widthMm, facts->widthMm);
    EXPECT_FALSE(sectionOf(page, "Dimensions")->note) << "the object has a scale now";
    const auto capture = rowsOf(sectionOf(page, "Capture & assessment"));
    ASSERT_FALSE(capture.empty());
    EXPECT_EQ(capture.front(), (std::pair<QString, QString>{"Scale", "10.00 px/mm"}));
}

TEST_F(CaptureServerDetailTests, AttachmentsAreServedOnlyFromInsideTheLibrary) {
    const qint64 id = importPhotograph("coin.jpg");
    // The files below are written directly, and opening a file for writing does not create its
    // directory.
    QDir(library->root()).mkpath("attachments");
    const QByteArray pdf("%PDF-1.4 drawing");
    // Each case keeps the path stored in the row apart from the file really written. For
    // outside.pdf the stored path climbs out of the library to a file that does exist, so it is
    // refused for its place and not for being absent. The .docx holds the same few bytes as the
    // PDF, yet is marked tooLarge and not served.
    const struct {
        const char* filename;
        const char* path;
        QString file;
        QByteArray content;
        bool isImage;
        bool served;
        bool tooLarge;
    } cases[] = {
        {"plan.PDF", "attachments/plan.PDF", library->root() + "/attachments/plan.PDF", pdf, false, true,
         false},
        {"outside.pdf", "attachments/../../outside.pdf", dir.filePath("outside.pdf"), pdf, false, false,
         false},
        {"notes.docx", "attachments/notes.docx", library->root() + "/attachments/notes.docx", pdf, false,
         false, true},
        {"empty.png",
         "attachments/empty.png",
         library->root() + "/attachments/empty.png",
         {},
         true,
         true,
         false},
    };
    // Writes the file and its row together, in the order of the cases, because the page is
    // compared with them by position.
    for (const auto& c : cases) {
        QFile file(c.file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        execute("INSERT INTO attachments (object_id, kind, filename, path, bytes) VALUES (?, ?, ?, ?, ?)",
                {id, c.isImage ? "image" : "document", c.filename, c.path, qint64(c.content.size())});
    }
    pairPhone();

    const LibraryObjectDetail page = detail(id);
    ASSERT_EQ(page.attachments.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].filename);
        const LibraryDetailAttachment& attachment = page.attachments[i];
        EXPECT_EQ(attachment.filename, cases[i].filename);
        EXPECT_EQ(attachment.isImage, cases[i].isImage);
        EXPECT_EQ(attachment.tooLarge, cases[i].tooLarge);
        // Attachments are asked for by their own id, not by the id of the object.
        const std::optional<QByteArray> served = askPicture(LibraryImageKind::attachment, attachment.id);
        // What the page lists and what is served are checked separately: the file outside the
        // library still appears on the page, but its bytes are not handed out.
        EXPECT_EQ(served.has_value(), cases[i].served);
        if (served) {
            EXPECT_EQ(*served, cases[i].content) << "an empty file is sent as no bytes, not as missing";
        }
    }
}

TEST_F(CaptureServerDetailTests, PicturesAreServedOnlyFromInsideTheLibrary) {
    const qint64 id = importPhotograph("coin.jpg");
    const QString derivatives = library->root() + "/derivatives";
    QDir().mkpath(derivatives);
    const QString outside = dir.filePath("outside.jpg");
    // Distinct contents make it plain which file was sent if a check should fail.
    const QByteArray secret("bytes that are not the library's");
    const QByteArray inside("a picture of the library");
    for (const auto& [path, bytes] :
         {std::pair(outside, secret), std::pair(derivatives + "/in.jpg", inside)}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The link's own path lies inside the library and only its target is outside, so comparing the
    // path text would not be enough.
    ASSERT_TRUE(QFile::link(outside, derivatives + "/link.jpg"));
    const QString climbing = "derivatives/" + QDir(derivatives).relativeFilePath(outside);
    // Makes sure the path really climbs out through "..", or the case built on it would prove
    // nothing.
    ASSERT_TRUE(climbing.startsWith("derivatives/../"));
    execute("INSERT INTO boards (name, layout_json) VALUES ('Board', '{}')", {});
    const qint64 board = catalog.writer().read(
        [](Connection& db) { return db.fetchValue("SELECT max(id) FROM boards").toInt(); });
    struct Case {
        const char* what;
        LibraryImageKind kind;
        QString stored;
        std::optional<QByteArray> served;
    };
    const Case cases[] = {
        {"a thumbnail stored as a path outside", LibraryImageKind::thumb, outside, std::nullopt},
        {"a thumbnail stored as a path that climbs out", LibraryImageKind::thumb, climbing, std::nullopt},
        {"a thumbnail that is a link to a file outside", LibraryImageKind::thumb, "derivatives/link.jpg",
         std::nullopt},
        {"a display picture stored as a path outside", LibraryImageKind::display, outside, std::nullopt},
        {"a canvas preview stored as a path outside", LibraryImageKind::canvas, outside, std::nullopt},
        {"a thumbnail inside", LibraryImageKind::thumb, "derivatives/in.jpg", inside},
        {"a canvas preview inside", LibraryImageKind::canvas, "derivatives/in.jpg", inside},
    };
    pairPhone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the row of the case before, so that the picture can only come from the path this
        // case stores.
        execute("DELETE FROM derivatives WHERE object_id = ? AND kind IN ('display-thumb', 'calibrated')",
                {id});
        // A canvas keeps its preview path in its own row in boards, while pictures of objects are
        // rows in derivatives, under "display-thumb" or "calibrated".
        if (c.kind == LibraryImageKind::canvas)
            execute("UPDATE boards SET preview_path = ? WHERE id = ?", {c.stored, board});
        else
            execute("INSERT INTO derivatives (object_id, kind, path) VALUES (?, ?, ?)",
                    {id, c.kind == LibraryImageKind::thumb ? "display-thumb" : "calibrated", c.stored});
        // Canvas previews are asked for by the id of the board and the others by the id of the
        // object. The two cases inside the library show that the refusals are not simply a failure
        // to serve anything.
        EXPECT_EQ(askPicture(c.kind, c.kind == LibraryImageKind::canvas ? board : id), c.served);
    }
}

// Every picture a phone is given for a scaled object is drawn from files inside the library: none
// from a preview row that points outside it, straight or through a link.
TEST_F(CaptureServerDetailTests, NoPictureForAPhoneIsDrawnFromAFileOutsideTheLibrary) {
    const qint64 id = importPhotograph("sherd.jpg");
    // With a metric scale in place, a refusal below cannot be explained by the object lacking one.
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", true);
    const QString outside = dir.filePath("elsewhere.png");
    // A dark ellipse on a light ground, so the outside file is a real picture with an object in it
    // and not something that would fail to load anyway.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(236, 234, 230));
    {
        // The painter has its own scope because it must be finished with the image before the
        // image is saved.
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(90, 60, 40));
        painter.drawEllipse(QRectF(120, 90, 160, 120));
    }
    ASSERT_TRUE(image.save(outside));
    const QString derivatives = library->root() + "/derivatives";
    ASSERT_TRUE(QFile::link(outside, derivatives + "/elsewhere-link.png"));
    pairPhone();
    for (const QString& stored : {outside, QString("derivatives/elsewhere-link.png")}) {
        SCOPED_TRACE(stored.toStdString());
        // Removes pictures that were already made, which could otherwise be served and hide what
        // happens when one has to be drawn from the preview.
        execute("DELETE FROM derivatives WHERE object_id = ? AND kind <> 'preview'", {id});
        // The preview row stays but now leads outside, first by a direct path and then through the
        // link.
        execute("UPDATE derivatives SET path = ? WHERE object_id = ? AND kind = 'preview'", {stored, id});
        for (const LibraryImageKind kind : {LibraryImageKind::trueScale, LibraryImageKind::display,
                                            LibraryImageKind::cutout, LibraryImageKind::cutoutMask}) {
            SCOPED_TRACE(int(kind));
            EXPECT_FALSE(askPicture(kind, id));
        }
        EXPECT_FALSE(trueScaleInfo(*library, id));
        // A refusal on the wire is not enough: a picture drawn and left on disk could be served
        // later, so the directory is searched as well.
        EXPECT_TRUE(QDir(derivatives).entryList({"*_truescale_*", "*_ar_*"}).isEmpty())
            << "nothing was drawn from the outside file";
    }
}

TEST_F(CaptureServerDetailTests, APhoneThatIsNotPairedGetsNeitherPageNorPicture) {
    // The object and its scale both exist, so the missing answer is down to the pairing alone.
    const qint64 id = importPhotograph("blade.jpg");
    saveCalibration(catalog, id, 100, 10, std::nullopt, "segment", true);
    startServer();
    const std::vector<std::pair<const char*, QJsonObject>> asks{
        {"detail", LibraryDetailRequestMessage(id).toJson()},
        {"true scale", LibraryImageRequestMessage(LibraryImageKind::trueScale, id).toJson()},
    };
    for (const auto& [name, ask] : asks) {
        SCOPED_TRACE(name);
        PhoneDriver stranger(connectPhone(), QStringLiteral("PHONE-%1").arg(name), phoneKeys);
        // Agrees keys without confirming the code, so the phone can send sealed messages but is
        // not yet paired.
        ASSERT_TRUE(stranger.agree());
        // Waits until the code is on show, which puts the request squarely between key agreement
        // and pairing.
        ASSERT_TRUE(waitForState([](const Capture::State& s) { return s.code.has_value(); }));
        stranger.sendMessage(ask);
        const auto reply = stranger.nextMessage();
        // Either no message at all or a rejection will do; a page or a picture would fail here.
        EXPECT_TRUE(!reply || std::holds_alternative<DesktopMessage::Rejected>(*reply))
            << "the link ends without an answer";
        EXPECT_TRUE(stranger.closedByDesktop());
        ASSERT_TRUE(waitForState([](const Capture::State& s) {
            return s.lastError == "The phone sent commands before pairing.";
        }));
    }
}

} // namespace tessarin::test
