// The AI-admin server follows its setting, and each request is routed on the model's thread: the
// relay's greeting, the map look-up, the write tools and the read-only tools.
#include "EnvironmentStandIn.h"
#include "ModelFixture.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Places/Geocoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>

using namespace tessarin;

namespace {

// Gives each test a socket path in its own folder and a way to call the server from the thread
// that also has to answer. The server starts when a test makes a model and refreshes or enables AI
// admin, so a test waits for listening() before it asks anything.
class AIAdminLifecycleTest : public ModelTest {
protected:
    QString socket = folder.path() + "/ai.sock";
    test::EnvironmentStandIn socketStandIn{"TESSARIN_AI_ADMIN_SOCKET", socket.toUtf8()};

    // One request as the relay sends it, answered while this thread keeps the event loop turning.
    AIAdminChannel::Response ask(const QString& tool, std::map<QString, QString> args = {}) {
        // The call blocks until its answer comes, and the answer is made on this thread. Made
        // directly from here it would hold up the very loop it waits for, so it runs on a thread
        // of its own. The captured references stay valid because get() ends the call before this
        // method returns.
        auto answer = std::async(std::launch::async, [&] {
            return AIAdminChannel::call({tool, args}, socket, 10);
        });
        // A wait of zero seconds just looks whether the call has ended, so the loop is not held up
        // between looks.
        eventually([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        // An exception thrown by the call on the other thread comes out again here.
        return answer.get();
    }
};

// The assistant is told to start the relay beside the running app.
TEST(AIAdminRelayPlace, TheRelayIsBuiltBesideTheApp) {
    EXPECT_EQ(QFileInfo(TESSARIN_MCP_PROGRAM).absolutePath(), QFileInfo(TESSARIN_APP_PROGRAM).absolutePath());
    // Checked by its literal name as well, because the first check compares folders and would pass
    // for a relay called something else.
    EXPECT_TRUE(QFileInfo(QFileInfo(TESSARIN_APP_PROGRAM).absolutePath() + "/tessarin-mcp").isExecutable());
}

TEST_F(AIAdminLifecycleTest, TheServerRunsOnlyWhileTheSettingIsOn) {
    AIAdminModel& admin = makeModel().part<AIAdminModel>();
    // With the setting untouched, a refresh must leave the server off and make no socket file.
    admin.refreshAIAdmin();
    EXPECT_FALSE(admin.listening());
    EXPECT_FALSE(QFile::exists(socket));

    admin.setEnabled(true);
    // Switching on a second time must not disturb the server that the first call started.
    admin.setEnabled(true);
    ASSERT_TRUE(eventually([&] { return admin.listening(); }));
    EXPECT_EQ(defaults.value("aiAdminEnabled").toBool(), true);
    EXPECT_TRUE(ask("hello", {{"_client", "Claude"}}).ok);

    // Switching off takes effect before the call returns, which is why the next check does not
    // wait.
    admin.setEnabled(false);
    EXPECT_FALSE(admin.listening());
    // Called directly on this thread: with no server left there is no answer to make, so the loop
    // need not turn.
    EXPECT_THROW(AIAdminChannel::call({"hello", {}}, socket, 2), AIAdminChannel::ClientError);
}

// A model that does not run live starts no server, whatever the setting; one that does, follows it.
TEST_F(AIAdminLifecycleTest, TheServerRunsOnlyInAModelThatRunsLive) {
    defaults.setValue("aiAdminEnabled", true);
    AppModel& model = makeModel();
    AIAdminModel& admin = model.part<AIAdminModel>();
    // Has to come before the refresh, since the setting is already on and a live model would start
    // its server there.
    model.part<CaptureModel>().setLiveCapture(false);
    admin.refreshAIAdmin();
    // Switching on by hand is held to the same rule as the refresh.
    admin.setEnabled(true);
    EXPECT_FALSE(admin.listening());
    EXPECT_FALSE(QFile::exists(socket));

    model.part<CaptureModel>().setLiveCapture(true);
    admin.refreshAIAdmin();
    ASSERT_TRUE(eventually([&] { return admin.listening(); }));
    // Each change of live capture is followed by a refresh, and it is after the refresh that the
    // test expects the server to have followed.
    model.part<CaptureModel>().setLiveCapture(false);
    admin.refreshAIAdmin();
    EXPECT_FALSE(admin.listening());
    EXPECT_THROW(AIAdminChannel::call({"hello", {}}, socket, 2), AIAdminChannel::ClientError);
}

TEST_F(AIAdminLifecycleTest, RequestsAreRoutedAndEachNotesTheContact) {
    addObjects(2);
    defaults.setValue("aiAdminEnabled", true);
    AIAdminModel& admin = makeModel().part<AIAdminModel>();
    admin.refreshAIAdmin();
    ASSERT_TRUE(eventually([&] { return admin.listening(); }));

    EXPECT_EQ(ask("hello", {{"_client", "Claude"}}), AIAdminChannel::Response::success("{}"));
    EXPECT_EQ(admin.client(), "Claude");
    EXPECT_EQ(defaults.text("aiAdminClient"), "Claude");
    // Copied before the next request moves the time on. The optional holds a value because the
    // greeting above already counted as a contact.
    const QDateTime first = *admin.lastContact();
    // This request carries no _client, and the name given by the greeting must stay.
    EXPECT_TRUE(ask("library_health").ok);
    EXPECT_EQ(admin.client(), "Claude");
    // Not strictly later: two requests may fall within the same tick of the clock.
    EXPECT_GE(*admin.lastContact(), first);

    // Tool names are matched with their case, although "hello" is known.
    EXPECT_EQ(ask("HELLO").error, "HELLO is not one of AI admin's tools.");
    // Three blanks count as no query at all.
    EXPECT_EQ(ask("find_place", {{"query", "   "}}).error,
              "query is required: a place name, e.g. 'Sandby borg, Öland'.");
    EXPECT_TRUE(ask("update_metadata", {{"id", "1"}, {"fields", R"({"title":"Sword"})"}}).ok);
    EXPECT_EQ(admin.undoable(), 1);
    // The change is visible to the very next request, and "sword" finds "Sword" whatever the case.
    EXPECT_TRUE(ask("search_objects", {{"text", "sword"}}).result->contains(R"("title":"Sword")"));
}

TEST_F(AIAdminLifecycleTest, TheExtensionCountsAsInstalledFromTheAssistantsRecord) {
    AIAdminModel& admin = makeModel().part<AIAdminModel>();
    admin.refreshAIAdminClaude();
    EXPECT_FALSE(admin.inClaude());
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(AIAdminModel::claudeRecordPath()).path());
    QFile record(AIAdminModel::claudeRecordPath());
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    // The key "x" is arbitrary: what counts is the name inside the manifest.
    record.write(R"({"extensions":{"x":{"manifest":{"name":"tessarin-ai-admin"}}}})");
    // Closing writes out what is still buffered, so the refresh below reads the whole record.
    record.close();
    admin.refreshAIAdminClaude();
    EXPECT_EQ(admin.inClaude(), true);
    // The path comes from a static method and not from this test's folder, so a record left behind
    // could be found by another test.
    QFile::remove(AIAdminModel::claudeRecordPath());
}

// A place-name service on 127.0.0.1 that answers every search with the same body.
class PlaceService : public QTcpServer {
public:
    // Read when a request is answered, so a test can change the body and the status between two
    // searches.
    QByteArray body;
    QByteArray status = "200 OK";

    PlaceService() {
        // No port is given, so the system picks a free one and address() reports it.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* peer = nextPendingConnection())
                connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
                    peer->readAll();
                    // Content-Length counts bytes and not characters: the "Ö" of "Öland" is two
                    // bytes in UTF-8, and size() of a QByteArray counts both.
                    peer->write("HTTP/1.1 " + status +
                                "\r\nContent-Type: application/json\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // The socket closes after the pending bytes have been written, so the answer
                    // is not cut short.
                    peer->disconnectFromHost();
                });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

// AI admin listening, with the map's place searches going to the service.
class AIAdminPlaceSearchTest : public AIAdminLifecycleTest {
protected:
    void SetUp() override {
        AIAdminLifecycleTest::SetUp();
        // The service is a member, so it already listens and has its port before SetUp runs.
        defaults.setValue("map.geocoderAddress", service.address());
        defaults.setValue("aiAdminEnabled", true);
        AIAdminModel& admin = makeModel().part<AIAdminModel>();
        admin.refreshAIAdmin();
        ASSERT_TRUE(eventually([&] { return admin.listening(); }));
    }
    // Lives on the test's thread and answers while the event loop turns, which ask() sees to.
    PlaceService service;
};

TEST_F(AIAdminPlaceSearchTest, FindPlaceAsksTheMapsPlaceServiceAndAnswersFiveHits) {

    QByteArray places = "[";
    // Six hits, one more than the answer may hold. The coordinates have eight decimals to show the
    // rounding to six: 56.54123449 becomes 56.541234 and -16.64000051 becomes -16.640001.
    for (int i = 0; i < 6; ++i)
        places +=
            (i ? "," : "") + QByteArray(R"({"name":"Borg )") + QByteArray::number(i) +
            R"(","lat":"56.54123449","lon":"-16.64000051","address":{"village":"Sandby","county":"Öland","country":"Sweden"}})";
    // Takes the name from the second hit alone, which must then be called "Sandby borg", the query
    // without its outer blanks.
    places.replace(R"("name":"Borg 1",)", "");
    // Replaces the text in all six hits. Village and county are now equal, so the detail must read
    // "Öland, Sweden" and not name Öland twice.
    places.replace(R"("village":"Sandby","county":"Öland")", R"("village":"Öland","county":"Öland")");
    service.body = places + "]";
    const AIAdminChannel::Response found = ask("find_place", {{"query", " Sandby borg "}});
    ASSERT_TRUE(found.ok) << found.error.value_or("").toStdString();
    const QJsonArray hits = QJsonDocument::fromJson(found.result->toUtf8()).array();
    ASSERT_EQ(hits.size(), 5);
    EXPECT_EQ(hits[0].toObject(), (QJsonObject{{"name", "Borg 0"},
                                               {"detail", "Öland, Sweden"},
                                               {"latitude", 56.541234},
                                               {"longitude", -16.640001}}));
    EXPECT_EQ(hits[1].toObject()["name"], "Sandby borg") << "a hit without a name takes the query";
    // Compared as text too, because comparing objects says nothing about the order of the keys or
    // how "Ö" is written.
    EXPECT_TRUE(found.result->startsWith(R"([{"detail":"Öland, Sweden","latitude":56.541234,)"));

    const struct {
        QByteArray status;
        QByteArray body;
        QString error;
    } nothing[] = {{"200 OK", "[]", "Nothing found on the map for Atlantis."},
                   {"200 OK", "<html>", "Nothing found on the map for Atlantis."},
                   {"503 Service Unavailable", "[]", "Nothing found on the map for Atlantis."}};
    // An empty list, a body that is not JSON and an error status all end in the same message.
    for (const auto& each : nothing) {
        service.status = each.status;
        service.body = each.body;
        EXPECT_EQ(ask("find_place", {{"query", "Atlantis"}}).error, each.error) << each.status.constData();
    }
    // The setting still holds the old address, so the next search goes to a port where nothing
    // listens.
    service.close();
    EXPECT_EQ(ask("find_place", {{"query", "Atlantis"}}).error, "Nothing found on the map for Atlantis.")
        << "a place service that does not answer";
}

// The hits are written as the other answers are: a "/" in a name or detail stands behind a backslash.
TEST_F(AIAdminPlaceSearchTest, FindPlaceWritesASlashInAHitWithABackslashBeforeIt) {
    service.body =
        R"([{"name":"Biel/Bienne","lat":"47.1368","lon":"7.2468","address":{"city":"Biel/Bienne","state":"Bern/Berne","country":"Schweiz/Suisse/Svizzera/Svizra"}}])";
    const AIAdminChannel::Response found = ask("find_place", {{"query", "Biel"}});
    ASSERT_TRUE(found.ok) << found.error.value_or("").toStdString();
    // Compared as raw text, since parsing would hide whether the backslash was there.
    EXPECT_EQ(*found.result, R"([{"detail":"Biel\/Bienne, Bern\/Berne, Schweiz\/Suisse\/Svizzera\/Svizra",)"
                             R"("latitude":47.1368,"longitude":7.2468,"name":"Biel\/Bienne"}])");
    EXPECT_EQ(QJsonDocument::fromJson(found.result->toUtf8()).array()[0].toObject()["name"], "Biel/Bienne")
        << "a reader takes the escaped slash back";
}

TEST(AIAdminFindPlace, TheDetailNamesLocalityCountyRegionAndCountryOnceEachInThatOrder) {
    const struct {
        QByteArray address;
        QString detail;
    } cases[] = {
        {R"({"village":"Sandby","county":"Borgholms kommun","state":"Kalmar län","country":"Sweden"})",
         "Sandby, Borgholms kommun, Kalmar län, Sweden"},
        {R"({"town":"Borgholm","county":"Öland","country":"Sweden"})", "Borgholm, Öland, Sweden"},
        {R"({"city":"Kalmar","county":"Kalmar","state":"Kalmar län","country":"Sweden"})",
         "Kalmar, Kalmar län, Sweden"},
        {R"({"county":"Öland","country":"Sweden"})", "Öland, Sweden"},
        {R"({"country":"Sweden"})", "Sweden"},
        {R"({})", ""},
    };
    for (const auto& each : cases) {
        // Each address is wrapped in an otherwise complete hit and read without a server or a
        // model, so the detail is the one thing that varies.
        const std::vector<Geocoder::Place> places = Geocoder::readSearch(
            R"([{"name":"Here","lat":"56.5","lon":"16.6","address":)" + each.address + "}]");
        ASSERT_EQ(places.size(), 1u) << each.address.constData();
        const QJsonArray hits =
            QJsonDocument::fromJson(AIAdminModel::findPlaceHits(places, "here").toUtf8()).array();
        ASSERT_EQ(hits.size(), 1);
        // Whole parts are compared when repeats are dropped: with city and county both "Kalmar"
        // the name stands once, but "Kalmar län" stays. For the empty address, toString() gives ""
        // whether the key is empty or absent.
        EXPECT_EQ(hits[0].toObject()["detail"].toString(), each.detail) << each.address.constData();
    }
}

} // namespace
