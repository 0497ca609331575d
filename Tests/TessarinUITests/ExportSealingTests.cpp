/*
 * Runs the model's picture export from start to finish and checks when the written JPEG carries
 * Content Credentials. Set-up answers the routes the model may ask, imports one drawn photograph
 * and builds the model over it. Each test then chooses how the signing configuration answers and
 * whether a token is present, runs the export, and reads the outcome line, the written file or the
 * requests the stub recorded. The configuration route is not part of set-up, so a test has to
 * serve it before it exports.
 */
#include "../TessarinCatalogTests/Archive/ArchiveStub.h"
#include "ModelFixture.h"
#include "Seal/TimeStampAuthority.h"
#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QUrlQuery>

namespace tessarin {
namespace {

using test::ArchiveStub;
using test::StubAnswer;
using test::StubRequest;

const QString sealToken = QStringLiteral("tok-seal-5d21");

// A certificate block as the signing service hands it out; the bytes are only carried, not checked.
const QString serviceChain = QStringLiteral("-----BEGIN CERTIFICATE-----\nAAECAwQFBgcICQ==\n"
                                            "-----END CERTIFICATE-----\n");

// The model's export run against a stub archive that signs claims, with the token kept in memory.
class ExportSealingTest : public ModelTest {
protected:
    ArchiveStub stub;
    test::TimeStampAuthority timeStamps;
    // Shared with the model, so a test can still put a token in after set-up has handed the store
    // over; the kept-token case skips the sign-in that way.
    std::shared_ptr<MemoryArchiveTokenStore> tokens = std::make_shared<MemoryArchiveTokenStore>();
    QString out;

    // The routes come first so that the model finds them answered from its first request, and the
    // photograph is in the library before the grid is loaded.
    void SetUp() override {
        stub.on("GET", "/api/desktop/vocabulary", StubAnswer{200, R"({"vocabularies":{}})"});
        stub.on("GET", "/api/desktop/me",
                StubAnswer::json(
                    {{"email", "ada@museum.example"},
                     {"display_name", "Ada Lovelace"},
                     {"role_label", "Curator"},
                     {"can_push", true},
                     {"organisation", QJsonObject{{"id", "42"}, {"name", "Museum X"}, {"country", "se"}}},
                     {"storage", QJsonObject{{"used_bytes", 0.0},
                                             {"cap_bytes", 53687091200.0},
                                             {"file_cap_bytes", 536870912}}}}));
        stub.on("GET", "/api/desktop/schema", StubAnswer{204, ""});
        stub.on("POST", "/api/desktop/token", StubAnswer::json({{"token", sealToken}}));
        // Sixty-four bytes is the length of a raw ES256 signature, matching the algorithm the
        // configuration names. The bytes sign nothing, so the tests can show that a seal is
        // embedded, not that it verifies.
        stub.on("POST", "/api/desktop/c2pa/sign",
                StubAnswer::json({{"signature", QString(QByteArray(64, 'S').toBase64())}}));
        // Worked out per request, because a time stamp reply has to answer the very query that was
        // sent.
        stub.on("POST", "/tsa", [this](const StubRequest& request) {
            return StubAnswer{200, timeStamps.reply(request.body)};
        });
        // A fatal assertion inside a helper leaves only that helper. If the import fails, it is
        // the wait for exactly one card below that stops set-up.
        addPhoto();
        makeModel();
        archive().setTokenStore(tokens);
        model->part<SortModel>().reload();
        ASSERT_TRUE(eventually([&] { return model->part<SortModel>().grid().cards.size() == 1; }));
        out = folder.filePath("out");
        QDir().mkpath(out);
    }

    ArchiveModel& archive() { return model->part<ArchiveModel>(); }
    ExportModel& exporting() { return model->part<ExportModel>(); }

    // The body is complete whatever the status, so a 401 run differs from a 200 run by the status
    // alone. Both addresses lead back to the stub, which lets the tests count signing and time
    // stamp requests.
    void serveSigningConfiguration(int status) {
        stub.on("GET", "/api/desktop/c2pa/config",
                StubAnswer::json({{"algorithm", "es256"},
                                  {"timestamp_url", stub.url("/tsa")},
                                  {"signing_url", stub.url("/api/desktop/c2pa/sign")},
                                  {"certificate_chain", serviceChain}},
                                 status));
    }

    void addPhoto() {
        QImage image(480, 320, QImage::Format_RGB32);
        image.fill(QColor(205, 195, 175));
        QPainter painter(&image);
        painter.setBrush(QColor(120, 70, 40));
        painter.drawEllipse(QRect(120, 60, 240, 200));
        // The painter has to let go of the image before it is saved.
        painter.end();
        const QString path = folder.filePath("Bowl.jpg");
        ASSERT_TRUE(image.save(path, "JPEG", 90));
        ASSERT_EQ(importFiles(*library, {path}, std::nullopt).importedIDs.size(), 1u);
    }

    // Plays the browser's part: the state value is taken from the page address the model made and
    // handed back in the callback, so beginArchiveSignIn has to run first. The account is looked
    // at only once the completion callback has fired.
    void signIn() {
        const QUrl page = archive().beginArchiveSignIn();
        const QString state = QUrlQuery(page).queryItemValue("state");
        bool done = false;
        archive().finishArchiveSignIn(QUrl("tessarin://auth?code=c0de&state=" + state), [&] { done = true; });
        ASSERT_TRUE(eventually([&] { return done; }));
        ASSERT_TRUE(archive().archiveAccount());
    }

    // Runs the window's export of the one picture as JPEG and answers the outcome line.
    QString exportPicture() {
        exporting().setExportTarget(ExportTarget::imageJpeg);
        exporting().runChosenExport(out);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The wait
        // relies on the busy flag being set by the time runChosenExport returns.
        EXPECT_TRUE(eventually([&] { return !exporting().exportStep().exportBusy; }, 30000));
        return exporting().exportStep().exportOutcome ? exporting().exportStep().exportOutcome->text
                                                      : QString();
    }

    // Gives bytes only when exactly one JPEG lies under the folder, at any depth. No file, a
    // second file or a file that does not open all come back empty.
    QByteArray exportedBytes() const {
        QStringList jpegs;
        for (QDirIterator it(out, {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            jpegs.append(it.next());
        if (jpegs.size() != 1)
            return {};
        QFile file(jpegs.first());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ExportSealingTest, ASignedInRunSealsThroughTheArchiveAndDropsTheSealerAfterwards) {
    serveSigningConfiguration(200);
    signIn();
    const QString outcome = exportPicture();
    EXPECT_TRUE(outcome.endsWith(". 1 sealed with Content Credentials.")) << outcome.toStdString();
    EXPECT_TRUE(exportedBytes().contains("c2pa")) << "the manifest store is embedded";
    EXPECT_FALSE(library->sealer()) << "the sealer lives for one run only";

    const std::vector<StubRequest> configuration = stub.requestsTo("/api/desktop/c2pa/config");
    ASSERT_EQ(configuration.size(), 1u);
    EXPECT_EQ(configuration.front().headers.at("authorization"), "Bearer " + sealToken.toUtf8());
    const std::vector<StubRequest> claims = stub.requestsTo("/api/desktop/c2pa/sign");
    ASSERT_FALSE(claims.empty());
    EXPECT_FALSE(claims.front().json().value("claim").toString().isEmpty());
    const std::vector<StubRequest> stamps = stub.requestsTo("/tsa");
    ASSERT_EQ(stamps.size(), 1u) << "the seal's time is countersigned by the configuration's authority";
    EXPECT_EQ(stamps.front().headers.at("content-type"), "application/timestamp-query");
    // The authority sits on the same stub as the archive, so this also fails if the token were
    // handed out by host and not by purpose.
    EXPECT_FALSE(stamps.front().has("authorization")) << "the token goes only to the archive";
}

TEST_F(ExportSealingTest, ARefusedSigningServiceLeavesThePictureAsWrittenAndSaysWhy) {
    serveSigningConfiguration(401);
    signIn();
    const QString outcome = exportPicture();
    EXPECT_TRUE(outcome.endsWith(". Nothing was sealed: The archive would not sign: sign in again."))
        << outcome.toStdString();
    // Checked first, since an empty result would satisfy the search for the missing manifest as
    // well.
    EXPECT_FALSE(exportedBytes().isEmpty());
    EXPECT_FALSE(exportedBytes().contains("c2pa"));
    EXPECT_TRUE(stub.requestsTo("/api/desktop/c2pa/sign").empty());
}

TEST_F(ExportSealingTest, AKeptTokenSealsWhileTheAccountIsNotRead) {
    serveSigningConfiguration(200);
    tokens->setToken(sealToken); // kept from an earlier sign-in; the account has not been read (offline)
    ASSERT_FALSE(archive().archiveAccount());
    const QString outcome = exportPicture();
    EXPECT_TRUE(outcome.endsWith(". 1 sealed with Content Credentials.")) << outcome.toStdString();
}

TEST_F(ExportSealingTest, SignedOutRunsAskNothingOfTheArchive) {
    // The service would answer if asked, so the empty request list further down shows that the run
    // never tried.
    serveSigningConfiguration(200);
    const QString outcome = exportPicture();
    EXPECT_TRUE(outcome.endsWith(
        " to " + out + ". Nothing was sealed: this computer is not signed in to the TESSARIN archive."))
        << outcome.toStdString();
    EXPECT_TRUE(stub.requestsTo("/api/desktop/c2pa/config").empty());
    EXPECT_FALSE(exportedBytes().contains("c2pa"));
}

} // namespace
} // namespace tessarin
