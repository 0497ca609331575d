// Sharing the store map with the organisation: the passes, their messages and the sharing window.
#include "../TessarinCatalogTests/Archive/ArchiveStub.h"
#include "ModelFixture.h"
#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/PlaceSync/StoreMapMirror.h"
#include "TessarinCatalog/Places/PlaceImport.h"
#include "TessarinCatalog/Problems.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/PlaceSharingModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Places/PlaceSharingView.h"
#include "TessarinUI/Settings/CollectionManagementPane.h"
#include "TestPaths.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeZone>

namespace tessarin {
namespace {

using test::ArchiveStub;
using test::StubAnswer;
using test::StubRequest;

const QString placesPath = QStringLiteral("/api/desktop/places");
const QString pushPath = QStringLiteral("/api/desktop/places/push");

QJsonObject accountWith(bool organisation) {
    QJsonObject account{{"email", "ada@museum.example"},
                        {"role_label", "Curator"},
                        {"can_push", true},
                        {"storage", QJsonObject{{"used_bytes", 0}, {"cap_bytes", 1}, {"file_cap_bytes", 1}}}};
    if (organisation)
        account.insert("organisation", QJsonObject{{"id", "42"}, {"name", "Museum X"}});
    return account;
}

QByteArray mapAnswer(const QJsonArray& places, const QString& changedAt = "2026-03-04T09:15:00Z") {
    return QJsonDocument(QJsonObject{{"shared", true}, {"changed_at", changedAt}, {"places", places}})
        .toJson();
}

QJsonObject place(const QString& uid, const QString& name, int number, const QString& parent = {}) {
    QJsonObject object{{"uid", uid}, {"name", name}, {"number", number}};
    if (!parent.isEmpty())
        object.insert("parent_uid", parent);
    return object;
}

// A model signed in to a stub archive whose organisation shares its map; the map it hands down is
// `orgMap`, and every push is taken with the count of places sent.
class PlaceSharingTest : public ModelTest {
protected:
    ArchiveStub stub;
    std::shared_ptr<MemoryArchiveTokenStore> tokens = std::make_shared<MemoryArchiveTokenStore>();
    std::shared_ptr<QByteArray> orgMap = std::make_shared<QByteArray>(mapAnswer({}));
    std::shared_ptr<StubAnswer> pushAnswer = std::make_shared<StubAnswer>();

    void SetUp() override {
        stub.on("GET", "/api/desktop/vocabulary", StubAnswer{200, R"({"vocabularies":{}})"});
        stub.on("GET", "/api/desktop/me", StubAnswer::json(accountWith(true)));
        stub.on("GET", "/api/desktop/schema", StubAnswer{204, ""});
        stub.on("GET", placesPath, [map = orgMap](const StubRequest&) { return StubAnswer{200, *map}; });
        stub.on("POST", pushPath, [answer = pushAnswer](const StubRequest& request) {
            if (answer->status != 200)
                return *answer;
            return StubAnswer::json(
                {{"written", request.json().value("places").toArray().size()}, {"numbered", QJsonArray{}}});
        });
        makeModel();
        archive().setTokenStore(tokens);
        tokens->setToken(QStringLiteral("tok-places"));
    }

    ArchiveModel& archive() { return model->part<ArchiveModel>(); }
    PlaceSharingModel& sharing() { return model->part<PlaceSharingModel>(); }
    NoticeModel& notices() { return model->part<NoticeModel>(); }

    template <typename Action> bool run(Action action) {
        bool done = false;
        action([&done] { done = true; });
        return eventually([&done] { return done; });
    }

    bool signIn() {
        return run([this](auto done) { archive().refreshArchiveAccount(done); });
    }

    void addPlaces() {
        sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'room', 1, 'Room'), (2, 'shelf', 2, "
            "'Shelf')");
        sql("UPDATE places SET parent_id = 1 WHERE id = 2");
        model->part<PlacesModel>().reload();
    }

    // Lets the event loop run for a while, to see that nothing more happens.
    static void settle(qint64 ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::size_t pushes() const { return stub.requestsTo(pushPath).size(); }
    std::size_t fetches() const { return stub.requestsTo(placesPath).size(); }
};

TEST_F(PlaceSharingTest, SignedOutAPassAsksForTheSignInAndSendsNothing) {
    tokens->forget();
    ASSERT_TRUE(run([this](auto done) { sharing().syncPlaceMap(false, done); }));
    EXPECT_EQ(sharing().placeSharing().state, PlaceSharing::State::unknown);
    EXPECT_EQ(sharing().placeSharingWords(),
              "Sign in to the archive to share this map with your organisation.");
    EXPECT_EQ(fetches(), 0u);
    sharing().sendPlaceMap();
    EXPECT_EQ(notices().failure(), QString::fromUtf8(ArchiveError::notSignedIn().what()));
}

TEST_F(PlaceSharingTest, SigningOutEndsTheSharing) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(sharing().placeSharing().isOn());
    ASSERT_TRUE(run([this](auto done) { archive().signOutOfArchive(done); }));
    EXPECT_EQ(sharing().placeSharing().state, PlaceSharing::State::unknown);
}

TEST_F(PlaceSharingTest, APersonalAccountKeepsItsPlacesHere) {
    stub.on("GET", "/api/desktop/me", StubAnswer::json(accountWith(false)));
    addPlaces();
    ASSERT_TRUE(signIn());
    EXPECT_EQ(sharing().placeSharing().state, PlaceSharing::State::personal);
    EXPECT_EQ(sharing().placeSharingWords(), "A personal library: its places are on this computer alone.");
    EXPECT_EQ(pushes(), 0u);
    EXPECT_EQ(fetches(), 0u);
}

TEST_F(PlaceSharingTest, TheStatesOfAFetchFollowTheArchivesAnswer) {
    ASSERT_TRUE(signIn());
    stub.on("GET", placesPath, StubAnswer{403, "{}"});
    ASSERT_TRUE(run([this](auto done) { sharing().refreshPlaceMap(false, false, done); }));
    EXPECT_EQ(sharing().placeSharing().state, PlaceSharing::State::off);
    EXPECT_EQ(sharing().placeSharingWords(), "This organisation keeps its map on this computer alone.");
    // Off: automatic passes do not fetch again.
    const std::size_t before = fetches();
    ASSERT_TRUE(run([this](auto done) { sharing().syncPlaceMap(true, done); }));
    EXPECT_EQ(fetches(), before);

    Problems::shared().clear();
    stub.on("GET", placesPath, StubAnswer{404, "{}"});
    ASSERT_TRUE(run([this](auto done) { sharing().refreshPlaceMap(false, false, done); }));
    EXPECT_EQ(sharing().placeSharing().state, PlaceSharing::State::notYetAvailable);
    ASSERT_EQ(Problems::shared().all().size(), 1u);
    EXPECT_EQ(Problems::shared().all()[0].source, "archive");
    EXPECT_EQ(notices().failure(), std::nullopt);

    stub.on("GET", placesPath, StubAnswer{500, R"({"error":"down"})"});
    ASSERT_TRUE(run([this](auto done) { sharing().refreshPlaceMap(false, false, done); }));
    EXPECT_EQ(sharing().placeSharing().state, PlaceSharing::State::notYetAvailable);
    EXPECT_EQ(notices().failure(),
              "The organisation's map could not be fetched: The archive answered 500: down");
}

TEST_F(PlaceSharingTest, TheFirstPassSendsTheWholeMapAndTakesTheOrganisationsIn) {
    addPlaces();
    *orgMap = mapAnswer(
        {place("room", "Room", 1), place("shelf", "Shelf", 2, "room"), place("box", "Box 7", 3, "shelf")});
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(sharing().placeSharing().isOn());
    EXPECT_TRUE(sharing().isWatching());
    ASSERT_EQ(pushes(), 1u);
    // The first fetch took the organisation's box in before the map went up.
    EXPECT_EQ(stub.requestsTo(pushPath)[0].json().value("places").toArray().size(), 3);
    EXPECT_EQ(fetches(), 2u); // to learn the state, then to take the map in
    EXPECT_EQ(notices().notice(), "The organisation's map: 1 new.");
    const std::vector<Place> tree = model->part<PlacesModel>().places();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[2].pathText(), "Room › Shelf › Box 7");

    // Nothing changed here: the next pass sends nothing and says nothing.
    notices().setNotice(std::nullopt);
    ASSERT_TRUE(run([this](auto done) { sharing().syncPlaceMap(true, done); }));
    EXPECT_EQ(pushes(), 1u);
    EXPECT_EQ(notices().notice(), std::nullopt);
}

TEST_F(PlaceSharingTest, PlacesTheMapNoLongerHasAreTakenAwayUnlessTheyHoldObjects) {
    addPlaces();
    sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (3, 'box', 3, 'Box', 2)");
    const qint64 object = addObject("a.jpg");
    model->part<PlacesModel>().reload();
    model->part<PlacesModel>().moveObjects({object}, 2);
    *orgMap = mapAnswer({place("room", "Room", 1)});
    ASSERT_TRUE(signIn());
    EXPECT_EQ(
        notices().notice(),
        "The organisation's map: nothing to change, 2 only on this computer · 1 taken away here to match · "
        "1 kept, still holding objects: Shelf.");
    std::vector<QString> names;
    for (const Place& kept : model->part<PlacesModel>().places())
        names.push_back(kept.name);
    EXPECT_EQ(names, (std::vector<QString>{"Room", "Shelf"}));
}

// A box the organisation's map puts on another shelf carries its object there: the object's
// location values are written anew and the open views are told.
TEST_F(PlaceSharingTest, ABoxTheMapMovesTellsTheViewsOfTheObjectsInIt) {
    addPlaces();
    sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (3, 'box', 3, 'Box 7', 2), (4, "
        "'other', "
        "4, 'Other', 1)");
    const qint64 inBox = addObject("a.jpg");
    const qint64 elsewhere = addObject("b.jpg");
    model->part<PlacesModel>().reload();
    model->part<PlacesModel>().moveObjects({inBox}, 3);
    model->part<PlacesModel>().moveObjects({elsewhere}, 4);
    std::vector<qint64> told;
    QObject::connect(&model->part<CatalogChanges>(), &CatalogChanges::written, [&](const ChangeSet& changes) {
        if (changes.what & Change::record)
            told.insert(told.end(), changes.ids.begin(), changes.ids.end());
    });
    *orgMap = mapAnswer({place("room", "Room", 1), place("shelf", "Shelf 2", 2, "room"),
                         place("box", "Box 7", 3, "room"), place("other", "Other", 4, "room")});
    ASSERT_TRUE(signIn());
    EXPECT_EQ(told, (std::vector<qint64>{inBox}));
    EXPECT_EQ(metadataValues(catalog(), inBox).at("internal_location"), QString::fromUtf8("Room · Box 7"));
}

TEST_F(PlaceSharingTest, AMapThisLibraryRefusesChangesNothingAndSaysWhy) {
    addPlaces();
    *orgMap = mapAnswer({place("a", "A", 10, "b"), place("b", "B", 11, "a"), place("room", "Room", 1)});
    ASSERT_TRUE(signIn());
    EXPECT_EQ(notices().failure(), "The organisation's map was not taken down: a place in the map is inside "
                                   "itself. Nothing was changed.");
    EXPECT_EQ(model->part<PlacesModel>().places().size(), 2u);
}

TEST_F(PlaceSharingTest, ABurstOfEditsGoesUpOnceAfterTheLast) {
    addPlaces();
    ASSERT_TRUE(signIn());
    ASSERT_EQ(pushes(), 1u);
    sharing().setIntervals(PlaceSharingModel::placeMapEveryMs, 150);
    PlacesModel& places = model->part<PlacesModel>();
    places.renamePlace(1, QStringLiteral("Room A"));
    places.renamePlace(2, QStringLiteral("Shelf B"));
    places.addPlace(QStringLiteral("Box C"), 2);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(eventually([this] { return pushes() == 2u; }));
    EXPECT_GE(clock.elapsed(), 100);
    const QJsonArray sent = stub.requestsTo(pushPath)[1].json().value("places").toArray();
    EXPECT_EQ(sent.size(), 3);
    settle(400);
    EXPECT_EQ(pushes(), 2u);
}

TEST_F(PlaceSharingTest, PassesAskedForDuringAPassRunOnceMore) {
    addPlaces();
    ASSERT_TRUE(signIn());
    const std::size_t before = fetches();
    stub.on("GET", placesPath, [map = orgMap](const StubRequest&) { return StubAnswer{200, *map, 200}; });
    for (int i = 0; i < 5; ++i)
        sharing().syncPlaceMap(true);
    ASSERT_TRUE(eventually([&] { return fetches() == before + 2; }));
    settle(600);
    EXPECT_EQ(fetches(), before + 2);
}

TEST_F(PlaceSharingTest, TheWatchFetchesAgainOnlyWhileTheMapIsShared) {
    sharing().setIntervals(100, PlaceSharingModel::pushDelayMs);
    ASSERT_TRUE(signIn());
    const std::size_t before = fetches();
    ASSERT_TRUE(eventually([&] { return fetches() >= before + 2; }));

    stub.on("GET", placesPath, StubAnswer{200, R"({"shared":false,"places":[]})"});
    ASSERT_TRUE(eventually([this] { return sharing().placeSharing().state == PlaceSharing::State::off; }));
    settle(150);
    const std::size_t whenOff = fetches();
    settle(400);
    EXPECT_EQ(fetches(), whenOff);
}

TEST_F(PlaceSharingTest, TooManyRequestsHoldsQuietPassesBackSilently) {
    addPlaces();
    *pushAnswer = StubAnswer{429, R"({"error":"slow down"})"};
    ASSERT_TRUE(signIn());
    EXPECT_EQ(notices().failure(), std::nullopt);
    const std::size_t before = pushes() + fetches();
    ASSERT_TRUE(run([this](auto done) { sharing().syncPlaceMap(true, done); }));
    EXPECT_EQ(pushes() + fetches(), before);
    // The window's fetch is no pass and still fetches.
    ASSERT_TRUE(run([this](auto done) { sharing().refreshPlaceMap(false, false, done); }));
    EXPECT_EQ(fetches() + pushes(), before + 1);
}

TEST_F(PlaceSharingTest, ARefusedAutomaticPushShowsItsSentence) {
    addPlaces();
    *pushAnswer = StubAnswer{409, R"({"numbers":[2]})"};
    ASSERT_TRUE(signIn());
    EXPECT_EQ(notices().failure(),
              "The organisation's map already gives number 000002 to a different place. Nothing was sent.");
}

TEST_F(PlaceSharingTest, TheExplicitSendTellsHowManyWentUp) {
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(run([this](auto done) { sharing().sendPlaceMap(done); }));
    EXPECT_EQ(notices().notice(), "There are no places on this computer to send.");
    EXPECT_FALSE(sharing().placeMapSending());

    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'room', 1, 'Room')");
    model->part<PlacesModel>().reload();
    ASSERT_TRUE(run([this](auto done) { sharing().sendPlaceMap(done); }));
    EXPECT_EQ(notices().notice(), "1 place sent to the organisation's map.");
    EXPECT_FALSE(sharing().placeMapSending());
}

TEST(PlaceSharingWords, TheDateOfTheLastChangeReadsOnlyAsAnInternetDateAndTime) {
    EXPECT_TRUE(PlaceSharingModel::shortDate("2026-03-04T09:15:00Z"));
    EXPECT_TRUE(PlaceSharingModel::shortDate("2026-03-04T09:15:00.250+01:00"));
    for (const char* unread : {"2026-03-04", "yesterday", "2026-03-04T09:15Z", ""})
        EXPECT_EQ(PlaceSharingModel::shortDate(unread), std::nullopt) << unread;
    const QDateTime moment(QDate(2026, 3, 4), QTime(9, 15), QTimeZone::utc());
    EXPECT_EQ(PlaceSharingModel::shortDate("2026-03-04T09:15:00Z"),
              QLocale::system().toString(moment.toLocalTime(), QStringLiteral("d MMM HH:mm")));
}

TEST(PlaceSharingWords, ARefusedTakeInIsSaidInWords) {
    const std::vector<std::pair<PlaceImportError, const char*>> cases = {
        {PlaceImportError::numberInUse({4}),
         "this computer already gives number 000004 to a different place. "
         "Nothing was changed."},
        {PlaceImportError::numberInUse({4, 17}),
         "this computer already gives numbers 000004, 000017 to a different "
         "place. Nothing was changed."},
        {PlaceImportError::parentMissing({"p"}),
         "1 place names a parent that is not in the map or here. Nothing "
         "was changed."},
        {PlaceImportError::parentMissing({"p", "q"}), "2 places name parents that is not in the map or here. "
                                                      "Nothing was changed."},
        {PlaceImportError::cycle("a"), "a place in the map is inside itself. Nothing was changed."},
        {PlaceImportError::noName("a"), "a place in the map has no name. Nothing was changed."},
        {PlaceImportError::repeatedUID({"a", "b"}), "the map has 2 places twice. Nothing was changed."},
    };
    for (const auto& [error, words] : cases)
        EXPECT_EQ(PlaceSharingModel::words(error), QString::fromUtf8(words));
}

TEST_F(PlaceSharingTest, TheWindowShowsTheActionsOnlyWhileTheMapIsShared) {
    ViewEnv env;
    PlaceSharingView signedOut(*model, env, LightboxClose{});
    auto buttonTitles = [](QWidget& view) {
        QStringList titles;
        for (SheetButton* button : view.findChildren<SheetButton*>())
            if (!button->isHidden())
                titles << button->text();
        return titles;
    };
    EXPECT_EQ(buttonTitles(signedOut), QStringList{"Close"});
    EXPECT_TRUE(signedOut.findChild<QLabel*>("sharingExplanation")->isHidden());

    ASSERT_TRUE(signIn());
    sql("INSERT INTO places (id, uid, number, name) VALUES (1, 'room', 1, 'Room')");
    model->part<PlacesModel>().reload();
    PlaceSharingView view(*model, env, LightboxClose{});
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(buttonTitles(view), (QStringList{"Close", "Fetch the map", "Send this computer's map"}));
    EXPECT_TRUE(
        view.findChild<QLabel*>("sharingExplanation")->text().startsWith("1 place on this computer."));
    EXPECT_TRUE(
        view.findChild<QLabel*>("sharingWords")->text().startsWith("Shared with your organisation · "));

    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/place-sharing.png"));

    // A slow send shows its progress and holds the send button back.
    stub.on("POST", pushPath, StubAnswer{200, R"({"written":1,"numbered":[]})", 400});
    sharing().sendPlaceMap();
    ASSERT_TRUE(eventually([&] { return view.findChild<QProgressBar*>("sharingProgress")->isVisible(); }));
    for (SheetButton* button : view.findChildren<SheetButton*>())
        EXPECT_EQ(button->isEnabled(), button->text() != "Send this computer's map")
            << button->text().toStdString();
    ASSERT_TRUE(eventually([this] { return !sharing().placeMapSending(); }));
    EXPECT_EQ(notices().notice(), "1 place sent to the organisation's map.");
}

TEST_F(PlaceSharingTest, TheCollectionManagementPaneNamesTheSharingAndOpensTheWindow) {
    CollectionManagementSettings signedOut(*model, Theme::light());
    EXPECT_EQ(signedOut.findChild<QLabel*>("storeMapWords")->text(),
              "Sign in to the archive to share this map with your organisation.");
    EXPECT_TRUE(signedOut.findChild<QPushButton*>("whatIsShared")->isHidden());

    ASSERT_TRUE(signIn());
    CollectionManagementSettings pane(*model, Theme::light());
    auto* whatIsShared = pane.findChild<QPushButton*>("whatIsShared");
    ASSERT_NE(whatIsShared, nullptr);
    whatIsShared->click();
    EXPECT_TRUE(model->part<WindowState>().lightbox().has_value());
}

} // namespace
} // namespace tessarin

namespace tessarin {
namespace {

TEST_F(PlaceSharingTest, TheOrganisationsLevelsOfferWhereToChangeThem) {
    CollectionManagementSettings own(*model, Theme::light());
    EXPECT_FALSE(own.findChild<QPushButton*>("openInstitutionSchema")->isVisibleTo(&own));

    setOrganisationCollectionManagement(catalog(), std::nullopt, std::vector<QString>{"Room", "Shelf"});
    CollectionManagementSettings pane(*model, Theme::light());
    // The organisation's levels are read off the window's thread.
    ASSERT_TRUE(eventually(
        [&] { return pane.findChild<QPushButton*>("openInstitutionSchema")->isVisibleTo(&pane); }));
    auto* check = pane.findChild<QPushButton*>("checkSchemaUpdates");
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isEnabled());
    model->part<RecordThemes>().setSchemaChecking(true);
    ASSERT_TRUE(eventually([&] {
        auto* now = pane.findChild<QPushButton*>("checkSchemaUpdates");
        return now && !now->isEnabled();
    }));
    model->part<RecordThemes>().setSchemaChecking(false);
}

} // namespace
} // namespace tessarin
