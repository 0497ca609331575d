// Journey 3: described objects exported through the export step to a folder per target, and every
// file read back by programs other than this one: exiftool, sha256sum, jq and xmllint. The museum is
// signed in to a web archive of the test's own, which keeps both objects published and signs the
// seals of the JPEGs it is sent, but not of the TIFFs.
#include "JourneySteps.h"

#include "../TessarinCatalogTests/Archive/ArchiveStub.h"
#include "../TessarinCoreTests/Capture/SecretServiceSession.h"
#include "ExifToolRead.h"
#include "Pictures/DayPhotographs.h"
#include "Pictures/PictureFixtures.h"
#include "SchemaCheck.h"
#include "Seal/TimeStampAuthority.h"
#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportReadiness.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace tessarin::x11 {
namespace {

const QStringList titles = {QStringLiteral("Rim sherd with incised wave band"),
                            QStringLiteral("Flint blade with retouched edge")};
const QStringList inventoryNumbers = {QStringLiteral("KM 2026:14-01"), QStringLiteral("KM 2026:14-03")};
const QString organisation = QStringLiteral("Kulturen i Lund");
const QString token = QStringLiteral("tok-journey-31f7");
// A certificate block as the signing service hands it out; the bytes are only carried, not checked.
const QString serviceChain = QStringLiteral("-----BEGIN CERTIFICATE-----\nAAECAwQFBgcICQ==\n"
                                            "-----END CERTIFICATE-----\n");

// XMP names the object by its inventory number in dc:title and keeps the record's title under the
// program's own name.
void expectXmpNames(const QJsonObject& tags) {
    const qsizetype which = titles.indexOf(tags.value("XMP-tessarin:Title").toString());
    ASSERT_GE(which, 0) << "no record title";
    EXPECT_EQ(tags.value("XMP-dc:Title").toString(), inventoryNumbers[which]);
}

// The file's SHA-256 as sha256sum prints it.
QString sha256sum(const QString& file) {
    return run(QStringLiteral("sha256sum"), {file}, 20000).section(' ', 0, 0);
}

// The value of the first tag whose name, after its group, is `tag` (any case).
QString tagNamed(const QJsonObject& tags, const QString& tag) {
    for (auto each = tags.begin(); each != tags.end(); ++each)
        if (each.key().section(':', 1).compare(tag, Qt::CaseInsensitive) == 0)
            return each.value().toVariant().toString();
    return {};
}

// The files matching the pattern in the folder and its subfolders (a package is a folder per object).
QStringList filesIn(const QString& folder, const QString& pattern) {
    QStringList found;
    for (QDirIterator each(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories); each.hasNext();)
        found << each.next();
    found.sort();
    return found;
}

// Whether the file carries a Content Credentials store.
bool sealed(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("c2pa");
}

class JourneyExport : public Journey {
protected:
    QString exports;
    test::ArchiveStub archive;
    test::TimeStampAuthority timeStamps;
    std::unique_ptr<KeychainArchiveTokenStore> keyring;

    // The archive of a museum signed in from an earlier day: its account, its signing configuration,
    // and the two objects published with their IIIF manifests. The token is in the keyring.
    void SetUp() override {
        SecretServiceSession& session = SecretServiceSession::shared();
        ASSERT_TRUE(session.failure().isEmpty()) << "no keyring: " << session.failure().toStdString();
        keyring = std::make_unique<KeychainArchiveTokenStore>();
        keyring->setToken(token);
        archive.on("GET", "/api/desktop/vocabulary", test::StubAnswer{200, R"({"vocabularies":{}})"});
        archive.on("GET", "/api/desktop/schema", test::StubAnswer{204, ""});
        archive.on("GET", "/api/desktop/me",
                   test::StubAnswer::json(
                       {{"email", "registrar@kulturen.example"},
                        {"display_name", "Registrar"},
                        {"role_label", "Curator"},
                        {"can_push", true},
                        {"organisation", QJsonObject{{"id", "7"}, {"name", organisation}, {"country", "se"}}},
                        {"storage", QJsonObject{{"used_bytes", 0.0},
                                                {"cap_bytes", 53687091200.0},
                                                {"file_cap_bytes", 536870912}}}}));
        archive.on("GET", "/api/desktop/c2pa/config",
                   test::StubAnswer::json({{"algorithm", "es256"},
                                           {"timestamp_url", archive.url("/tsa")},
                                           {"signing_url", archive.url("/api/desktop/c2pa/sign")},
                                           {"certificate_chain", serviceChain}}));
        // The claim names the file it seals; the service refuses the TIFFs.
        archive.on("POST", "/api/desktop/c2pa/sign", [](const test::StubRequest& request) {
            const QByteArray claim =
                QByteArray::fromBase64(request.json().value("claim").toString().toLatin1());
            if (claim.contains(".tif"))
                return test::StubAnswer::json({{"error", "TIFF files are not signed"}}, 403);
            return test::StubAnswer::json({{"signature", QString(QByteArray(64, 'S').toBase64())}});
        });
        archive.on("POST", "/tsa", [this](const test::StubRequest& request) {
            return test::StubAnswer{200, timeStamps.reply(request.body)};
        });
    }

    void TearDown() override {
        if (keyring)
            keyring->forget();
    }

    // Serves the published object's manifest and picture under its archive key.
    void publish(const QString& key) {
        const QString manifest =
            QStringLiteral(R"({"items":[{"items":[{"items":[{"body":{"id":"%1",)"
                           R"("service":[{"id":"%2","profile":"level1"}]}}]}]}]})")
                .arg(archive.url("/pictures/" + key + ".png"), archive.url("/iiif/" + key));
        archive.on("GET", "/iiif/" + key + "/manifest", test::StubAnswer{200, manifest.toUtf8()});
        archive.on("GET", "/pictures/" + key + ".png",
                   test::StubAnswer{200, test::filledPicture({4000, 3000}, QColor(200, 190, 170), "PNG")});
    }

    // Whether the real window shows the label with this text as the unseen window lays it out.
    bool shows(const QString& text) {
        for (QWidget* each : QApplication::allWidgets())
            if (auto* label = qobject_cast<QLabel*>(each);
                label && label->isVisible() && label->text() == text)
                return drawnAlike(app->screenshot(), app->layout().picture(),
                                  QRect(label->mapTo(label->window(), QPoint()), label->size()));
        return false;
    }

    // Picks the kind of export on its card, then the format when the kind offers more than one, as the
    // unseen window does the same. The card first shows its first format, as it does in the real one.
    void choose(const QString& card, const QString& format, ExportTarget target) {
        Layout& layout = app->layout();
        ExportModel& exporting = layout.model().part<ExportModel>();
        const QPoint cardAt = layout.button(card);
        ASSERT_FALSE(cardAt.isNull()) << "no card " << card.toStdString();
        app->click(cardAt);
        exporting.setExportTarget(
            format.isEmpty() ? target : exportPurpose::targets(exportPurpose::of(target)).front());
        const QString name = exportTarget::rawValue(target);
        // The window is drawn anew around the choice before the format is pointed at.
        app->saveScreen("export-" + name + "-0-kind");
        if (format.isEmpty())
            return;
        // The step may have scrolled to the control chosen: both windows go back to the top, then
        // down until the format shows.
        app->wheel(cardAt, -30);
        layout.scrollToTops();
        int notches = 0;
        for (; notches < 30 && layout.button(format).isNull(); ++notches)
            layout.wheel(cardAt, 1);
        if (notches > 0)
            app->wheel(cardAt, notches);
        app->saveScreen("export-" + name + "-0-top");
        const QPoint formatAt = layout.button(format);
        ASSERT_FALSE(formatAt.isNull()) << "no format " << format.toStdString();
        exporting.setExportTarget(target);
        // The row chosen, as the unseen window draws it; a click the real one took while it still laid
        // the step out is made again.
        const QRect row(formatAt - QPoint(200, 10), QSize(400, 20));
        bool chosen = false;
        for (int tries = 0; tries < 3 && !chosen; ++tries) {
            app->click(formatAt);
            chosen = eventually([&] { return drawnAlike(app->screenshot(), layout.picture(), row); }, 5000);
        }
        ASSERT_TRUE(chosen) << "the real window did not take the format " << format.toStdString();
        app->saveScreen("export-" + name + "-0-format");
    }

    // Runs the export with Return and answers the folder question with a new folder's path; waits
    // until the files are written: `each` per object, and the folder then still for a while.
    void runInto(const QString& name, const QStringList& each) {
        const QString folder = QDir(exports).filePath(name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const int alone = app->visibleWindows();
        app->key("Return");
        ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience))
            << "Return did not ask where to export";
        app->saveScreen("export-" + name + "-1-where");
        app->type(folder);
        // The first Return may only take the completer's suggestion.
        for (int tries = 0; tries < 3 && app->visibleWindows() > alone; ++tries) {
            app->key("Return");
            eventually([&] { return app->visibleWindows() == alone; }, 3000);
        }
        ASSERT_EQ(app->visibleWindows(), alone) << "the folder question stayed open";
        app->saveScreen("export-" + name + "-2-running");
        const auto written = [&] {
            for (const QString& pattern : each)
                if (filesIn(folder, pattern).size() < titles.size())
                    return false;
            return true;
        };
        const bool done = eventually(written, 120000);
        if (!done)
            app->saveScreen("export-" + name + "-failed");
        ASSERT_TRUE(done) << "not every file was written to " << folder.toStdString() << ": "
                          << filesIn(folder, "*").join(", ").toStdString();
        QStringList before;
        ASSERT_TRUE(eventually(
            [&] {
                const QStringList now = filesIn(folder, "*");
                const bool still = now == before;
                before = now;
                return still;
            },
            patience));
        app->saveScreen("export-" + name + "-3-done");
    }
};

TEST_F(JourneyExport, EveryPictureAndRecordTargetWritesFilesOtherProgramsRead) {
    const auto& day = test::Day::photographs();
    const QStringList originals = {day[0].path, day[2].path};
    // Both objects were published to the archive on an earlier day, each under its own key.
    auto made = std::make_unique<TestLibrary>(originals, [](TessarinLibrary& library) {
        library.catalog().writer().write([](Connection& db) {
            db.execute("INSERT INTO export_log (object_id, target_id, external_key) "
                       "SELECT id, 'tessarin-archive', 'K' || id FROM objects");
        });
    });
    const std::vector<qint64> ids = made->objects();
    ASSERT_EQ(ids.size(), 2u);
    // Described as journey 2 describes through the window.
    for (size_t i = 0; i < ids.size(); ++i) {
        made->describe(ids[i], "title", titles[int(i)]);
        made->describe(ids[i], "inventory_no", inventoryNumbers[int(i)]);
        made->describe(ids[i], "dc:rights", "CC BY");
        made->describe(ids[i], "site", "Lund, Kulturen");
        publish("K" + QString::number(ids[i]));
    }
    ASSERT_NO_FATAL_FAILURE(begin(std::move(made)));
    exports = library->home() + "/exports";

    app->key("ctrl+e");
    app->layout().model().part<WindowState>().setStep(Step::export_);
    ASSERT_TRUE(eventually([&] { return !app->layout().button("Archive package").isNull(); }, patience));
    app->saveScreen("export-0-step");

    // The archive package: the master byte for byte, its checksum in the sidecars.
    ASSERT_NO_FATAL_FAILURE(choose("Archive package", {}, ExportTarget::package));
    ASSERT_NO_FATAL_FAILURE(runInto("package", {"*-access.jpg", "*.xmp", "*.jsonld", "*.dc.xml"}));
    const QString package = QDir(exports).filePath("package");
    for (const QString& access : filesIn(package, "*-access.jpg")) {
        const QString base = access.chopped(QStringLiteral("-access.jpg").size());
        const QString master = base + ".jpg";
        ASSERT_TRUE(QFileInfo::exists(master)) << "no master beside " << access.toStdString();
        const QString masterSum = sha256sum(master);
        bool fromAnOriginal = false;
        for (const QString& original : originals)
            fromAnOriginal |= sha256sum(original) == masterSum;
        EXPECT_TRUE(fromAnOriginal) << "the master is not the original byte for byte: "
                                    << master.toStdString();
        EXPECT_EQ(tagNamed(test::exifToolTags(base + ".xmp"), "Sha256"), masterSum) << "in the XMP sidecar";
        EXPECT_EQ(run("jq", {"-r", ".. | .sha256? // empty", base + ".jsonld"}).split('\n').value(0),
                  masterSum)
            << "in the JSON-LD sidecar";
        const QJsonObject accessTags = test::exifToolTags(access);
        expectXmpNames(accessTags);
        EXPECT_FALSE(tagNamed(accessTags, "ProfileDescription").isEmpty())
            << "the access copy names no profile";
    }

    // Pictures as shown: TIFF and JPEG, each with its profile, the camera's facts and the title.
    ASSERT_NO_FATAL_FAILURE(
        choose("Pictures", exportTarget::label(ExportTarget::imageSet), ExportTarget::imageSet));
    ASSERT_NO_FATAL_FAILURE(runInto("pictures", {"*.tif*", "*.jpg"}));
    const QString pictures = QDir(exports).filePath("pictures");
    for (const QString& picture : filesIn(pictures, "*.tif*") + filesIn(pictures, "*.jpg")) {
        SCOPED_TRACE(picture.toStdString());
        const QJsonObject tags = test::exifToolTags(picture);
        const bool tiff = !picture.endsWith(".jpg");
        EXPECT_TRUE(tagNamed(tags, "ProfileDescription").contains(tiff ? "Adobe RGB" : "sRGB"))
            << "profile: " << tagNamed(tags, "ProfileDescription").toStdString();
        EXPECT_EQ(tagNamed(tags, "Make"), test::Day::cameraMake);
        EXPECT_EQ(tagNamed(tags, "Model"), test::Day::cameraModel);
        EXPECT_FALSE(tagNamed(tags, "DateTimeOriginal").isEmpty());
        expectXmpNames(tags);
        EXPECT_EQ(sealed(picture), !tiff) << "the archive signs the JPEGs and refuses the TIFFs";
    }
    // The run's result names the files left unsealed and why; the unseen window, run the same way
    // into the same folder, writes the text the real one is to show.
    ExportModel& exporting = app->layout().model().part<ExportModel>();
    exporting.runChosenExport(pictures);
    ASSERT_TRUE(eventually(
        [&] { return !exporting.exportStep().exportBusy && exporting.exportStep().exportOutcome; }, 120000));
    const QString result = exporting.exportStep().exportOutcome->text;
    for (const QString& tiff : filesIn(pictures, "*.tif*"))
        EXPECT_TRUE(result.contains(QFileInfo(tiff).fileName())) << result.toStdString();
    for (const QString& jpeg : filesIn(pictures, "*.jpg"))
        EXPECT_FALSE(result.contains(QFileInfo(jpeg).fileName())) << result.toStdString();
    EXPECT_TRUE(result.contains("TIFF files are not signed")) << result.toStdString();
    EXPECT_TRUE(eventually([&] { return shows(result); }, patience))
        << "the window does not show: " << result.toStdString();
    app->saveScreen("export-pictures-4-unsealed-named");

    // The records for another system: LIDO, valid against its schema.
    ASSERT_NO_FATAL_FAILURE(choose("Records", exportTarget::label(ExportTarget::lido), ExportTarget::lido));
    ASSERT_NO_FATAL_FAILURE(runInto("lido", {"*.lido.xml"}));
    const QStringList lidoFiles = filesIn(QDir(exports).filePath("lido"), "*.lido.xml");
    for (const QString& record : lidoFiles) {
        QString titled;
        for (const QString& title : titles)
            if (run("xmllint", {"--xpath", "string(//*[local-name()='appellationValue'])", record})
                    .contains(title))
                titled = title;
        EXPECT_FALSE(titled.isEmpty()) << "no record title in " << record.toStdString();
    }

    // The records for Europeana: EDM, the museum's organisation as the provider, each object linked
    // to its published picture.
    ASSERT_NO_FATAL_FAILURE(
        choose("Records", exportTarget::label(ExportTarget::europeana), ExportTarget::europeana));
    ASSERT_NO_FATAL_FAILURE(runInto("edm", {"*.edm.xml"}));
    const QStringList edmFiles = filesIn(QDir(exports).filePath("edm"), "*.edm.xml");
    for (const QString& record : edmFiles) {
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        EXPECT_TRUE(xml.contains(organisation.toUtf8())) << "no provider in " << record.toStdString();
        EXPECT_TRUE(xml.contains(archive.url("/pictures/").toUtf8()))
            << "no picture in " << record.toStdString();
    }

    // Last, as they skip without the schemas.
    for (const QString& record : lidoFiles)
        TESSARIN_EXPECT_VALID_AGAINST("lido/lido-v1.0.xsd", record);
    for (const QString& record : edmFiles)
        TESSARIN_EXPECT_VALID_AGAINST("edm/EDM.xsd", record);
}

} // namespace
} // namespace tessarin::x11
