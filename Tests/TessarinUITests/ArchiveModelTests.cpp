/*
 * Drives the archive, cloud browser and export models, and the views over them, against a stub
 * server that answers by method and path, from the request that goes out to the words the user
 * reads. Work that ends later is awaited through a `then` callback or by waiting for a condition
 * to hold. Where a state in between matters, a stub handler holds its answer until the test has
 * looked. The tests near the end need no archive and check export choices, end lines, seal notes
 * and initials.
 */
#include "../TessarinCatalogTests/Archive/ArchiveStub.h"
#include "../TessarinCoreTests/Capture/SecretServiceSession.h"
#include "EnvironmentStandIn.h"
#include "ModelFixture.h"
#include "PoolGate.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinUI/Archive/CloudView.h"
#include "TessarinUI/Archive/RetractBox.h"
#include "TessarinUI/Export/ArchiveCard.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Kit/WebPageOpening.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Archive/CloudModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AnnotationsView.h"
#include "TessarinUI/Settings/AccountSection.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TestPaths.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <atomic>
#include <future>
#include <map>

namespace tessarin {
namespace {

using test::ArchiveStub;
using test::StubAnswer;
using test::StubRequest;

// Entries under this service name are the ones that SetUp and TearDown forget, so tests share it
// and must not run at the same time against one keyring.
const QString testService = QStringLiteral("org.tessarin.archive.token.modeltest");
// Also the text searched for on disk after a sign-in, so it has to be distinctive enough not to
// turn up in a file by chance.
const QString token = QStringLiteral("tok-7f3a9c2e51");

// An account with an organisation, which the share box and the Europeana export need. The two
// blanks in the display name are meant: the name is shown as sent, yet its initials must still
// come out as "AL". The sizes are 3.2 GiB used of 50 GiB, with 512 MiB for one file; the first two
// are doubles because they exceed a 32-bit int.
QJsonObject accountAnswer() {
    return {{"email", "ada@museum.example"},
            {"display_name", "Ada  Lovelace King"},
            {"role_label", "Curator"},
            {"can_push", true},
            {"organisation", QJsonObject{{"id", "42"}, {"name", "Museum X"}, {"country", "se"}}},
            {"storage", QJsonObject{{"used_bytes", 3435973837.0},
                                    {"cap_bytes", 53687091200.0},
                                    {"file_cap_bytes", 536870912}}}};
}

// The seed changes only the red of the ellipse, 110 for seed 1 and 190 for seed 5, so pictures of
// different seeds differ in their bytes. Seeds from 0 to 8 keep the red within 255.
QByteArray drawnJpeg(int seed) {
    QImage image(600, 400, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(200, 190, 170));
    p.setBrush(QColor(90 + seed * 20, 60, 40));
    p.drawEllipse(QRect(150, 80, 300, 240));
    // The painter has to finish before the image is encoded, since a QPainter may still hold work
    // for the device it paints on.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A model over a temporary library, a stub archive and a private keyring for the token.
class ArchiveModelTest : public ModelTest {
protected:
    ArchiveStub stub;
    std::shared_ptr<KeychainArchiveTokenStore> keyring;

    // Without a Secret Service the test is skipped before the keyring is made, so TearDown has to
    // allow for a null one. The routes are set before makeModel(), so that anything the model asks
    // for at its start finds an answer, and the token store is replaced last, once there is a
    // model to hold it.
    void SetUp() override {
        SecretServiceSession& session = SecretServiceSession::shared();
        if (!session.failure().isEmpty())
            GTEST_SKIP() << "no Secret Service for the test: " << session.failure().toStdString();
        keyring = std::make_shared<KeychainArchiveTokenStore>(testService);
        // Clears what an earlier run that was cut short may have left; a leftover token would make
        // the tests that begin signed out start signed in.
        keyring->forget();
        stub.on(
            "GET", "/api/desktop/vocabulary",
            StubAnswer{200, R"({"vocabularies":{"material":[{"code":"CLAY","label":"clay","labels":{}}]}})"});
        stub.on("GET", "/api/desktop/me", StubAnswer::json(accountAnswer()));
        // An empty 204 is how the archive says that the organisation has no schema of its own.
        stub.on("GET", "/api/desktop/schema", StubAnswer{204, ""});
        stub.on("POST", "/api/desktop/signout", StubAnswer::json({}));
        makeModel();
        archive().setTokenStore(keyring);
    }
    void TearDown() override {
        if (keyring)
            keyring->forget();
    }

    ArchiveModel& archive() { return model->part<ArchiveModel>(); }
    NoticeModel& notices() { return model->part<NoticeModel>(); }

    // Runs an action that ends by calling its `then`, and waits for that.
    template <typename Action> bool run(Action action) {
        // It works whether `then` is called before the action returns or on a later turn of the
        // event loop. False means that the callback did not come within the wait, which is why
        // callers assert the result before they look at what the action did.
        bool done = false;
        action([&done] { done = true; });
        return eventually([&] { return done; });
    }

    // Writes a real JPEG and runs the ordinary import on it, because a push needs a master file
    // and not just a catalog row. The file is closed first so that all its bytes are on disk. If
    // nothing was imported the expectation has already failed, and 0 stands in for the missing id.
    qint64 importPhoto(const QString& name, int seed) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(drawnJpeg(seed));
        file.close();
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        EXPECT_EQ(result.importedIDs.size(), 1u);
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }

    // The archive takes pushes of any object as "obj-" and a running number.
    void takePushes() {
        // The counter is shared by the two handlers, which outlive this function. Prepare raises
        // it and commit only reads it, so commit names the object prepared last; that holds
        // because a run asks for one object at a time. Two objects therefore become obj-1 and
        // obj-2, and a later push in the same test goes on with obj-3.
        auto next = std::make_shared<int>(0);
        stub.on("POST", "/api/desktop/archive/prepare", [this, next](const StubRequest&) {
            QJsonArray uploads;
            for (const char* role : {"master", "thumb", "preview", "web", "sidecar"})
                uploads.append(QJsonObject{{"role", role},
                                           {"url", stub.url(QStringLiteral("/store/") + role)},
                                           {"headers", QJsonObject{}}});
            // The ignored keys come back for each object, though the notice at the end of a run is
            // expected to name each of them once.
            return StubAnswer::json({{"object_id", "obj-" + QString::number(++*next)},
                                     {"uploads", uploads},
                                     {"custom", QJsonObject{{"ignored", QJsonArray{"zeta_key", "title"}}}}});
        });
        for (const char* role : {"master", "thumb", "preview", "web", "sidecar"})
            stub.on("PUT", QStringLiteral("/store/") + role, StubAnswer{200, ""});
        stub.on("POST", "/api/desktop/archive/commit", [next](const StubRequest&) {
            return StubAnswer::json({{"object_id", "obj-" + QString::number(*next)},
                                     {"published", true},
                                     {"deep_zoom", false},
                                     {"url", "o/obj"}});
        });
        stub.on("POST", "/api/desktop/archive/notes", StubAnswer::json({{"pins", 0}}));
    }

    // Signs in as the browser would: the attempt's page, then the callback with its state.
    void signIn() {
        // The token route is set only here, so a test that does not sign in has none. The state is
        // read from the page of this very attempt, because an answer that carries another state is
        // turned down. The ASSERT leaves only this helper, not the test that called it.
        stub.on("POST", "/api/desktop/token", StubAnswer::json({{"token", token}}));
        const QUrl page = archive().beginArchiveSignIn();
        const QString state = QUrlQuery(page).queryItemValue("state");
        ASSERT_TRUE(run([&](auto then) {
            archive().finishArchiveSignIn(QUrl("tessarin://auth?code=c0de&state=" + state), then);
        }));
    }
};

// Every file below the folder that holds the text.
QStringList filesHolding(const QString& root, const QByteArray& text) {
    // Hidden and system files are listed too, since settings and caches often are hidden. The
    // search is for the plain bytes, and a file that cannot be opened is passed over.
    QStringList found;
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found.append(file.fileName());
    }
    return found;
}

TEST_F(ArchiveModelTest, SignInKeepsTheTokenInTheKeyringOnlyAndSignOutForgetsIt) {
    signIn();
    EXPECT_FALSE(archive().archiveBusy());
    // A second store on the same service name reads the entry, which shows that the token reached
    // the keyring and not just the memory of the store the model holds.
    EXPECT_EQ(KeychainArchiveTokenStore(testService).token(), token);
    ASSERT_TRUE(archive().archiveAccount());
    EXPECT_EQ(archive().archiveAccount()->organisation->name, QString("Museum X"));
    EXPECT_TRUE(archive().mayWriteToArchive());
    const StubRequest exchange = stub.requestsTo("/api/desktop/token").at(0);
    EXPECT_EQ(exchange.json()["code"].toString(), "c0de");
    EXPECT_EQ(stub.requestsTo("/api/desktop/me").at(0).headers.at("authorization"),
              "Bearer " + token.toUtf8());
    EXPECT_FALSE(notices().failure());
    // The library's folder, the home folder and the temporary folder are searched, as the places
    // where a settings file, a log or a scratch file could have taken the token along.
    for (const QString& root : {folder.path(), QDir::homePath(), QDir::tempPath()})
        EXPECT_EQ(filesHolding(root, token.toUtf8()), QStringList()) << root.toStdString();

    // Signing out does three things, each checked on its own: the archive is told, the keyring
    // entry goes and the account is cleared. Doing it again must leave the request count at one,
    // since no token is left to give back.
    ASSERT_TRUE(run([&](auto then) { archive().signOutOfArchive(then); }));
    EXPECT_EQ(stub.requestsTo("/api/desktop/signout").size(), 1u);
    EXPECT_FALSE(KeychainArchiveTokenStore(testService).token());
    EXPECT_FALSE(archive().archiveAccount());

    // Signed out already: no request, the account stays cleared.
    ASSERT_TRUE(run([&](auto then) { archive().signOutOfArchive(then); }));
    EXPECT_EQ(stub.requestsTo("/api/desktop/signout").size(), 1u);
}

TEST_F(ArchiveModelTest, ThePrivateNoteIsSharedWithTheSignedInAccountsOrganisation) {
    const qint64 id = addObject("sherd.jpg");
    // The share box the view shows; an account of no organisation has none to show.
    const auto shareBox = [](const AnnotationsView& view) -> CheckBox* {
        // The box exists even when there is nobody to share with and is merely hidden, so finding
        // it is not enough. isVisibleTo asks whether it would show along with the view, which
        // works although this view is not shown.
        auto* found = view.findChild<CheckBox*>("shareNote");
        return found && found->isVisibleTo(&view) ? found : nullptr;
    };
    const auto noteTip = [](const AnnotationsView& view) {
        return Tooltip::textOf(view.findChildren<QWidget*>("privateNote").last());
    };
    AnnotationsView signedOut(*model, id, ViewEnv{});
    EXPECT_FALSE(shareBox(signedOut)) << "nobody to share with";

    signIn();
    AnnotationsView view(*model, id, ViewEnv{});
    CheckBox* share = shareBox(view);
    ASSERT_TRUE(share);
    EXPECT_EQ(share->text(), "Share with Museum X");
    EXPECT_FALSE(share->isChecked());
    // The click alone writes the choice to the catalog. The refresh after it makes the view read
    // that choice back, so the second check of the box tests the stored value and not the click.
    share->click();
    EXPECT_TRUE(privateNoteShared(library->catalog(), id));
    view.refresh();
    EXPECT_TRUE(shareBox(view)->isChecked());
    EXPECT_EQ(noteTip(view), "Shared with your organisation when pushed, as Ada  Lovelace King.");
}

// Signing in to an organisation's account while the note is shown sets the share box on the same
// row, under the same note field.
TEST_F(ArchiveModelTest, SigningInSetsTheShareBoxOnTheShownNotesOwnRow) {
    const qint64 id = addObject("sherd.jpg");
    AnnotationsView view(*model, id, ViewEnv{});
    view.show();
    // A QPointer becomes null when its widget is deleted. Holding both across the sign-in and the
    // refresh shows whether the row was kept or made again; a rebuilt field would lose the text
    // and cursor of someone typing in it.
    const QPointer<CommitField> note = view.findChild<CommitField*>("privateNote");
    ASSERT_TRUE(note);
    const QPointer<CheckBox> share = view.findChild<CheckBox*>("shareNote");
    ASSERT_TRUE(share);
    EXPECT_FALSE(share->isVisible()) << "nobody to share with";

    signIn();
    view.refresh();
    ASSERT_FALSE(note.isNull()) << "the private row was made again";
    ASSERT_FALSE(share.isNull());
    EXPECT_TRUE(share->isVisible());
    EXPECT_EQ(share->text(), "Share with Museum X");
    // The box is on offer now but not ticked, so the tip still has to call the note private.
    EXPECT_EQ(Tooltip::textOf(note), "Yours alone — also in the archive. N in Sort writes it too.");
}

// The "private" label stands on the note field's line, not between the field and the check box under it.
TEST_F(ArchiveModelTest, ThePrivateLabelStandsOnTheNoteFieldsLine) {
    const qint64 id = addObject("sherd.jpg");
    signIn();
    AnnotationsView view(*model, id, ViewEnv{});
    view.resize(360, view.sizeHint().height());
    view.show();
    // The layout places the widgets during event handling; measured before it, their positions
    // would not yet be the final ones.
    QCoreApplication::processEvents();
    QLabel* label = nullptr;
    for (QLabel* each : view.findChildren<QLabel*>())
        if (each->text() == "private")
            label = each;
    ASSERT_NE(label, nullptr);
    QWidget* field = view.findChildren<QWidget*>("privateNote").last();
    QWidget* share = view.findChildren<CheckBox*>("shareNote").last();
    // Label and field may sit in different parents, so both centres are mapped into the view's
    // coordinates before they are compared. The contents rectangle leaves frames and margins out,
    // and one pixel is allowed for rounding.
    const auto middle = [&](QWidget* widget) {
        return widget->mapTo(&view, widget->contentsRect().center()).y();
    };
    EXPECT_LE(std::abs(middle(label) - middle(field)), 1) << "the label sits on the field's line";
    EXPECT_LT(middle(label), share->mapTo(&view, QPoint(0, 0)).y());
    view.grab().save(test::outputDir("screens") + "/annotations-private-row.png");
}

TEST_F(ArchiveModelTest, SignInAnswersThatAreNotForThisAttempt) {
    // No attempt waits: only the busy flag is cleared.
    ASSERT_TRUE(run([&](auto then) { archive().finishArchiveSignIn(QUrl("tessarin://auth?code=x"), then); }));
    EXPECT_FALSE(archive().archiveBusy());
    EXPECT_FALSE(notices().failure());

    archive().beginArchiveSignIn();
    EXPECT_TRUE(archive().archiveBusy());
    // No address at all means that the user gave up, which is told as a notice. A refusal that
    // comes back from the browser, further down, is set as a failure although its words are the
    // same.
    ASSERT_TRUE(run([&](auto then) { archive().finishArchiveSignIn(std::nullopt, then); }));
    EXPECT_EQ(notices().notice(), QString("Sign-in was cancelled"));
    EXPECT_FALSE(archive().archiveBusy());

    // The second begin replaces the attempt, so the state of the first is out of date by the time
    // its answer arrives. Accepting it would let an old or foreign page complete the sign-in that
    // is waiting now.
    const QString first = QUrlQuery(archive().beginArchiveSignIn()).queryItemValue("state");
    archive().beginArchiveSignIn();
    ASSERT_TRUE(run([&](auto then) {
        archive().finishArchiveSignIn(QUrl("tessarin://auth?code=c&state=" + first), then);
    }));
    EXPECT_EQ(notices().failure(), QString("Sign-in failed: the answer was not for this sign-in"));

    const QString denied = QUrlQuery(archive().beginArchiveSignIn()).queryItemValue("state");
    ASSERT_TRUE(run([&](auto then) {
        archive().finishArchiveSignIn(QUrl("tessarin://auth?error=access_denied&state=" + denied), then);
    }));
    EXPECT_EQ(notices().failure(), QString("Sign-in was cancelled"));
    EXPECT_FALSE(keyring->token());
    // None of these answers may get as far as exchanging a code, so the token route must not have
    // been asked even once.
    EXPECT_TRUE(stub.requestsTo("/api/desktop/token").empty());
}

TEST_F(ArchiveModelTest, ASignInWithoutANetworkOrABrowserSaysWhyInTheSettingsToo) {
    const QString state = QUrlQuery(archive().beginArchiveSignIn()).queryItemValue("state");
    {
        const test::EnvironmentStandIn closed("TESSARIN_ARCHIVE_URL", "http://127.0.0.1:9/");
        ASSERT_TRUE(run([&](auto then) {
            archive().finishArchiveSignIn(QUrl("tessarin://auth?code=c0de&state=" + state), then);
        }));
    }
    ASSERT_TRUE(notices().failure());
    EXPECT_TRUE(notices().failure()->startsWith("Sign-in failed: ")) << notices().failure()->toStdString();
    // The text has to be longer than its opening words, so a failure that gives no cause does not
    // pass.
    EXPECT_GT(notices().failure()->size(), QString("Sign-in failed: ").size())
        << notices().failure()->toStdString();
    EXPECT_EQ(archive().archiveProblem(), notices().failure()) << "the export's archive card reads it";

    // The section is made after the failure and must show it from the start. It is then kept, so
    // the later checks see it follow the model without being made again.
    AccountSection account(*model, Theme::light());
    const auto shownProblem = [&] {
        auto* label = account.findChild<QLabel*>(QStringLiteral("signInProblem"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(shownProblem(), *notices().failure());

    {
        // With an empty folder as the whole PATH no browser program can be found. The start must
        // then report this and clear the busy flag at once, since nothing will come back to end
        // the attempt.
        QTemporaryDir nothing;
        const test::EnvironmentStandIn noPrograms("PATH", nothing.path().toUtf8());
        archive().startArchiveSignIn();
    }
    EXPECT_EQ(notices().failure(), QString("No web browser was found to sign in with."));
    EXPECT_FALSE(archive().archiveBusy());
    EXPECT_EQ(shownProblem(), "No web browser was found to sign in with.");

    archive().beginArchiveSignIn();
    EXPECT_FALSE(archive().archiveProblem()) << "a new attempt starts clean";
    EXPECT_EQ(shownProblem(), "");
    // Ends the attempt begun just above, so that none is left waiting when the test is over.
    ASSERT_TRUE(run([&](auto then) { archive().finishArchiveSignIn(std::nullopt, then); }));
}

TEST_F(ArchiveModelTest, ABrowserThatNeverOpensOrNeverComesBackIsToldWithItsCause) {
    const struct {
        bool opens;
        QString failure;
    } cases[] = {{false, "No web browser was found to sign in with."},
                 {true, "Sign-in failed: the browser did not come back within ten minutes"}};
    for (const auto& each : cases) {
        // Cleared in each round, so that the words of the case before cannot satisfy this one.
        notices().setFailure(std::nullopt);
        // The opener's result says whether a browser started, and 20 is the wait for its return in
        // milliseconds. The failure still speaks of ten minutes, because its words are fixed and
        // not worked out from the wait given here.
        archive().setBrowser([&](const QUrl&) { return each.opens; }, 20);
        archive().startArchiveSignIn();
        EXPECT_TRUE(eventually([&] { return !archive().archiveBusy(); }));
        EXPECT_EQ(notices().failure(), each.failure);
    }
    // A second start replaces the first without ending itself: it still waits for the browser.
    archive().setBrowser([](const QUrl&) { return true; }, 60000);
    archive().startArchiveSignIn();
    archive().startArchiveSignIn();
    EXPECT_TRUE(archive().archiveBusy());
    EXPECT_FALSE(keyring->token());
}

TEST_F(ArchiveModelTest, AccountRefreshForgetsARefusedTokenAndReportsAnUnreachableArchive) {
    // The token goes straight into the keyring, so there is no account yet and the refresh alone
    // is under test.
    keyring->setToken(token);
    stub.on("GET", "/api/desktop/me", StubAnswer::json({{"error", "database down"}}, 500));
    ASSERT_TRUE(run([&](auto then) { archive().refreshArchiveAccount(then); }));
    // The words after the colon are the "error" member of the server's answer. A 500 says nothing
    // about the token, so it is kept; only the 401 below, which refuses the token itself, removes
    // it.
    EXPECT_EQ(archive().archiveProblem(), QString("The archive could not be reached: database down"));
    EXPECT_EQ(keyring->token(), token);
    EXPECT_FALSE(archive().archiveAccount());

    stub.on("GET", "/api/desktop/me", StubAnswer::json({{"error", "unknown token"}}, 401));
    ASSERT_TRUE(run([&](auto then) { archive().refreshArchiveAccount(then); }));
    EXPECT_FALSE(keyring->token());
    EXPECT_FALSE(notices().failure());
    // The schema belongs to an account, and neither refresh obtained one, so it must not have been
    // asked for.
    EXPECT_TRUE(stub.requestsTo("/api/desktop/schema").empty());

    // Signed out, the vocabularies are still fetched.
    const std::size_t before = stub.requestsTo("/api/desktop/vocabulary").size();
    ASSERT_TRUE(run([&](auto then) { archive().refreshArchiveAccount(then); }));
    EXPECT_EQ(stub.requestsTo("/api/desktop/vocabulary").size(), before + 1);
}

// A keyring that is locked or gone: it answers a stale token but keeps and forgets nothing.
class RefusingTokenStore : public ArchiveTokenStore {
public:
    // A token is answered even after forget() has failed, as from a keyring that kept the entry.
    // The model therefore goes on finding a key after signing out, and the account refresh at the
    // end of the test still asks the archive with it.
    std::optional<QString> token() override { return QStringLiteral("stale"); }
    void setToken(const QString&) override { throw CaptureKeyStoreError(CaptureKeyStoreError::notAvailable); }
    void forget() override { throw CaptureKeyStoreError(CaptureKeyStoreError::notAvailable); }
};

// Signing in, signing out and a refused token with such a keyring: each ends as it should instead of
// ending the program.
class ArchiveKeyringRefusal : public ModelTest {
protected:
    ArchiveStub stub;

    // The store is replaced by one that throws, so these tests need no Secret Service and have
    // nothing to skip or clean up. The account route refuses with 401, which leads the model to
    // call forget() on a store that cannot.
    void SetUp() override {
        stub.on("GET", "/api/desktop/vocabulary", StubAnswer{200, R"({"vocabularies":{}})"});
        stub.on("GET", "/api/desktop/me", StubAnswer::json({{"error", "unknown token"}}, 401));
        stub.on("GET", "/api/desktop/schema", StubAnswer{204, ""});
        stub.on("POST", "/api/desktop/signout", StubAnswer::json({}));
        stub.on("POST", "/api/desktop/token", StubAnswer::json({{"token", token}}));
        makeModel();
        archive().setTokenStore(std::make_shared<RefusingTokenStore>());
    }

    ArchiveModel& archive() { return model->part<ArchiveModel>(); }

    bool run(const std::function<void(std::function<void()>)>& action) {
        bool done = false;
        action([&done] { done = true; });
        return eventually([&] { return done; });
    }
};

TEST_F(ArchiveKeyringRefusal, SignInSignOutAndARefusedTokenEndAsTheyShould) {
    ASSERT_TRUE(run([&](auto then) {
        const QString state = QUrlQuery(archive().beginArchiveSignIn()).queryItemValue("state");
        archive().finishArchiveSignIn(QUrl("tessarin://auth?code=c0de&state=" + state), then);
    }));
    // The exchange itself went well and only the keeping failed, so the words say that the user is
    // signed in and what will go wrong later.
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              QString("Signed in, but the keyring would not keep the key — the app would have to sign in "
                      "again every time. Check the keyring."));
    EXPECT_FALSE(archive().archiveBusy());

    // The key the keyring keeps would sign the next start in again: the user reads it where the
    // sign-out was asked, in the settings and on the export's archive card alike.
    AccountSection account(*model, Theme::light());
    ArchiveCard card(*model, Theme::light());
    ASSERT_TRUE(run([&](auto then) { archive().signOutOfArchive(then); }));
    EXPECT_EQ(stub.requestsTo("/api/desktop/signout").size(), 1u);
    EXPECT_FALSE(archive().archiveAccount());
    const QString refused("Signed out, but the keyring would not delete the key (no keyring could be "
                          "reached), so the app signs in again at its next start. Unlock the keyring and "
                          "sign out once more.");
    EXPECT_EQ(model->part<NoticeModel>().failure(), refused);
    EXPECT_EQ(archive().archiveProblem(), refused);
    // The whole text is compared, so a shortened or reworded message in either place does not
    // count.
    const auto shows = [&](const QWidget& view) {
        for (const QLabel* label : view.findChildren<QLabel*>())
            if (label->text() == refused)
                return true;
        return false;
    };
    EXPECT_TRUE(eventually([&] { return shows(account) && shows(card); }));

    // The archive answers 401, the model tries to forget the token and the store throws again.
    // That `then` is still called shows that the exception did not escape and cut the refresh
    // short.
    ASSERT_TRUE(run([&](auto then) { archive().refreshArchiveAccount(then); }));
    EXPECT_FALSE(stub.requestsTo("/api/desktop/me").empty());
    EXPECT_FALSE(archive().archiveAccount());
}

// A problem text from the server that looks like markup is shown as the text it is.
TEST_F(ArchiveModelTest, TheCardShowsTheServersTextAsPlainText) {
    ArchiveCard card(*model, Theme::light());
    // A QLabel left to guess its format would take the tags for rich text and draw a link. Its
    // text() returns the same string either way, so finding the label proves nothing about that
    // and the format is checked separately.
    const QString sent("<b>Refused</b> by <a href=\"https://example.org\">the archive</a> &amp; more");
    archive().setArchiveProblem(sent);
    QLabel* shown = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QLabel* label : card.findChildren<QLabel*>())
            if (label->text() == sent)
                shown = label;
        return shown != nullptr;
    }));
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
}

// The browser cannot say that it was closed, so the card offers to give the sign-in up.
TEST_F(ArchiveModelTest, TheCardCanGiveUpASignInThatTheBrowserLeftWaiting) {
    // The browser is said to have opened but nothing comes back, and the default wait is long
    // enough that only the Cancel button can end the attempt during the test.
    archive().setBrowser([](const QUrl&) { return true; }, WebAuthenticationSession::defaultWaitMs);
    ArchiveCard card(*model, Theme::light());
    card.show();
    const auto button = [&](const QString& title) -> QPushButton* {
        for (QPushButton* found : card.findChildren<QPushButton*>())
            if (found->text() == title && found->isVisible())
                return found;
        return nullptr;
    };
    // Showing the card starts an account read, so the test waits until the model is idle before it
    // presses anything.
    ASSERT_TRUE(eventually([&] { return !archive().archiveBusy() && button("Sign in to TESSARIN…"); }));
    EXPECT_TRUE(button("Sign in to TESSARIN…")->isEnabled());
    EXPECT_FALSE(button("Cancel")) << "nothing to give up yet";

    button("Sign in to TESSARIN…")->click();
    ASSERT_TRUE(eventually([&] { return button("Signing in…") && button("Cancel"); }));
    EXPECT_FALSE(button("Signing in…")->isEnabled());

    button("Cancel")->click();
    ASSERT_TRUE(eventually([&] { return button("Sign in to TESSARIN…") != nullptr; }));
    EXPECT_TRUE(button("Sign in to TESSARIN…")->isEnabled());
    EXPECT_FALSE(button("Cancel"));
    EXPECT_FALSE(archive().archiveBusy());
    // Giving up on the card must read exactly like any other cancelled sign-in, so the expected
    // words are taken from the error itself.
    EXPECT_EQ(notices().notice(), QString::fromUtf8(ArchiveError::signInCancelled().what()));
}

// The account read that an appearance starts belongs to the card: a card hidden or closed before the
// archive answers leaves the model as it was, and a card shown again reads the account afresh.
TEST_F(ArchiveModelTest, TheCardsAccountReadEndsWithTheCard) {
    keyring->setToken(token);
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "hidden");
        // The handler waits on this promise, which keeps the account's answer back until the card
        // is gone. A new one is made for each round, since a promise can be fulfilled only once.
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        stub.on("GET", "/api/desktop/me", [released](const StubRequest&) {
            released.wait();
            return StubAnswer::json(accountAnswer());
        });
        // The second round still counts the requests of the first, so the wait below is for one
        // more than there were before. Once it is over, the read is known to be under way when the
        // card goes.
        const std::size_t before = stub.requestsTo("/api/desktop/me").size();
        auto card = std::make_unique<ArchiveCard>(*model, Theme::light());
        card->show();
        ASSERT_TRUE(eventually([&] { return stub.requestsTo("/api/desktop/me").size() > before; }));
        if (closed)
            card.reset();
        else
            card->hide();
        // The answer has to be let go before waiting for the pool, otherwise the worker that waits
        // for it would not finish. The posted events are then delivered, because that is how a
        // result would reach the model; without these steps the check could pass just because
        // nothing had arrived yet.
        release.set_value();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(archive().archiveAccount()) << "a read given up still set the account";

        stub.on("GET", "/api/desktop/me", StubAnswer::json(accountAnswer()));
        // In the first round the card is gone, so only the hidden one is shown again, now with a
        // route that answers at once.
        if (card) {
            card->show();
            EXPECT_TRUE(eventually([&] { return archive().archiveAccount().has_value(); }));
        }
    }
}

TEST_F(ArchiveModelTest, SchemaCheckWithoutASchemaOrASignIn) {
    // The first argument makes the check a quiet one. With true a missing sign-in goes unsaid, as
    // suits a check that nobody asked for; with false, as after a press, it is reported as a
    // failure.
    ASSERT_TRUE(run([&](auto then) { archive().refreshOrganisationSchema(true, then); }));
    EXPECT_FALSE(notices().failure());
    ASSERT_TRUE(run([&](auto then) { archive().refreshOrganisationSchema(false, then); }));
    EXPECT_EQ(notices().failure(), QString("Not signed in to the TESSARIN archive"));

    keyring->setToken(token);
    ASSERT_TRUE(run([&](auto then) { archive().refreshOrganisationSchema(true, then); }));
    ASSERT_TRUE(run([&](auto then) { archive().refreshOrganisationSchema(false, then); }));
    EXPECT_EQ(notices().notice(),
              QString("Your organisation has no schema of its own in the archive; the app’s "
                      "themes are used."));
}

TEST_F(ArchiveModelTest, ProblemsAreLoggedOncePerNewText) {
    // The problem list is shared by the whole process, so entries of earlier tests are removed
    // before counting.
    Problems::shared().clear();
    archive().setArchiveProblem(QString("The archive could not be reached: x"));
    archive().setArchiveProblem(QString("The archive could not be reached: x"));
    // Clearing the problem is a change too, but it must add no entry: one text set twice and then
    // cleared leaves one line in the log.
    archive().setArchiveProblem(std::nullopt);
    ASSERT_EQ(Problems::shared().all().size(), 1u);
    EXPECT_EQ(Problems::shared().all()[0].source, "archive");
}

TEST_F(ArchiveModelTest, StepWordsAndParts) {
    // Each row holds a step, the words shown for it and its part of the progress between 0 and 1.
    // Publishing and saving a draft are given the same part, and an attachment's count passes into
    // the words unchanged.
    const std::vector<std::tuple<QString, QString, double>> steps = {
        {"Developing", "Developing the TIFF master as it is shown", 0.0},
        {"Asking the archive for room", "Asking the archive for room", 0.3},
        {"Uploading the master image", "Uploading the master image", 0.4},
        {"Uploading the web image", "Uploading the web image", 0.7},
        {"Publishing", "Publishing the record", 0.85},
        {"Saving the draft", "Saving the record as a draft", 0.85},
        {"Attachment 1 of 2", "Attachment 1 of 2", 0.92},
        {"Notes", "Sending the notes", 0.5},
    };
    for (const auto& [step, words, part] : steps) {
        EXPECT_EQ(ArchiveModel::archiveStepWords(step), words);
        EXPECT_DOUBLE_EQ(ArchiveModel::archiveStepPart(step), part) << step.toStdString();
    }
}

// A push whose objects cannot be read says so instead of ending as a push of nothing.
TEST_F(ArchiveModelTest, APushWhoseObjectsCannotBeReadSaysWhy) {
    const qint64 bowl = importPhoto("bowl.jpg", 1);
    takePushes();
    signIn();
    // The push reads this table to find the fragments that belong to the chosen objects. Dropping
    // it makes that read fail before the first request goes out.
    catalog().writer().write(
        [](Connection& db) { db.execute(QStringLiteral("DROP TABLE fragment_groups")); });
    archive().pushToArchive({bowl});
    // The failure is read directly after the call, so it has to be set before pushToArchive
    // returns. It must carry the database's own message, which names the missing table.
    const QString failure = notices().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith("Nothing was sent to the archive: ")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("fragment_groups")) << failure.toStdString();
    EXPECT_FALSE(model->part<ExportModel>().exportStep().exportBusy);
    EXPECT_FALSE(model->part<ExportModel>().exportStep().exportOutcome);
}

TEST_F(ArchiveModelTest, PushSyncAndWithdrawAgainstTheArchive) {
    const qint64 bowl = importPhoto("bowl.jpg", 1);
    const qint64 jug = importPhoto("jug.jpg", 2);
    // The stub's vocabulary knows clay alone, so this material is not one of its terms. The push
    // must go through all the same.
    setMetadata(catalog(), bowl, "material", "unknown stuff");
    takePushes();

    // Without a token nothing starts.
    archive().pushToArchive({bowl});
    EXPECT_EQ(notices().failure(), QString("Not signed in to the TESSARIN archive"));
    EXPECT_FALSE(model->part<ExportModel>().exportStep().exportBusy);

    signIn();
    archive().setArchivePublish(true);
    std::vector<QString> progress;
    // Clearing the progress at the end signals a change as well, so only changes that leave a text
    // are collected.
    QObject::connect(&archive(), &ArchiveModel::changed, [&](ArchiveModel::Field field) {
        if (field == ArchiveModel::Field::archiveProgress && archive().archiveProgress())
            progress.push_back(*archive().archiveProgress());
    });
    ASSERT_TRUE(run([&](auto then) {
        // The bowl is listed twice and must be sent once: the count in the notice and the "1 of 2"
        // of the first progress line both depend on duplicates being dropped before the run
        // begins. The busy flag is checked inside the action because it has to stand before the
        // call returns, or a second press could start another run.
        archive().pushToArchive({bowl, jug, bowl}, then);
        EXPECT_TRUE(model->part<ExportModel>().exportStep().exportBusy);
    }));
    const QString notice = notices().notice().value_or(QString());
    EXPECT_TRUE(notice.startsWith("Pushed 2 objects into the archive as published")) << notice.toStdString();
    EXPECT_TRUE(notice.endsWith(" (kept here; Settings › Schemas › Check for Updates)"))
        << notice.toStdString();
    // Both objects had this key turned down, yet the notice names it once for the whole run.
    EXPECT_EQ(notice.count("zeta_key"), 1);
    EXPECT_FALSE(model->part<ExportModel>().exportStep().exportBusy);
    EXPECT_FALSE(archive().archiveProgress());
    ASSERT_TRUE(model->part<ExportModel>().exportStep().exportOutcome);
    EXPECT_EQ(model->part<ExportModel>().exportStep().exportOutcome->failed, 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(progress.front().startsWith("1 of 2: "));
    // Objects are pushed in the order given, so the jug is the last one and holds the second
    // number.
    EXPECT_EQ(archive().archiveLastPushed()->objectID, "obj-2");
    ASSERT_TRUE(eventually([&] { return archive().archiveStates().size() == 2; }));

    // A second push of the same object fails and says why; the run goes on.
    ASSERT_TRUE(run([&](auto then) { archive().pushToArchive({bowl}, then); }));
    // The refusal names the number under which the bowl was logged by the first push, so the user
    // can tell which record is meant. The outcome line carries only the count.
    EXPECT_TRUE(notices().failure().value_or("").contains(", 1 failed: Already in the archive (obj-1)"));
    EXPECT_TRUE(model->part<ExportModel>().exportStep().exportOutcome->text.endsWith(", 1 failed"));

    // A changed record makes the object a sync candidate, and the sync sends it.
    setMetadata(catalog(), bowl, "title", "Bowl with a rim");
    // The states are read on the spot here, so that the candidates can be checked in the next line
    // without waiting for the background read.
    archive().loadArchiveStatesNow();
    EXPECT_EQ(archive().syncCandidates(), std::vector<qint64>{bowl});
    stub.on("POST", "/api/desktop/archive/update", StubAnswer{200, "{}"});
    ASSERT_TRUE(run([&](auto then) {
        // 999 is not an object in the library and is dropped before counting, hence "1 of 1" and
        // not "1 of 2". The step "Starting" must be set before the call returns, since that is
        // what the second press meets; the single update request counted below shows that the
        // press was ignored.
        archive().syncWithArchive({bowl, 999}, then);
        EXPECT_EQ(archive().archiveSyncing(), QString("Starting"));
        archive().syncWithArchive({bowl}); // a second press while one runs does nothing
    }));
    EXPECT_EQ(notices().notice(), QString("Synced 1 of 1 object with the archive."));
    EXPECT_EQ(stub.requestsTo("/api/desktop/archive/update").size(), 1u);
    ASSERT_TRUE(eventually([&] { return archive().syncCandidates().empty(); }));

    // Withdrawing both published objects.
    EXPECT_EQ(archive().publishedInArchive({jug, 999, bowl}), (std::vector<qint64>{jug, bowl}));
    // Each withdrawal reports one file deleted, and the notice adds them up over the run: two
    // objects with one file each make two pictures.
    stub.on("POST", "/api/desktop/archive/retract", StubAnswer::json({{"files_withdrawn", 1}}));
    ASSERT_TRUE(run([&](auto then) { archive().retractFromArchive({bowl, jug}, then); }));
    EXPECT_EQ(notices().notice(),
              QString("2 withdrawn from the public archive. The records are kept; publishing "
                      "them again means pushing them from here afresh. 2 published pictures "
                      "were deleted."));
    // The log entry stays and is marked as not published. An expected value of false is different
    // from no value, which would mean that nothing is known of the object.
    EXPECT_EQ(archivePublished(*library, bowl), std::optional<bool>(false));
    EXPECT_TRUE(archive().publishedInArchive({bowl, jug}).empty());
}

// Closing the model while a push waits for a thread: once it runs, it begins no object, so the
// archive is asked nothing and nothing is logged as pushed.
TEST_F(ArchiveModelTest, ClosingTheModelStopsAPushBeforeItsFirstObject) {
    const qint64 bowl = importPhoto("bowl.jpg", 1);
    takePushes();
    signIn();
    // The pool's threads are kept occupied, so the push is queued and cannot start. That makes the
    // order certain: the model is gone before the push gets its thread.
    test::SharedPoolHeld pool;
    ASSERT_TRUE(pool.held());
    archive().pushToArchive({bowl});
    // Shows that the push was accepted; without this the empty request list at the end could also
    // mean that it had been refused.
    ASSERT_TRUE(model->part<ExportModel>().exportStep().exportBusy);
    model.reset();
    // The queued push is let run to its end before the checks, since until then the absence of
    // requests would prove nothing.
    ASSERT_TRUE(pool.letGoAndWait());
    EXPECT_TRUE(stub.requestsTo("/api/desktop/archive/prepare").empty());
    EXPECT_FALSE(archiveLog(*library, bowl)) << "nothing is logged as pushed";
}

TEST_F(ArchiveModelTest, AnApprovedAssistantPublicationIsPushedAsPublishedAndLeavesTheDraftChoice) {
    const qint64 bowl = importPhoto("bowl.jpg", 1);
    takePushes();
    // The actions are made once, while signed out, and asked again later. Their answer changes
    // with the sign-in, so they read the model at each call and keep no copy of its state.
    const AIAdminModel::ArchiveActions actions = AIAdminModel::archiveActionsOf(*model);
    EXPECT_FALSE(actions.signedIn());
    signIn();
    EXPECT_TRUE(actions.signedIn());
    // An account that could not be read leaves the computer signed in.
    stub.on("GET", "/api/desktop/me", StubAnswer{500, R"({"error":"down for a moment"})"});
    ASSERT_TRUE(run([&](auto then) { archive().refreshArchiveAccount(then); }));
    ASSERT_FALSE(archive().archiveAccount());
    EXPECT_TRUE(actions.signedIn());
    // Drafts are chosen on purpose, the opposite of what the publication does, so a publication
    // that borrowed the user's setting would be seen either in the notice or in the setting
    // afterwards.
    archive().setArchivePublish(false);
    actions.publish({bowl});
    EXPECT_FALSE(archive().archivePublish()) << "the user's choice of drafts stays";
    ASSERT_TRUE(eventually([&] {
        return notices().notice().value_or("").startsWith("Pushed 1 object into the archive as published");
    })) << notices().notice().value_or("").toStdString()
        << notices().failure().value_or("").toStdString();
    // published() answers from the states in memory, so they are brought up to date before it is
    // asked.
    archive().loadArchiveStatesNow();
    EXPECT_EQ(actions.published({bowl}), std::vector<qint64>{bowl});
}

TEST_F(ArchiveModelTest, ARunWithoutATokenPointsToTheSignIn) {
    // The library is empty and id 1 stands for nothing, so the missing token has to be noticed
    // before the objects are looked at.
    archive().syncWithArchive({1});
    EXPECT_EQ(notices().failure(),
              QString("Not signed in to the TESSARIN archive Sign in under Export › TESSARIN archive."));
}

// Europeana records name the organisation as their data provider: only a member of one exports them,
// and they learn why before any folder is asked for.
TEST_F(ArchiveModelTest, AEuropeanaExportNeedsAnOrganisationWhoseNameBecomesTheDataProvider) {
    importPhoto("brooch.jpg", 1);
    // The grid must hold an object before the export is asked whether it is ready. Otherwise an
    // empty export could be the reason for the refusal instead of the missing organisation.
    model->part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return !model->part<SortModel>().grid().cards.empty(); }));
    ExportModel& exporting = model->part<ExportModel>();
    exporting.setExportTarget(ExportTarget::europeana);

    // readyToExport() does more than answer: it sets the failure the user reads, and for Europeana
    // it hands the organisation's name to the library as the data provider. Here, signed out, it
    // must leave the provider unset.
    EXPECT_FALSE(exporting.readyToExport()) << "signed out";
    EXPECT_EQ(
        notices().failure(),
        QString("Europeana EDM is for organisations: sign in to the TESSARIN archive as a member of one."));
    EXPECT_FALSE(library->europeanaDataProvider());

    keyring->setToken(token);
    ASSERT_TRUE(run([&](auto then) { archive().refreshArchiveAccount(then); }));
    EXPECT_TRUE(exporting.readyToExport());
    EXPECT_EQ(library->europeanaDataProvider(), QString("Museum X"));

    // The provider is removed first, so that it could only come back if the check for a picture
    // export wrote it as well.
    exporting.setExportTarget(ExportTarget::imageJpeg);
    library->setEuropeanaDataProvider(std::nullopt);
    EXPECT_TRUE(exporting.readyToExport());
    EXPECT_FALSE(library->europeanaDataProvider()) << "other targets leave the provider alone";
}

// The end line names the folder inside its sentence, before the Europeana advice, not after its full
// stop; the notice gives the same words without the folder.
TEST_F(ArchiveModelTest, TheExportsEndLineReadsAsOneSentenceWithTheFolderInIt) {
    const QString report =
        QStringLiteral(" — each one's Europeana tier, and why any were left out, in europeana-report.csv.");
    const QString route =
        QStringLiteral(" Deliver them to Europeana through K-samsök (Riksantikvarieämbetet).");
    const QString to = " to " + folder.path();
    struct Case {
        bool signedIn;
        ExportTarget target;
        qint64 written, failed, incomplete;
        QString outcome, notice;
    };
    // The delivery advice is expected only for Europeana with an account, whose organisation has
    // the country "se"; signed out, the country is unknown and the sentence ends with the report.
    // The picture and table targets get a plain full stop after the folder, and their notice has
    // none.
    const Case cases[] = {
        {true, ExportTarget::europeana, 3, 0, 0, "Exported 3 objects" + to + report + route,
         "Exported 3 objects" + report + route},
        {false, ExportTarget::europeana, 1, 0, 0, "Exported 1 object" + to + report,
         "Exported 1 object" + report},
        {true, ExportTarget::europeana, 2, 1, 0, "Exported 2 objects, 1 failed" + to + report + route,
         "Exported 2 objects, 1 failed" + report + route},
        {true, ExportTarget::imageJpeg, 3, 0, 1,
         "Exported 3 objects, 1 without all their angles or attachments" + to + ".",
         "Exported 3 objects, 1 without all their angles or attachments"},
        {true, ExportTarget::csv, 1, 0, 0, "Exported 1 object" + to + ".", "Exported 1 object"},
    };
    ExportModel& exporting = model->part<ExportModel>();
    for (const Case& c : cases) {
        // Each case sets the token first and then has the model read the account again, so that
        // the account of the case before cannot carry over.
        keyring->forget();
        if (c.signedIn)
            keyring->setToken(token);
        ASSERT_TRUE(run([&](auto then) { archive().refreshArchiveAccount(then); }));
        ASSERT_EQ(archive().archiveAccount().has_value(), c.signedIn);
        notices().setNotice(std::nullopt);
        notices().setFailure(std::nullopt);
        exporting.endExport(ExportSummary(c.target, c.written, c.failed, folder.path(), c.incomplete), "",
                            QDateTime::currentDateTimeUtc());
        EXPECT_EQ(exporting.exportStep().exportOutcome->text, c.outcome);
        // Objects that lack angles or attachments count as trouble just like failed ones. The
        // fourth case has 0 failed and 1 incomplete, so its words must arrive as a failure and not
        // as a notice.
        const bool failed = c.failed + c.incomplete > 0;
        EXPECT_EQ((failed ? notices().failure() : notices().notice()).value_or(""), c.notice)
            << c.outcome.toStdString();
    }
}

TEST_F(ArchiveModelTest, RetractBoxWordsFollowTheCount) {
    EXPECT_EQ(RetractBox::question(1), "Withdraw from the public archive?");
    EXPECT_EQ(RetractBox::question(2), "Withdraw 2 objects from the public archive?");
    EXPECT_EQ(RetractBox::withdrawTitle(1), "Withdraw");
    EXPECT_EQ(RetractBox::withdrawTitle(2), "Withdraw 2");
    // Nothing published: no box.
    archive().askToRetract({1, 2});
    EXPECT_FALSE(model->part<WindowState>().lightbox());
}

TEST_F(ArchiveModelTest, TheArchiveExportPushesTheObjectsThatAreNotHeldBack) {
    const qint64 bowl = importPhoto("bowl.jpg", 1);
    const qint64 jug = importPhoto("jug.jpg", 2);
    takePushes();
    signIn();
    // The export list is taken from the Sort grid, which does not know the imported photos until
    // it has been read again, and the read ends later.
    model->part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return model->part<SortModel>().grid().cards.size() == 2; }));
    ExportModel& exporting = model->part<ExportModel>();
    exporting.setExportTarget(ExportTarget::archive);
    // The jug is held back, so one of two objects is sent. Publishing was not chosen in this test,
    // which is why the notice speaks of drafts.
    exporting.setExportLeftOut({jug});
    exporting.runArchiveExport();
    EXPECT_TRUE(exporting.exportStep().exportBusy);
    ASSERT_TRUE(eventually([&] { return exporting.exportStep().exportOutcome.has_value(); }));
    const QString outcome = exporting.exportStep().exportOutcome->text;
    EXPECT_TRUE(outcome.startsWith("Pushed 1 object into the archive as drafts. Not taken by the archive’s "
                                   "version of your organisation’s schema — "))
        << outcome.toStdString();
    EXPECT_EQ(archiveLog(*library, bowl), QString("obj-1"));
    EXPECT_FALSE(archiveLog(*library, jug));
}

TEST_F(ArchiveModelTest, APushTakesTheFragmentGroupAlongButNoAngleViews) {
    const qint64 bowl = importPhoto("bowl.jpg", 1);
    const qint64 shard = importPhoto("shard.jpg", 2);
    const qint64 side = importPhoto("bowl-side.jpg", 3);
    // The bowl belongs to two groups at once: a fragment group with the shard and an angle group
    // with the side view. A push of the bowl must follow the first and leave the second alone,
    // even though the export's choice to include angles is on.
    linkFragments(catalog(), {bowl, shard});
    groupAsAngles(catalog(), {bowl, side}, bowl);
    takePushes();
    signIn();
    ExportModel& exporting = model->part<ExportModel>();
    ASSERT_TRUE(exporting.exportStep().exportParts.angles);

    ASSERT_TRUE(run([&](auto then) { archive().pushToArchive({bowl}, then); }));
    EXPECT_TRUE(notices().notice().value_or("").startsWith("Pushed 2 objects"))
        << notices().notice()->toStdString();
    EXPECT_EQ(archiveLog(*library, bowl), QString("obj-1"));
    EXPECT_EQ(archiveLog(*library, shard), QString("obj-2"));
    EXPECT_FALSE(archiveLog(*library, side));

    // A member the user unticked stays home.
    const qint64 lid = importPhoto("lid.jpg", 4);
    const qint64 rim = importPhoto("rim.jpg", 5);
    linkFragments(catalog(), {lid, rim});
    // The rim is unticked after it was linked and before the push, so the group must be filtered
    // by the user's choice when it is gathered. The lid alone goes out and gets obj-3, as the
    // counter has gone on from the first push.
    exporting.setObjectIncluded(rim, false);
    ASSERT_TRUE(run([&](auto then) { archive().pushToArchive({lid}, then); }));
    EXPECT_TRUE(notices().notice().value_or("").startsWith("Pushed 1 object into"))
        << notices().notice()->toStdString();
    EXPECT_EQ(archiveLog(*library, lid), QString("obj-3"));
    EXPECT_FALSE(archiveLog(*library, rim));
}

TEST_F(ArchiveModelTest, AnEmptyPushStillReports) {
    takePushes();
    signIn();
    // With nothing to send the run must still call `then` and set a notice, or a caller that waits
    // for the end would wait in vain.
    ASSERT_TRUE(run([&](auto then) { archive().pushToArchive({}, then); }));
    EXPECT_EQ(notices().notice(), QString("Pushed 0 objects into the archive as drafts"));
}

TEST_F(ArchiveModelTest, SyncCandidatesFollowTheSelection) {
    const qint64 a = importPhoto("a.jpg", 1);
    const qint64 b = importPhoto("b.jpg", 2);
    for (qint64 id : {a, b}) {
        // The objects are entered as pushed and as synced in all parts, without any server, which
        // is the state in which nothing is left to send. Only the changes of title below make them
        // candidates.
        logArchivePush(*library, id, "obj-" + QString::number(id), "sha", true);
        recordArchiveSync(*library, id, {allArchiveSyncParts().begin(), allArchiveSyncParts().end()},
                          std::nullopt, std::nullopt, std::nullopt);
    }
    archive().loadArchiveStatesNow();
    EXPECT_TRUE(archive().syncCandidates().empty());
    // The second object is changed before the first, yet the candidates are expected in the order
    // a, b, so they do not follow the time of the change.
    setMetadata(catalog(), b, "title", "changed");
    setMetadata(catalog(), a, "title", "changed");
    archive().loadArchiveStatesNow();
    EXPECT_EQ(archive().syncCandidates(), (std::vector<qint64>{a, b}));
    // A selection narrows the candidates to the ones it contains. When it contains none, as with
    // 999, all of them are offered again, so a selection elsewhere in the library does not hide
    // that objects wait for a sync.
    model->part<SortModel>().setSelection({b});
    EXPECT_EQ(archive().syncCandidates(), std::vector<qint64>{b});
    model->part<SortModel>().setSelection({999});
    EXPECT_EQ(archive().syncCandidates(), (std::vector<qint64>{a, b}));

    // A read of no objects changes nothing; a read of one replaces only that one's entry.
    const auto states = archive().archiveStates();
    int announced = 0;
    // The comparison adds 1 for a change of the states and 0 for any other field.
    QObject::connect(&archive(), &ArchiveModel::changed, [&](ArchiveModel::Field field) {
        announced += field == ArchiveModel::Field::archiveStates;
    });
    archive().restartArchiveStates(std::set<qint64>{});
    archive().restartArchiveStates(std::set<qint64>{a});
    QThreadPool::globalInstance()->waitForDone();
    QElapsedTimer settle;
    settle.start();
    // That nothing is announced can only be seen by giving it time to happen, so events are
    // handled for 200 ms before the counter is read. The object read again has not changed, so its
    // entry must compare equal and cause no signal.
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(archive().archiveStates(), states);
    EXPECT_EQ(announced, 0);
}

TEST(ArchivePictureName, CleansTheNameAndTakesTheAddressExtension) {
    // Colon and slash are replaced by a hyphen, as they cannot stand in a file name everywhere,
    // and the name's own ".tif" gives way to the address's ".JPG" in small letters. A blank name
    // becomes "object", an address without an extension gives ".jpg", and a name of 100 letters is
    // cut to 80 before the extension is added.
    EXPECT_EQ(CloudModel::pictureName("Bowl: rim/base.tif", QUrl("https://x.example/a/b.JPG")),
              "Bowl- rim-base.jpg");
    EXPECT_EQ(CloudModel::pictureName("   ", QUrl("https://x.example/a/b")), "object.jpg");
    EXPECT_EQ(CloudModel::pictureName(QString(100, u'a'), QUrl("https://x.example/p.png")),
              QString(80, u'a') + ".png");
    CloudPage::Item item;
    item.widthMm = 80.26;
    item.heightMm = 120;
    // The larger measure comes first whichever field holds it, so swapping the two leaves the text
    // as it was. 80.26 is rounded to 80.3, while a whole number shows no decimals. A measure of
    // zero counts as unknown and gives no text.
    EXPECT_EQ(CloudModel::sizeText(item), "120 × 80.3 mm");
    std::swap(item.widthMm, item.heightMm);
    EXPECT_EQ(CloudModel::sizeText(item), "120 × 80.3 mm");
    item.heightMm = 0.0;
    EXPECT_EQ(CloudModel::sizeText(item), "");
}

TEST_F(ArchiveModelTest, APageOfAnEarlierSearchIsNotAddedToANewOne) {
    CloudModel& cloud = model->part<CloudModel>();
    signIn();
    // The first search's page is answered only once the second search has begun.
    auto secondBegun = std::make_shared<std::atomic<bool>>(false);
    stub.on("GET", "/api/desktop/objects", [secondBegun](const StubRequest& request) {
        const QString search = request.query.queryItemValue("q");
        if (search == "jug") {
            while (!*secondBegun)
                QThread::msleep(5);
            return StubAnswer::json({{"objects", QJsonArray{QJsonObject{{"id", "J1"}, {"title", "Jug"}}}}});
        }
        return StubAnswer::json({{"objects", QJsonArray{QJsonObject{{"id", "B1"}, {"title", "Bowl"}}}}});
    });
    bool firstDone = false;
    cloud.loadCloud("jug", true, [&] { firstDone = true; });
    // The flag is raised only after the second loadCloud has returned, so the answer to "jug"
    // cannot arrive before the model has turned to "bowl".
    ASSERT_TRUE(run([&](auto then) {
        cloud.loadCloud("bowl", true, then);
        *secondBegun = true;
    }));
    // Both answers are in: the older one was dropped when it came.
    EXPECT_TRUE(eventually([&] { return stub.requestsTo("/api/desktop/objects").size() == 2; }));
    QElapsedTimer settle;
    settle.start();
    // The late answer has reached the stub's side but may still be on its way to the model.
    // Handling events for 200 ms gives it the chance to do harm before the list is checked.
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(cloud.cloudObjects().size(), 1u);
    EXPECT_EQ(cloud.cloudObjects().front().id, "B1");
    // A search that was overtaken is dropped without calling its `then`, so a caller must not
    // count on being called for each search it starts.
    EXPECT_FALSE(firstDone);
    EXPECT_FALSE(cloud.cloudBusy());
}

TEST_F(ArchiveModelTest, BrowserListsPagesAndBringsAnObjectDown) {
    CloudModel& cloud = model->part<CloudModel>();
    ASSERT_TRUE(run([&](auto then) { cloud.loadCloud("", true, then); }));
    EXPECT_EQ(cloud.cloudProblem(), QString("Sign in to the archive to see what it holds."));
    EXPECT_EQ(cloud.cloudWords(), "Sign in to the archive to see what it holds.");
    EXPECT_FALSE(cloud.cloudBusy());

    signIn();
    stub.on("GET", "/api/desktop/objects", [](const StubRequest& request) {
        // The cursor tells the pages apart: a request without one is for the first page, and the
        // answer's next_cursor asks for the second. The second answer has none, which marks the
        // end of the list.
        if (!request.query.hasQueryItem("cursor"))
            return StubAnswer::json(
                {{"objects", QJsonArray{QJsonObject{{"id", "A:1"}, {"title", "Jug"}},
                                        QJsonObject{{"id", "B"}, {"inventory_number", "INV 2"}}}},
                 {"next_cursor", "c2"}});
        return StubAnswer::json({{"objects", QJsonArray{QJsonObject{{"id", "C"}}}}});
    });
    ASSERT_TRUE(run([&](auto then) { cloud.loadCloud("", true, then); }));
    EXPECT_EQ(cloud.cloudObjects().size(), 2u);
    EXPECT_EQ(cloud.cloudCursor(), QString("c2"));
    EXPECT_EQ(stub.requestsTo("/api/desktop/objects").at(0).query.queryItemValue("limit"), "48");
    // False asks for the page after the one held, and its object is added to the two already
    // listed; true, as above, starts the list again. With the last page in, the cursor is cleared.
    ASSERT_TRUE(run([&](auto then) { cloud.loadCloud("", false, then); }));
    EXPECT_EQ(cloud.cloudObjects().size(), 3u);
    EXPECT_FALSE(cloud.cloudCursor());
    EXPECT_EQ(cloud.cloudWords(), "What Museum X holds in the web archive · 3 objects listed. Only what you "
                                  "bring down is kept here.");

    stub.on("GET", "/store/p.jpg", StubAnswer{200, drawnJpeg(3)});
    // The id "A:1" has its colon encoded in the path, so an id with such characters cannot alter
    // the address asked. The picture is given as 0.2 mm per pixel, from which the notice below
    // works out 1 / 0.2 = 5 px/mm.
    stub.on("GET", "/api/desktop/object/A%3A1",
            StubAnswer{200, R"({"archive_id":"A:1","object":{"title":"Jug"},"picture":{"url":")" +
                                stub.url("/store/p.jpg").toUtf8() + R"(","width":600,"mm_per_pixel":0.2}})"});
    ASSERT_TRUE(run([&](auto then) {
        cloud.bringDown(cloud.cloudObjects()[0], then);
        // Checked inside the action, because the id of the object being fetched must be set before
        // the call returns; the view uses it to mark the card.
        EXPECT_EQ(cloud.cloudFetching(), QString("A:1"));
    }));
    EXPECT_FALSE(notices().failure()) << notices().failure()->toStdString();
    EXPECT_EQ(notices().notice(), QString("Jug is in your library, at 5 px/mm."));
    ASSERT_EQ(cloud.cloudHere().count("A:1"), 1u);
    // The object brought down is also the one opened in Sort, and the map from archive ids to
    // library ids records it.
    EXPECT_EQ(model->part<SortModel>().grid().openObject, cloud.cloudHere().at("A:1"));
    EXPECT_FALSE(cloud.cloudFetching());
    // The picture passes through a temporary folder on its way into the library, and that folder
    // must be gone once the object is in.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"tessarin-down-*"}, QDir::Dirs).isEmpty());

    // No route for the object: the failure and the problem log say so.
    ASSERT_TRUE(run([&](auto then) { cloud.bringDown(cloud.cloudObjects()[1], then); }));
    EXPECT_EQ(notices().failure(),
              QString("This archive cannot hand an object down yet — it has no route for it."));
}

TEST_F(ArchiveModelTest, ArchiveBrowserAndAccountPaneScreens) {
    signIn();
    stub.on("GET", "/api/desktop/objects", [](const StubRequest&) {
        QJsonArray objects;
        const char* titles[] = {"Bronze fibula",
                                "Painted bowl, rim fragment",
                                "Jug",
                                "Loom weight",
                                "Coin of Hadrian",
                                "Bone comb",
                                "Glass bead",
                                "Amphora stamp"};
        for (int i = 0; i < 8; ++i)
            objects.append(QJsonObject{{"id", QString("o%1").arg(i)},
                                       {"title", titles[i]},
                                       {"width_mm", 20.0 + i * 13.4},
                                       {"height_mm", 35.0 + i * 7.25}});
        return StubAnswer::json({{"objects", objects}, {"next_cursor", "more"}});
    });
    CloudModel& cloud = model->part<CloudModel>();
    ASSERT_TRUE(run([&](auto then) { cloud.loadCloud("", true, then); }));

    ViewEnv env{&Theme::light(), true};
    QWidget screen;
    screen.setAutoFillBackground(true);
    QPalette palette = screen.palette();
    // The section and the browser are drawn on a plain widget, which is given the theme's plate
    // colour so that the saved picture looks as the program's window would.
    palette.setColor(QPalette::Window, Theme::light().plate);
    screen.setPalette(palette);
    auto* column = new QVBoxLayout(&screen);
    auto* view = new CloudView(*model, env, LightboxClose{});
    column->addWidget(view);
    auto* account = new AccountSection(*model, Theme::light());
    account->setFixedWidth(720);
    column->addWidget(account);
    screen.resize(screen.sizeHint());
    screen.show();
    QCoreApplication::processEvents();
    const QString file = test::outputDir("screens") + "/archive-browser.png";
    ASSERT_TRUE(screen.grab().save(file));
    bool seesName = false;
    for (QLabel* label : account->findChildren<QLabel*>())
        seesName = seesName || label->text() == "Ada  Lovelace King";
    EXPECT_TRUE(seesName);
    auto* deletion = account->findChild<QLabel*>(QStringLiteral("rowSubtitle"));
    ASSERT_TRUE(deletion) << "the deletion row says what it does under its title";
    EXPECT_TRUE(deletion->text().contains(Archive::baseURL().host())) << deletion->text().toStdString();
    EXPECT_TRUE(deletion->isVisible());
    {
        setWebPageOpener([](const QUrl&) { return false; }); // a desktop without a browser
        // The guard puts the desktop's own opener back at the end of the block, also when the
        // assertion below leaves the test early. The opener is shared by the process, so later
        // tests would otherwise find no browser.
        const auto desktopsOwn = qScopeGuard([] { setWebPageOpener(nullptr); });
        notices().setFailure(std::nullopt);
        for (QPushButton* button : account->findChildren<QPushButton*>())
            if (button->text() == QString::fromUtf8("Delete Account…"))
                button->click();
        ASSERT_TRUE(notices().failure()) << "a press that opens nothing says so";
        EXPECT_TRUE(notices().failure()->startsWith("No web browser opened the account page: "));
    }
    EXPECT_EQ(AccountSection::initials(*archive().archiveAccount()), "AL");

    model->part<ExportModel>().setExportTarget(ExportTarget::archive);
    ExportView push(*model, env);
    push.resize(720, 560);
    push.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(eventually([&] { return !archive().archiveBusy(); }));
    // The steps are drawn again once the account arrives, and laid out a turn later.
    ASSERT_TRUE(eventually([&] {
        for (const QLabel* label : push.findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith("Signed in as ") && label->height() > 0)
                return true;
        return false;
    }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(push.grab().save(test::outputDir("screens") + "/archive-push.png"));
    // Steps set again show their titles at once, not an empty card until the next turn.
    emit push.shownChanged();
    const QList<ExportStepTitle*> titles = push.findChildren<ExportStepTitle*>();
    EXPECT_EQ(titles.size(), 3);
    for (const ExportStepTitle* title : titles)
        EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(ExportRunBar::runTitle(ExportTarget::archive, false, false), "Push as Drafts");
    // Only the opening of the line is compared, enough to tell the singular from the plural. With
    // no object pushed before there is no line at all.
    EXPECT_EQ(ArchiveCard::alreadyPushedLine(1).left(16), "1 of these is al");
    EXPECT_EQ(ArchiveCard::alreadyPushedLine(3).left(17), "3 of these are al");
    EXPECT_EQ(ArchiveCard::alreadyPushedLine(0), "");
    EXPECT_EQ(AccountSection::organisationLine(*archive().archiveAccount()), "Museum X · Curator");

    // Signed in, a picture export promises its seals.
    model->part<ExportModel>().setExportTarget(ExportTarget::imageTiff);
    // Hidden labels are left out and only the start of the text is compared, so the check speaks
    // of what the user sees and does not depend on how a longer sentence ends.
    const auto shows = [&](const QString& start) {
        for (const QLabel* label : push.findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(start))
                return true;
        return false;
    };
    ASSERT_TRUE(
        eventually([&] { return shows("Content Credentials — sealed with TESSARIN's certificate"); }));
    const auto* row = push.findChild<QWidget*>(QStringLiteral("credentialsRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Tooltip::textOf(row),
              "Each picture is sealed as it is written. Without a connection it goes out "
              "unsealed, and the result says so.");
    EXPECT_TRUE(shows("Signed by the archive as each picture is written."));
    EXPECT_TRUE(shows("A sealed TIFF needs a lenient reader"));
    EXPECT_FALSE(shows("Nothing in this export will be sealed"));
}

TEST_F(ArchiveModelTest, TheBrowserShowsTheSignInHintThenWaitsThenPagesUntilTheLast) {
    ViewEnv env{&Theme::light(), true};
    const auto visibleTexts = [](const QWidget& view) {
        QStringList texts;
        for (const QLabel* label : view.findChildren<QLabel*>())
            if (label->isVisibleTo(&view) && !label->text().isEmpty())
                texts << label->text();
        return texts;
    };
    const auto button = [](const QWidget& view, const QString& title) -> QPushButton* {
        for (QPushButton* each : view.findChildren<QPushButton*>())
            if (each->text() == title && each->isVisibleTo(&view))
                return each;
        return nullptr;
    };
    {
        CloudView signedOut(*model, env, LightboxClose{});
        signedOut.show();
        ASSERT_TRUE(eventually([&] {
            // The hint is expected twice in the view, so a count is needed where contains() would
            // be content with one.
            return visibleTexts(signedOut).count("Sign in to the archive to see what it holds.") == 2;
        })) << visibleTexts(signedOut).join(" | ").toStdString();

        // The head stands on one baseline: the search field's text on the title's.
        const QLabel* title = signedOut.findChild<QLabel*>(QStringLiteral("cloudTitle"));
        const SearchBox* search = signedOut.findChild<SearchBox*>();
        ASSERT_TRUE(title && search);
        const QFontMetrics titleMetrics(title->font());
        // The title's text is centred in its label, so the space above it is half of what the
        // label has over the font's height. A label 30 high with a font 20 high and an ascent of
        // 16 has its baseline at 5 + 16 = 21. One pixel is allowed for rounding.
        const int titleBaseline =
            title->mapTo(&signedOut, QPoint(0, (title->height() - titleMetrics.height()) / 2)).y() +
            titleMetrics.ascent();
        EXPECT_NEAR(search->mapTo(&signedOut, QPoint(0, search->baseline())).y(), titleBaseline, 1);
    }

    signIn();
    // Each page waits until the test has seen the view while it loads.
    std::promise<void> firstSeen, seen;
    std::shared_future<void> firstPage = firstSeen.get_future().share();
    std::shared_future<void> secondPage = seen.get_future().share();
    stub.on("GET", "/api/desktop/objects", [firstPage, secondPage](const StubRequest& request) {
        const bool first = !request.query.hasQueryItem("cursor");
        (first ? firstPage : secondPage).wait_for(std::chrono::seconds(10));
        QJsonObject page{{"objects", QJsonArray{QJsonObject{{"id", first ? "a" : "b"}}}}};
        if (first)
            page["next_cursor"] = "c2";
        return StubAnswer::json(page);
    });
    CloudView view(*model, env, LightboxClose{});
    view.show();
    // The first page on its way: only the progress indicator in the middle.
    EXPECT_TRUE(model->part<CloudModel>().cloudBusy());
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.findChild<QProgressBar*>("cloudSpinner")->isVisibleTo(&view));
    EXPECT_FALSE(visibleTexts(view).contains("Nothing here yet."));
    firstSeen.set_value();

    // Once laid out, the card's width follows the list's.
    const QScrollArea* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(eventually([&] {
        const QPushButton* bring = button(view, "Bring down");
        // The 6 pixels taken off the viewport are the ones the grid leaves free of cards, so the
        // same sum must be used here to arrive at the card's width.
        return button(view, "More") && bring && scroll->isVisible() &&
               bring->parentWidget()->width() == CloudView::columns(scroll->viewport()->width() - 6).width;
    }));
    // Held weakly, so that it turns null if the second page rebuilds the cards instead of adding
    // to them, which would also lose the place in the list and the pictures already loaded.
    const QPointer<QPushButton> firstCard = button(view, "Bring down");
    button(view, "More")->click();
    QCoreApplication::processEvents();
    // The button is looked up while the page is still held back, and the assertion comes only
    // after the release, so a failure here does not leave the stub waiting.
    const QPushButton* fetching = button(view, "Fetching…");
    seen.set_value();
    ASSERT_TRUE(fetching);
    EXPECT_FALSE(fetching->isEnabled());
    ASSERT_TRUE(eventually([&] { return model->part<CloudModel>().cloudObjects().size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(button(view, "More"));
    EXPECT_FALSE(button(view, "Fetching…"));
    EXPECT_TRUE(button(view, "Bring down"));
    EXPECT_TRUE(firstCard) << "a further page adds its cards to those shown";
}

TEST_F(ArchiveModelTest, TheBrowserFillsItsWidthWithColumnsAndShowsPicturesStillOnTheirWay) {
    // The figures agree with a gap of 10 between cards and widths rounded down: (674 - 4 × 10) / 5
    // = 126.8 gives 126, and (300 - 10) / 2 gives 145. As many columns as fit are used, and a card
    // grows no wider than 150, which is why a width of 200 still gives 150 for its single column.
    EXPECT_EQ(CloudView::columns(674), (CloudView::Columns{5, 126}));
    EXPECT_EQ(CloudView::columns(658), (CloudView::Columns{5, 123}));
    EXPECT_EQ(CloudView::columns(300), (CloudView::Columns{2, 145}));
    EXPECT_EQ(CloudView::columns(200), (CloudView::Columns{1, 150}));

    signIn();
    // The one picture delivered waits until the test holds the cards.
    std::promise<void> held;
    std::shared_future<void> deliver = held.get_future().share();
    stub.on("GET", "/store/thumb.jpg", [deliver](const StubRequest&) {
        deliver.wait_for(std::chrono::seconds(10));
        return StubAnswer{200, drawnJpeg(2)};
    });
    stub.on("GET", "/api/desktop/objects", [this](const StubRequest&) {
        QJsonArray objects;
        for (int i = 0; i < 6; ++i)
            objects.append(QJsonObject{{"id", QString("o%1").arg(i)}, {"title", QString("Sherd %1").arg(i)}});
        // A picture the archive never delivers, and an address that is none.
        objects[0] = QJsonObject{{"id", "o0"}, {"thumb_url", stub.url("/store/missing.jpg")}};
        objects[1] = QJsonObject{{"id", "o1"}, {"thumb_url", "not an address"}};
        // The three addresses stand for the three ways a picture can go: missing.jpg has no route
        // in the stub, the second text cannot be asked for at all, and the third is delivered once
        // the promise is kept. The remaining objects have no address.
        objects[2] = QJsonObject{{"id", "o2"}, {"thumb_url", stub.url("/store/thumb.jpg")}};
        return StubAnswer::json({{"objects", objects}});
    });
    ViewEnv env{&Theme::light(), true};
    CloudView view(*model, env, LightboxClose{});
    view.show();
    // The cards are laid out once the list is shown and the columns follow its width.
    const QScrollArea* scroll = view.findChild<QScrollArea*>();
    QWidget* grid = scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first();
    std::vector<QWidget*> cards;
    ASSERT_TRUE(eventually([&] {
        // The cards are collected afresh on each try, because the layout may have replaced them
        // since the last one.
        cards.clear();
        for (QWidget* card : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            cards.push_back(card);
        return cards.size() == 6 && scroll->isVisible() &&
               cards[0]->width() == CloudView::columns(scroll->viewport()->width() - 6).width;
    }));

    // Five cards share the first row, the sixth starts the next.
    std::map<int, int> cardsInRow;
    for (QWidget* card : cards)
        ++cardsInRow[card->y()];
    EXPECT_EQ(cardsInRow, (std::map<int, int>{{cards[0]->y(), 5}, {cards[5]->y(), 1}}));
    EXPECT_GE(cards[0]->width(), 118);
    // The delivered picture takes its card's frame without the other cards being made again; the
    // undelivered one keeps its progress indicator; the card without an address has none.
    const QPointer<QWidget> first = cards[0];
    const QPointer<QLabel> frame = cards[2]->findChild<QLabel*>();
    held.set_value();
    ASSERT_TRUE(eventually([&] {
        // One progress indicator must be left. The delivered picture has replaced its own, the
        // text that is no address never gets one, and the picture that cannot be had keeps
        // turning.
        return view.findChildren<QProgressBar*>("thumbSpinner").size() == 1 &&
               stub.requestsTo("/store/missing.jpg").size() == 1;
    }));
    ASSERT_TRUE(frame);
    // The label held since before the delivery has the picture now, so it was set on the existing
    // card.
    EXPECT_FALSE(frame->pixmap().isNull());
    EXPECT_TRUE(first);
}

TEST_F(ArchiveModelTest, TheBrowsersButtonsWhileOneObjectComesDownAndAFailedFurtherPage) {
    signIn();
    // Counts the listings that start from the beginning. The test makes one itself and the shown
    // view makes another, which is how the wait below knows that the view's own listing is over.
    auto firstPages = std::make_shared<std::atomic<int>>(0);
    stub.on("GET", "/api/desktop/objects", [firstPages](const StubRequest& request) {
        if (request.query.hasQueryItem("cursor"))
            return StubAnswer{500, R"({"error":"busy"})"};
        ++*firstPages;
        return StubAnswer::json({{"objects", QJsonArray{QJsonObject{{"id", "A"}, {"title", "Jug"}},
                                                        QJsonObject{{"id", "B"}, {"title", "Bowl"}},
                                                        QJsonObject{{"id", "C"}, {"title", "Lamp"}}}},
                                 {"next_cursor", "c2"}});
    });
    stub.on("GET", "/store/p.jpg", StubAnswer{200, drawnJpeg(3)});
    stub.on("GET", "/api/desktop/object/A",
            StubAnswer{200, R"({"archive_id":"A","object":{"title":"Jug"},"picture":{"url":")" +
                                stub.url("/store/p.jpg").toUtf8() + R"(","width":600,"mm_per_pixel":0.2}})"});
    // The second object's answer waits until the test has seen the buttons.
    std::promise<void> seen;
    std::shared_future<void> answer = seen.get_future().share();
    stub.on("GET", "/api/desktop/object/B", [answer](const StubRequest&) {
        answer.wait_for(std::chrono::seconds(10));
        return StubAnswer{404, R"({"error":"none"})"};
    });
    CloudModel& cloud = model->part<CloudModel>();
    ASSERT_TRUE(run([&](auto then) { cloud.loadCloud("", true, then); }));
    ASSERT_TRUE(run([&](auto then) { cloud.bringDown(cloud.cloudObjects()[0], then); }));
    ASSERT_EQ(cloud.cloudHere().count("A"), 1u);

    ViewEnv env{&Theme::light(), true};
    CloudView view(*model, env, LightboxClose{});
    view.show();
    // Gathers the visible buttons by title with their enabled state, leaving out the view's own
    // Close and More. A title met a second time gets a "+", so two cards that both offer "Bring
    // down" appear as two entries; three of one title would not fit this scheme.
    const auto buttons = [&] {
        std::map<QString, bool> enabled;
        for (const QPushButton* each : view.findChildren<QPushButton*>())
            if (each->isVisibleTo(&view) && each->text() != "Close" && each->text() != "More")
                enabled[each->text() + (enabled.count(each->text()) ? "+" : "")] = each->isEnabled();
        return enabled;
    };
    // A view shown over a listed archive lists it afresh once typing could have paused; wait for
    // that listing so that it cannot clear the cards mid-test.
    ASSERT_TRUE(eventually([&] { return *firstPages == 2 && !cloud.cloudBusy() && buttons().size() == 3; }));
    EXPECT_EQ(buttons(),
              (std::map<QString, bool>{{"Open", true}, {"Bring down", true}, {"Bring down+", true}}));

    bool broughtDown = false;
    // Fetching one object disables the button of the other that is not here yet, so only one comes
    // down at a time. "Open" stays enabled, as it concerns an object already in the library.
    cloud.bringDown(cloud.cloudObjects()[1], [&] { broughtDown = true; });
    QCoreApplication::processEvents();
    // Taken while the answer is still held back and compared after the release, so that the stub
    // is let go whatever the comparison says.
    const std::map<QString, bool> whileFetching = buttons();
    seen.set_value();
    EXPECT_EQ(whileFetching,
              (std::map<QString, bool>{{"Open", true}, {"Bringing down…", false}, {"Bring down", false}}));
    // The fetch ends in a 404, but `broughtDown` is set all the same: the callback marks the end
    // of the attempt and not its success. The buttons must then return to how they were.
    ASSERT_TRUE(eventually([&] { return broughtDown; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(buttons(),
              (std::map<QString, bool>{{"Open", true}, {"Bring down", true}, {"Bring down+", true}}));

    // A further page that fails keeps the cards and says why in the foot.
    ASSERT_TRUE(run([&](auto then) { cloud.loadCloud("", false, then); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(buttons().size(), 3u);
    ASSERT_TRUE(cloud.cloudProblem());
    EXPECT_TRUE(cloud.cloudProblem()->startsWith("The archive could not be reached: "));
    bool footSays = false;
    for (const QLabel* label : view.findChildren<QLabel*>())
        footSays = footSays || (label->isVisibleTo(&view) && label->text() == *cloud.cloudProblem());
    EXPECT_TRUE(footSays);
}

TEST_F(ArchiveModelTest, AListOfThousandsMakesOnlyTheCardsInViewAndTheirPictures) {
    signIn();
    const int listedCount = 2000;
    stub.on("GET", "/api/desktop/objects", [this](const StubRequest&) {
        QJsonArray objects;
        for (int i = 0; i < listedCount; ++i)
            objects.append(QJsonObject{{"id", QString("o%1").arg(i)},
                                       {"title", QString("Sherd %1").arg(i)},
                                       {"thumb_url", stub.url(QString("/store/t%1.jpg").arg(i))}});
        // One object near the end has a size line, so its row is taller.
        objects[listedCount - 3] = QJsonObject{{"id", QString("o%1").arg(listedCount - 3)},
                                               {"title", "Sized"},
                                               {"width_mm", 40.0},
                                               {"height_mm", 30.0}};
        return StubAnswer::json({{"objects", objects}});
    });
    ViewEnv env{&Theme::light(), true};
    CloudView view(*model, env, LightboxClose{});
    view.show();
    QScrollArea* scroll = view.findChild<QScrollArea*>();
    QWidget* grid = scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first();
    // The stub has no routes for these pictures, but a request is recorded even when it cannot be
    // answered, so this counts how many were asked for.
    const auto thumbsAsked = [&] {
        const std::vector<StubRequest> all = stub.requests();
        return std::count_if(all.begin(), all.end(),
                             [](const StubRequest& request) { return request.path.startsWith("/store/t"); });
    };
    // A card's first label is its picture frame and the second its title, so a change in that
    // order has to be followed here. Cards that are not visible in the grid are left out.
    const auto cardLabels = [&] {
        QStringList labels;
        for (QWidget* card : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (card->isVisibleTo(grid))
                labels << card->findChildren<QLabel*>().at(1)->text();
        return labels;
    };
    ASSERT_TRUE(eventually([&] { return scroll->isVisible() && cardLabels().contains("Sherd 0"); }));
    QCoreApplication::processEvents();
    const int columns = CloudView::columns(scroll->viewport()->width() - 6).count;
    const QStringList first = cardLabels();
    EXPECT_GT(first.size(), columns) << "more than one row is in view";
    // The upper bound of eight rows is loose on purpose, since the number in view depends on the
    // window's height. It is still far below the 2000 listed, which is what the test is about.
    EXPECT_LT(first.size(), 8 * columns) << "only the rows in view have cards";
    EXPECT_TRUE(eventually([&] { return thumbsAsked() == first.size(); })) << "each card in view asks once";

    // At the end of the list the last cards are made, with their row's full height, and the first are gone.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QStringList last = cardLabels();
    EXPECT_TRUE(last.contains(QString("Sherd %1").arg(listedCount - 1))) << last.join(", ").toStdString();
    EXPECT_TRUE(last.contains("Sized"));
    EXPECT_FALSE(last.contains("Sherd 0"));
    EXPECT_LT(last.size(), 8 * columns);
    // The row with the size line is taller than the others. If rows were placed by one common
    // height, its card would be pressed below the height it asks for.
    for (QWidget* card : grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_GE(card->height(), card->sizeHint().height()) << "no card is squeezed into its row";
    // All children of the grid are counted here, hidden ones included, so cards that were scrolled
    // away must have been deleted and not just hidden.
    EXPECT_LE(grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), last.size());

    // Each card of the last rows asks for its picture once, apart from the sized one, which has no
    // address; that is the 1 taken off. With 20 cards first and 15 last, 34 requests are expected.
    EXPECT_TRUE(eventually([&] { return thumbsAsked() == first.size() + last.size() - 1; }));

    // Back at the top the first cards are there again, without asking again for their pictures.
    scroll->verticalScrollBar()->setValue(0);
    // Several turns are given, so that a wrongly repeated request would have the time to be sent
    // before the count is compared.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(cardLabels(), first);
    // The cards at the top were made anew, yet the count is unchanged, so their pictures come from
    // what was loaded or asked for before.
    EXPECT_EQ(thumbsAsked(), first.size() + last.size() - 1);
}

} // namespace
} // namespace tessarin

namespace tessarin {
namespace {

class ExportStateTest : public ModelTest {
protected:
    ExportModel& exporting() { return model->part<ExportModel>(); }
    // The grid is read in the background. Five is the number of objects the tests here add, so a
    // test that adds another number cannot use this wait.
    bool gridRead() {
        return eventually([&] { return model->part<SortModel>().grid().cards.size() == 5; });
    }
};

TEST_F(ExportStateTest, ANewModelStartsWithThePackageAndEveryCompanionChoiceOff) {
    makeModel();
    const ExportStepState& state = exporting().exportStep();
    EXPECT_EQ(state.exportTarget, ExportTarget::package);
    EXPECT_FALSE(state.exportEmbed);
    EXPECT_FALSE(state.exportScaleBar);
    EXPECT_EQ(state.exportLido, LidoFiles::jpeg);
    EXPECT_TRUE(state.exportLeftOut.empty());
    EXPECT_EQ(state.exportParts, (ExportParts{true, true, true, {}, {}}));
    EXPECT_FALSE(state.exportOutcome);
    EXPECT_FALSE(state.exportBusy);
}

TEST_F(ExportStateTest, ExportIdsFollowTheGridOrderAndTheScope) {
    addObjects(5);
    makeModel();
    ASSERT_TRUE(gridRead());
    std::vector<qint64> shown;
    for (const ObjectCard& card : model->part<SortModel>().grid().cards)
        shown.push_back(card.id);

    // With the scope on the selection and nothing selected, all cards are exported, so the choice
    // of scope alone cannot lead to an empty export.
    exporting().setExportScope(ExportScope::selection);
    EXPECT_EQ(exporting().exportIDs(), shown); // nothing selected: every card
    // The ids are given against the grid's order and with one that does not exist. The result
    // follows the grid, second card before fourth, and drops 999.
    model->part<SortModel>().setSelection({shown[3], shown[1], 999});
    EXPECT_EQ(exporting().exportIDs(), (std::vector<qint64>{shown[1], shown[3]}));
    exporting().setExportScope(ExportScope::all);
    EXPECT_EQ(exporting().exportIDs(), shown);
}

TEST_F(ExportStateTest, AnArchiveExportWithNothingToSendSaysWhy) {
    makeModel();
    exporting().setExportTarget(ExportTarget::archive);
    exporting().runArchiveExport();
    EXPECT_EQ(model->part<NoticeModel>().failure(), QString("Nothing to export"));

    addObjects(5);
    model->part<SortModel>().reload();
    ASSERT_TRUE(gridRead());
    // The library starts empty, so the five objects are expected to have the ids 1 to 5 and all of
    // them are held back. The words must then differ from those of the empty library above, since
    // here the user can do something about it.
    exporting().setExportLeftOut({1, 2, 3, 4, 5});
    exporting().runArchiveExport();
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              QString("Nothing to export: every object is held back by a check."));
}

} // namespace
} // namespace tessarin

namespace tessarin {
namespace {

TEST(ExportSealNote, SaysWhatWasSealed) {
    // Each row gives the sealed count, the unsealed count, the problem, whether the user is signed
    // in, and the note. A mixed run names both counts, and a run without a single seal gives the
    // problem or, lacking one, says that the archive was out of reach. Signed out, even a known
    // problem goes unmentioned, as no seal was promised. The leading space lets the note follow
    // another sentence.
    const std::vector<std::tuple<int, int, std::optional<QString>, bool, QString>> cases = {
        {3, 0, std::nullopt, true, " 3 sealed with Content Credentials."},
        {2, 1, std::nullopt, true, " 2 sealed, 1 went out unsealed."},
        {0, 2, QString("no key"), true, " None sealed: no key"},
        {0, 2, std::nullopt, true, " None sealed: the archive could not be reached."},
        {0, 0, QString("no key"), true, " Nothing was sealed: no key"},
        {0, 0, QString("no key"), false, ""},
        {0, 0, std::nullopt, true, ""},
    };
    for (const auto& [sealed, unsealed, problem, signedIn, note] : cases)
        EXPECT_EQ(ExportModel::sealNote(sealed, unsealed, problem, signedIn), note)
            << sealed << " " << unsealed;
}

TEST(ExportSealNote, NamesTheFilesThatWentOutUnsealedAndWhy) {
    const QString late = QStringLiteral("The seal took longer than 20 s, so the file went out as it was.");
    const QString changed =
        QStringLiteral("The file changed while it was being sealed, so it was left as it is.");
    const std::map<QString, SealOutcome> outcomes = {{"a.jpg", SealOutcome::unsealed(late)},
                                                     {"b.jpg", SealOutcome::sealedWith(true)},
                                                     {"c.tiff", SealOutcome::unsealed(changed)},
                                                     {"d.jpg", SealOutcome::unsealed(late)}};
    // Files that share a reason are listed together in front of it, so a.jpg and d.jpg come in one
    // group although c.tiff lies between them by name. The sealed b.jpg is left out, and with
    // sealed files alone the text is empty.
    EXPECT_EQ(ExportModel::unsealedNames(outcomes), " a.jpg, d.jpg: " + late + " c.tiff: " + changed);
    EXPECT_EQ(ExportModel::unsealedNames({{"b.jpg", SealOutcome::sealedWith(false)}}), "");
}

class ExportRunEndTest : public ModelTest {};

TEST_F(ExportRunEndTest, MarksCountsAndTheOutcomeLine) {
    makeModel();
    ExportModel& exporting = model->part<ExportModel>();
    ExportProgress report;
    report.finished = 7;
    // Progress can arrive late from a run that has ended, and taking it would put marks on the
    // next one.
    exporting.takeProgress(report); // no run under way: dropped
    EXPECT_TRUE(exporting.exportStep().exportDone.empty());

    exporting.setExportBusy(true);
    // The same report is used on with one field changed at a time. Object 7 is finished but
    // incomplete, so it is marked both done and partial. Object 8 still has the partial flag set,
    // but it failed, and a failure goes into the failed set alone.
    report.partial = true;
    exporting.takeProgress(report);
    report.finished = 8;
    report.ok = false;
    exporting.takeProgress(report);
    EXPECT_EQ(exporting.exportStep().exportDone, std::set<qint64>{7});
    EXPECT_EQ(exporting.exportStep().exportPartial, std::set<qint64>{7});
    EXPECT_EQ(exporting.exportStep().exportFailed, std::set<qint64>{8});

    QFile made(folder.filePath("Bowl.tif"));
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    QFile hidden(folder.filePath(".hidden"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    // The run began as Bowl.tif was written, by the file system's clock, which stamps what is written.
    const QDateTime started = QFileInfo(made).lastModified();
    // Five written, one failed and two incomplete: the outcome counts 1 + 2 = 3 as failed, and any
    // such count sends the line to the failures. The seal note follows the folder's full stop in
    // the outcome and is left out of the notice.
    exporting.endExport(ExportSummary(ExportTarget::imageTiff, 5, 1, folder.path(), 2),
                        " 3 sealed with Content Credentials.", started);
    EXPECT_EQ(model->part<NoticeModel>().failure(),
              QString("Exported 5 objects, 1 failed, 2 without all their angles or attachments"));
    const ExportOutcome outcome = *exporting.exportStep().exportOutcome;
    EXPECT_EQ(outcome.failed, 3);
    EXPECT_EQ(outcome.text, "Exported 5 objects, 1 failed, 2 without all their angles or attachments to " +
                                folder.path() + ". 3 sealed with Content Credentials.");
    EXPECT_NE(std::find(outcome.files.begin(), outcome.files.end(), folder.filePath("Bowl.tif")),
              outcome.files.end());
    // The hidden file was written after Bowl.tif, so by its time it belongs to the run; it must be
    // dropped for its name.
    for (const QString& file : outcome.files)
        EXPECT_FALSE(file.endsWith(".hidden"));
    EXPECT_FALSE(exporting.exportStep().exportBusy);
    // A start one minute later than the file leaves nothing to list, and a folder that does not
    // exist gives an empty list instead of an error.
    EXPECT_TRUE(ExportModel::madeDuringExport(folder.path(), started.addSecs(60)).empty());
    EXPECT_TRUE(ExportModel::madeDuringExport(folder.filePath("nowhere"), started).empty());

    exporting.endExport(ExportSummary(ExportTarget::csv, 1, 0, folder.path()), "", started);
    EXPECT_EQ(model->part<NoticeModel>().notice(), QString("Exported 1 object"));
    // An export that could not write at all has no summary, so the folder, the reason and the
    // number of objects are given directly, and all four count as failed.
    exporting.failExport("/x", "disk full", 4);
    EXPECT_EQ(exporting.exportStep().exportOutcome->text, "Nothing could be written to /x: disk full");
    EXPECT_EQ(exporting.exportStep().exportOutcome->failed, 4);
}

} // namespace
} // namespace tessarin

TEST(AccountInitials, TakeEachOfTheFirstTwoWordsFirstCharacterWhole) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"ada lovelace", "AL"},
        {"\xF0\x9F\x98\x80 Smile", "\xF0\x9F\x98\x80S"},
        {"E\xCC\x81mile Zola", "E\xCC\x81Z"},
        {"Ngaio", "N"},
    };
    for (const auto& c : cases) {
        tessarin::ArchiveAccount account;
        account.displayName = QString::fromUtf8(c.name);
        EXPECT_EQ(tessarin::AccountSection::initials(account), QString::fromUtf8(c.initials)) << c.name;
    }
}
