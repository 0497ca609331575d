/*
 * Drives the find-spot sheet, the record section, the objects map and the bare map view against a
 * local HTTP stub, then checks what they show, store and request. The stub runs on the test's own
 * thread, so it answers while the event loop turns, which is why tests poll with eventually after
 * anything asynchronous. FindSpotTest points the tile and geocoder settings at its stub and
 * creates one object; ObjectsMapTest adds five more, and MapTileTest works on a map view without
 * sheet or record. Hooks set on the stub delay or refuse chosen requests, and its log of paths
 * shows what was asked.
 */
#include "InkCheck.h"
#include "ModelFixture.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Map/MapProjection.h"
#include "TessarinUI/Map/MapView.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/Places/ObjectsMapView.h"
#include "TessarinUI/RecordTab/FindSpotMap.h"
#include "TessarinUI/RecordTab/FindSpotSection.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Shared/FilterBar.h"
#include "TessarinUI/Shared/Thumbnail.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace tessarin;

namespace {

// A small HTTP service on 127.0.0.1 standing in for the tile server and the geocoder.
class StubService : public QTcpServer {
public:
    // Paths in order of arrival, without host or query. Requests that are held back or refused are
    // logged too, so a test can wait for a request to arrive before it decides what happens to it.
    std::vector<QString> asked;
    // Gives the body for a path that is neither a tile nor /reverse. While it is unset such a
    // request still gets status 200, with an empty body.
    std::function<QByteArray(const QUrl&)> search;
    // Whether a request waits for `release` instead of being answered (a tile slower than its time-out).
    std::function<bool(const QString& path)> holdBack;
    // Whether a request is answered with a server error.
    std::function<bool(const QString& path)> fail;

    // Port 0 lets the system pick a free port, which address() then reports. A fixed port lets a
    // stub appear at an address that a map is already asking.
    explicit StubService(quint16 port = 0) {
        listen(QHostAddress::LocalHost, port);
        // The loop drains the connections waiting, since several may be queued by the time the
        // slot runs. The socket is also the context of its own readyRead connection, so the lambda
        // cannot run after the socket is destroyed.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    // Counts exact matches of the whole path. An empty path gives 0, because logged paths begin
    // with a slash; the retry test relies on that before any tile has failed.
    qsizetype times(const QString& path) const { return std::count(asked.begin(), asked.end(), path); }
    // Answers the requests held back whose askers still wait.
    void release() {
        // The exchange empties held_ before the first reply goes out, so a second release does not
        // answer the same sockets again. A QPointer reads as null once its socket is destroyed,
        // and such an entry is skipped.
        for (const auto& [socket, url] : std::exchange(held_, {}))
            if (socket)
                reply(socket, url);
    }

private:
    std::vector<std::pair<QPointer<QTcpSocket>, QUrl>> held_;

    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        // The first line of an HTTP request is split at its spaces: "GET /tiles/6/34/19.png
        // HTTP/1.1" has the target at index 1. Putting the address in front makes it a full URL,
        // from which path and query can be read.
        const QUrl url(address() + QString::fromLatin1(request.split(' ').value(1)));
        asked.push_back(url.path());
        // Holding back is tested before failing, so a request that both hooks pick is held and
        // gets no error. The socket stays open and silent, which the asker sees as a slow service.
        if (holdBack && holdBack(url.path())) {
            held_.emplace_back(socket, url);
            return;
        }
        if (fail && fail(url.path())) {
            // The zero length tells the client that the answer is complete, so it sees a server
            // error at once and not a connection that broke off halfway.
            socket->write(
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        reply(socket, url);
    }

    void reply(QTcpSocket* socket, const QUrl& url) {
        QByteArray body;
        QByteArray type = "application/json";
        if (url.path().startsWith("/tiles/") || url.path().startsWith("/satellite/")) {
            const QImage tile = drawnTile(url.path(), url.path().startsWith("/satellite/"));
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            tile.save(&buffer, "PNG");
            type = "image/png";
        } else if (url.path().startsWith("/labels/")) {
            // Names over imagery: a transparent tile with one magenta line across it.
            QImage tile(256, 256, QImage::Format_ARGB32);
            tile.fill(Qt::transparent);
            // The painter is a temporary that ends with this statement, so the drawing is finished
            // before the tile is saved. The line covers rows 120 to 131 over the full width, so
            // neighbouring tiles join into one unbroken stripe.
            QPainter(&tile).fillRect(0, 120, 256, 12, QColor(255, 0, 255));
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            tile.save(&buffer, "PNG");
            type = "image/png";
        } else if (url.path() == "/reverse") {
            // The same place comes back whatever coordinates were asked for, so a test that sees
            // this name knows that a reverse request was answered, not that the point was right.
            body =
                R"({"name":"Sandby borg","address":{"village":"Sandby borg","country":"Sweden"},"lat":"56.54","lon":"16.64"})";
        } else if (search) {
            body = search(url);
        }
        // The length is counted in bytes of the encoded body, as HTTP requires; non-ASCII names
        // take more bytes than characters. disconnectFromHost then closes the socket after the
        // pending bytes are written.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    // Land and water laid out over the whole world, so that neighbouring tiles meet: a base map to
    // look at in the pictures the tests save.
    static QImage drawnTile(const QString& path, bool satellite) {
        // For "/tiles/6/34/19.png" the section from index 2 is "6/34/19.png"; chopping four
        // characters drops ".png", and the split leaves 6, 34 and 19 as zoom, column and row.
        const QStringList parts = path.section('/', 2).chopped(4).split('/');
        const int z = parts.value(0).toInt(), x = parts.value(1).toInt(), y = parts.value(2).toInt();
        // Width of the whole world in pixels at this zoom: it doubles with each level, so zoom 0
        // gives 256 and zoom 6 gives 16384.
        const double side = 256.0 * (1 << z);
        QImage tile(256, 256, QImage::Format_RGB32);
        for (int py = 0; py < 256; ++py)
            for (int px = 0; px < 256; ++px) {
                // Both values run from 0 to 360 across the whole world, not across one tile. The
                // last pixel of column 34 is world pixel 8959 and the first of column 35 is 8960,
                // so the pattern goes on over the edge, and a coast keeps its place when the zoom
                // changes.
                const double u = (x * 256.0 + px) / side * 360, v = (y * 256.0 + py) / side * 360;
                const double land = std::sin(u * 0.35) + std::cos(v * 0.5) +
                                    0.6 * std::sin((u + 2 * v) * 0.9) + 0.25 * std::sin(u * 3.1 - v * 2.3);
                const bool water = land < -0.35;
                const QColor colour = satellite ? (water ? QColor(31, 54, 72) : QColor(74, 92, 58))
                                                : (water ? QColor(170, 211, 223) : QColor(242, 239, 233));
                tile.setPixel(px, py, colour.rgb());
            }
        return tile;
    }
};

} // namespace

TEST(FindSpotMapTexts, ResultDetailsAndReverseNamesDropRepeats) {
    // The name and the town are both "Lund", so the detail line must drop the town and start with
    // the region. With the repeat kept, a result would read "Lund" twice.
    Geocoder::Place lund{QStringLiteral("Lund"),  55.7, 13.2, QStringLiteral("Lund"), QStringLiteral("Skåne"),
                         QStringLiteral("Sweden")};
    EXPECT_EQ(FindSpotMap::detail(lund), "Skåne, Sweden");
    EXPECT_EQ(FindSpotMap::nameOf(lund), "Lund");
    // With no name and no address parts both texts are absent, not empty strings, so a caller can
    // tell that there is nothing to show.
    Geocoder::Place bare{std::nullopt, 1, 2, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(FindSpotMap::detail(bare), std::nullopt);
    EXPECT_EQ(FindSpotMap::nameOf(bare), std::nullopt);
    // The service sends coordinates as JSON strings, so the reader has to convert them to numbers.
    // The second entry has a name but no position and could not carry a pin.
    const auto places = Geocoder::readSearch(
        R"([{"name":"Athens","lat":"37.9715","lon":"23.7257","address":{"city":"Athens","country":"Greece"}},
            {"name":"broken"}])");
    ASSERT_EQ(places.size(), 1u) << "a result without coordinates is left out";
    EXPECT_DOUBLE_EQ(places[0].latitude, 37.9715);
    EXPECT_EQ(places[0].country, "Greece");
}

TEST(FindSpotMapTexts, TypedPointsAndGridLabelsReadAsDegrees) {
    struct Typed {
        const char* text;
        std::optional<MapView::Coordinate> point;
    };
    // A comma separates the two numbers and is not a decimal comma: "56,14" is latitude 56,
    // longitude 14. Semicolon, space and enclosing brackets work too. 95 lies beyond 90 degrees of
    // latitude and 181 beyond 180 of longitude, so both are refused. "Route 66, 1" holds two
    // numbers but also a word, so it remains a text to search for.
    const Typed typed[] = {{"37.97, 23.72", MapView::Coordinate{37.97, 23.72}},
                           {"(37.97;23.72)", MapView::Coordinate{37.97, 23.72}},
                           {"-33.8568 151.2153", MapView::Coordinate{-33.8568, 151.2153}},
                           {"56,14", MapView::Coordinate{56, 14}},
                           {"95, 10", std::nullopt},
                           {"10, 181", std::nullopt},
                           {"Lund", std::nullopt},
                           {"Route 66, 1", std::nullopt}};
    for (const Typed& t : typed)
        EXPECT_EQ(FindSpotMap::typedCoordinates(QString::fromUtf8(t.text)), t.point) << t.text;

    struct Label {
        double degrees, step;
        bool latitude;
        const char* shown;
    };
    // The grid step sets the decimals: step 1 shows 56°, step 0.1 shows 56.2°. The sign becomes a
    // letter, so -14.5 of longitude reads 14.5° W. Zero has no letter, and -0.0000001 at step 0.1
    // rounds to 0.0° without a minus sign or a W.
    const Label labels[] = {
        {56, 1, true, "56° N"},       {-14.5, 0.5, false, "14.5° W"},   {0, 1, true, "0°"},
        {56.2, 0.1, true, "56.2° N"}, {-0.0000001, 0.1, false, "0.0°"}, {170, 5, false, "170° E"}};
    for (const Label& l : labels)
        EXPECT_EQ(MapView::degreeLabel(l.degrees, l.step, l.latitude), QString::fromUtf8(l.shown)) << l.shown;
}

class FindSpotTest : public ModelTest {
protected:
    // Id of the one object that SetUp creates; field() reads from this object.
    qint64 a = 0;
    StubService stub;
    // The stub is already listening here, so its port is known and can go into the settings. Tests
    // that need another address change the setting before they build the widget under test.
    void SetUp() override {
        a = addObject("sherd.jpg");
        defaults.setValue("map.tileAddress", stub.address() + "/tiles/{z}/{x}/{y}.png");
        defaults.setValue("map.geocoderAddress", stub.address());
        makeModel();
    }
    QString field(const QString& key) {
        const auto values = metadataValues(catalog(), a);
        return values.count(key) ? values.at(key) : QStringLiteral("<none>");
    }
};

TEST_F(FindSpotTest, AClickOnTheMapPlacesThePinNamesItAndSaveKeepsIt) {
    bool closed = false;
    FindSpotMap map(*model, a, std::nullopt, ViewEnv{}, LightboxClose{[&] { closed = true; }});
    EXPECT_FALSE(map.saveButton()->isEnabled()) << "no pin, nothing to save";
    EXPECT_NEAR(map.map()->centre().latitude, 56.2, 1e-9);
    // The point is worked out from the coordinate and turned back into one, so the pin also checks
    // that the two conversions undo each other. Calling clicked directly passes by the mouse
    // handling.
    const QPointF at = map.map()->pointOf({56.54, 16.64});
    map.map()->clicked(map.map()->coordinateAt(at));
    ASSERT_TRUE(map.pin());
    EXPECT_NEAR(map.pin()->latitude, 56.54, 1e-6);
    EXPECT_NEAR(map.pin()->longitude, 16.64, 1e-6);
    // The pin stands at once, but its name comes later from /reverse. Saving has to wait for it
    // here, otherwise find_place would not yet have the name that is checked below.
    ASSERT_TRUE(eventually([&] { return map.place().has_value(); })) << "the geocoder names the spot";
    EXPECT_EQ(map.place(), "Sandby borg");
    map.save();
    EXPECT_TRUE(closed);
    // Positions are stored with six decimals, while the notice shows five.
    EXPECT_EQ(field("find_lat"), "56.540000");
    EXPECT_EQ(field("find_lon"), "16.640000");
    EXPECT_EQ(field("find_place"), "Sandby borg");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Find spot kept: Sandby borg (56.54000, 16.64000).");

    // Opening the sheet on a stored spot without a name gives a sheet without a name; the earlier
    // answer for the same position is not carried over.
    FindSpotMap shown(*model, a, FindSpot::spot(56.54, 16.64, std::nullopt), ViewEnv{}, LightboxClose{});
    EXPECT_EQ(shown.place(), std::nullopt);
    shown.show();
    EXPECT_TRUE(eventually([&] {
        return std::any_of(stub.asked.begin(), stub.asked.end(),
                           [](const QString& path) { return path.startsWith("/tiles/"); });
    })) << "the tiles come from the configured address";
    EXPECT_FALSE(shown.map()->isOffline());
}

TEST_F(FindSpotTest, ASearchWithOneResultPlacesThePinAndNoneSaysSo) {
    stub.search = [](const QUrl& url) -> QByteArray {
        // The stub answers "Athens" only on an exact match, while the typed text has a space
        // before it and a tab after it. A result therefore shows that the text was trimmed before
        // it was sent.
        const QString q = QUrlQuery(url).queryItemValue("q");
        if (q == "Athens")
            return R"([{"name":"Athens","lat":"37.9715","lon":"23.7257","address":{"city":"Athens"}}])";
        return "[]";
    };
    FindSpotMap map(*model, a, std::nullopt, ViewEnv{}, LightboxClose{});
    map.query()->setText("   ");
    map.search();
    EXPECT_FALSE(map.searching()) << "blank text searches nothing";
    map.query()->setText(" Athens\t");
    map.search();
    EXPECT_TRUE(map.searching());
    ASSERT_TRUE(eventually([&] { return !map.searching(); }));
    // A single result is taken as the answer: it becomes the pin and gives the place name, and the
    // result list stays empty because there is nothing to choose between.
    ASSERT_TRUE(map.pin());
    EXPECT_NEAR(map.pin()->latitude, 37.9715, 1e-9);
    EXPECT_EQ(map.place(), "Athens");
    EXPECT_TRUE(map.results().empty());
    map.query()->setText("Atlantis");
    map.search();
    ASSERT_TRUE(eventually([&] { return !map.searching(); }));
    EXPECT_EQ(model->part<NoticeModel>().notice(), "No place called “Atlantis” was found.");
    EXPECT_EQ(map.searchNote(), "No place called “Atlantis” was found.")
        << "shown on the sheet, over the notice line";
}

TEST_F(FindSpotTest, TypedCoordinatesPlaceThePinAndAnUnreachableServiceSaysSoOnTheSheet) {
    FindSpotMap map(*model, a, std::nullopt, ViewEnv{}, LightboxClose{});
    map.query()->setText("56.54, 16.64");
    map.search();
    // Checked with no turn of the event loop since the search, so typed coordinates must place the
    // pin without a service. The name still needs /reverse, but /search must not be asked.
    ASSERT_TRUE(map.pin());
    EXPECT_NEAR(map.pin()->latitude, 56.54, 1e-9);
    EXPECT_NEAR(map.pin()->longitude, 16.64, 1e-9);
    ASSERT_TRUE(eventually([&] { return map.place().has_value(); })) << "the typed point is named too";
    EXPECT_EQ(map.place(), "Sandby borg");
    EXPECT_TRUE(std::none_of(stub.asked.begin(), stub.asked.end(),
                             [](const QString& path) { return path == "/search"; }));

    // A port nobody listens on: the service cannot be reached.
    QTcpServer closed;
    // Listening for a moment makes the system hand out a free port; once it is closed again, a
    // connection to that port is refused quickly and no time-out has to run down.
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    defaults.setValue("map.geocoderAddress", QStringLiteral("http://127.0.0.1:%1").arg(port));
    // A second sheet is built after the setting has changed, because it is this one that has to
    // meet the dead address. No pin may come of the failed search.
    FindSpotMap cut(*model, a, std::nullopt, ViewEnv{}, LightboxClose{});
    cut.query()->setText("Lund");
    cut.search();
    ASSERT_TRUE(eventually([&] { return !cut.searching(); }));
    EXPECT_EQ(model->part<NoticeModel>().notice(), "The place search could not be reached.");
    EXPECT_EQ(cut.searchNote(), "The place search could not be reached.");
    EXPECT_FALSE(cut.pin());
}

// The map closed while its search and its reverse geocoding are on their way: the search that
// finds nothing still says so, and the late place name goes nowhere.
TEST_F(FindSpotTest, AnswersThatArriveAfterTheMapClosedStillTellAFruitlessSearch) {
    stub.search = [](const QUrl&) -> QByteArray { return "[]"; };
    stub.holdBack = [](const QString& path) { return path == "/search" || path == "/reverse"; };
    auto map = std::make_unique<FindSpotMap>(*model, a, std::nullopt, ViewEnv{}, LightboxClose{});
    map->map()->clicked({56.54, 16.64});
    map->query()->setText("Atlantis");
    map->search();
    // Both requests must have reached the stub before the sheet goes. Otherwise the test could
    // close it before anything was sent, and no late answer would exist.
    ASSERT_TRUE(eventually([&] { return stub.times("/search") == 1 && stub.times("/reverse") == 1; }));
    // The sheet is destroyed with two answers outstanding. The notice belongs to the model, which
    // lives on, so the failed search can still be reported there, whereas the place name has no
    // sheet left to go to.
    map.reset();
    stub.release();
    ASSERT_TRUE(eventually([&] { return model->part<NoticeModel>().notice().has_value(); }));
    EXPECT_EQ(model->part<NoticeModel>().notice(), "No place called “Atlantis” was found.");
}

TEST_F(FindSpotTest, TheSectionRemovesThePinWithUndoAndKeepsThePublicChoice) {
    setMetadata(catalog(), a, "context", "Pit 3");
    setFindSpot(*model, a, FindSpot::spot(37.9715, 23.7257, QStringLiteral("Athens")));
    // Placing the find adds the place name to the context text after "; ". Removal has to take off
    // just that part, leaving "Pit 3", and undo has to bring it back along with the coordinates.
    EXPECT_EQ(field("context"), "Pit 3; Athens");
    FindSpotSection section(*model, a, ViewEnv{});
    EXPECT_EQ(section.shownLines(), (QStringList{"Athens", "37.97150, 23.72570"}));
    EXPECT_EQ(section.mapButton()->text(), "Move Pin");
    EXPECT_FALSE(section.mapButton()->isProminent());
    section.publicBox()->click();
    EXPECT_EQ(field("find_public"), "1");
    section.removeButton()->click();
    EXPECT_EQ(field("find_lat"), "<none>");
    EXPECT_EQ(field("context"), "Pit 3");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Find spot removed.");
    EXPECT_EQ(field("find_public"), "1") << "the public choice stays";
    // No event loop turns in this test, so the section is told to read the record again before its
    // new state is checked. Without a pin it offers placing one as the prominent action and has no
    // public box, which is why publicBox() can be null.
    section.refresh();
    EXPECT_EQ(section.mapButton()->text(), "Place on Map");
    EXPECT_TRUE(section.mapButton()->isProminent());
    EXPECT_EQ(section.publicBox(), nullptr);
    model->part<UndoModel>().undo();
    EXPECT_EQ(field("find_lat"), "37.971500");
    EXPECT_EQ(field("find_place"), "Athens");
    EXPECT_EQ(field("context"), "Pit 3; Athens");
}

TEST_F(FindSpotTest, TheNoticeTheContextAndTheRecordReadTheSameDigits) {
    // Five decimals of 56.1785654 round up; of the kept 56.178565 they round down.
    setFindSpot(*model, a, FindSpot::spot(56.1785654, 14.4383127, QStringLiteral("Åhus")));
    // The expected texts are built from the spot as read back from the catalog, not from the one
    // passed in. That is the point of the test: the digits shown must come from the rounded value
    // that was stored.
    const auto kept = findSpot(catalog(), a);
    ASSERT_TRUE(kept);
    EXPECT_EQ(field("find_lat"), "56.178565");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Find spot kept: " + kept->words() + ".");
    FindSpotSection section(*model, a, ViewEnv{});
    EXPECT_TRUE(section.shownLines().contains(kept->coordinates()));
}

TEST_F(FindSpotTest, WithoutATileServiceTheMapDrawsItsGridAndSaysItIsOffline) {
    defaults.setValue("map.tileAddress", "");
    FindSpotMap map(*model, a, FindSpot::spot(56.5412, 16.6403, QStringLiteral("Sandby borg")), ViewEnv{},
                    LightboxClose{});
    map.resize(1100, 800);
    map.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(map.map()->isOffline());
    // A sheet opened with a pin can be saved straight away, unlike one opened without; having no
    // tiles does not stand in the way.
    EXPECT_TRUE(map.saveButton()->isEnabled());
    ASSERT_TRUE(map.grab().save(test::outputDir("screens") + "/find-spot-map.png"));
}

TEST_F(FindSpotTest, TheObjectsMapShowsOnePinPerPlaceAndTheCardOfThePickedOne) {
    const qint64 b = addObject("coin.jpg");
    const qint64 c = addObject("bead.jpg");
    // The first two objects share their coordinates and one has no name, so they must merge into
    // one place that takes the name it can find. The third lies elsewhere, which gives 3 objects
    // at 2 places.
    setFindSpot(catalog(), a, FindSpot::spot(56.54, 16.64, QStringLiteral("Sandby borg")));
    setFindSpot(catalog(), b, FindSpot::spot(56.54, 16.64, std::nullopt));
    setFindSpot(catalog(), c, FindSpot::spot(57.64, 18.29, QStringLiteral("Visby")));
    tessarin::setMetadata(catalog(), {{a, "period_from", "-1200"},
                                      {a, "period_to", "-300"},
                                      {c, "period_from", "1150"},
                                      {c, "period_to", "1300"}});
    model->part<MapState>().openMap(std::nullopt);
    ObjectsMapView view(*model, ViewEnv{});
    view.resize(1100, 760);
    view.show();
    // The places are read asynchronously. Until the first read arrives places() is empty as an
    // optional and the view shows that it is reading; a finished read that found nothing is an
    // empty list instead.
    EXPECT_TRUE(view.showsReading());
    ASSERT_TRUE(eventually([&] { return view.places().has_value(); }));
    EXPECT_FALSE(view.showsReading());
    EXPECT_EQ(view.summary(), "3 objects at 2 places");
    EXPECT_EQ(view.emptyNote(), "");
    view.choose(view.places()->front().id());
    // The place's objects are read off the window's thread.
    EXPECT_TRUE(eventually([&] { return view.cardLines().size() == 4; }));
    EXPECT_EQ(view.cardLines(),
              (QStringList{"Sandby borg", "56.54000, 16.64000 · 2 objects", "coin", "sherd"}))
        << "the objects newest first, named without their extension";
    // These objects have no pictures made: each row's square shows the picture symbol, not a blank.
    int squares = 0;
    for (Thumbnail* square : view.findChildren<Thumbnail*>()) {
        // The view may hold other thumbnails; the rows of the card are picked out by being visible
        // and 56 wide.
        if (!square->isVisibleTo(&view) || square->width() != 56)
            continue;
        ++squares;
        EXPECT_GT(test::inkedPixels(*square), 10);
    }
    EXPECT_GE(squares, 2);
    // Every tile in view has come from the stub service.
    ASSERT_TRUE(eventually([&] {
        // The grab paints the map anew on each try. A sampled point that still has the theme's
        // sunken colour is bare ground, so the wait goes on until tiles cover the corners and the
        // middle.
        const QImage shown = view.map()->grab().toImage();
        const QColor empty = Theme::light().sunken;
        for (const QPoint at :
             {QPoint(5, 5), QPoint(shown.width() - 5, 5), QPoint(5, shown.height() - 5),
              QPoint(shown.width() - 5, shown.height() - 5), QPoint(shown.width() / 2, shown.height() / 2)})
            if (shown.pixelColor(at) == empty)
                return false;
        return true;
    }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/objects-map.png"));

    sql("INSERT INTO folders (id, name) VALUES (9, 'Coins')");
    model->part<MapState>().setMapFolder(MapState::Folder{9, "Coins"});
    // The folder has just been created without members, so the read must end in an empty list. The
    // first half of the condition guards against looking into the optional while it has no value.
    ASSERT_TRUE(eventually([&] { return view.places() && view.places()->empty(); }));
    EXPECT_FALSE(view.showsReading());
    EXPECT_EQ(view.summary(), "Coins · 0 objects at 0 places");
    EXPECT_EQ(view.emptyNote(),
              "No object in “Coins” has a find spot yet. Place one in Edit › Record › Place on Map.");
}

TEST_F(FindSpotTest, TheKeyAndTheNoteKeepTheirPlacesAsTheMapResizesAndTitlesTakeTwoLines) {
    setFindSpot(catalog(), a,
                FindSpot::spot(56.54, 16.64,
                               QStringLiteral("The southern rampart of the ring fort at Sandby borg on the "
                                              "east coast of Öland, trench four, lower layer")));
    model->part<MapState>().openMap(std::nullopt);
    ObjectsMapView view(*model, ViewEnv{});
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(eventually([&] { return view.places().has_value(); }));
    const auto keyStands = [&] {
        const QRect key = view.keyGeometry();
        // QRect::bottom() is one less than top plus height, hence the 1 added. On a map 600 high
        // the key's bottom() reads 561, which puts its lower edge at 562, 38 above the map's edge.
        return !key.isEmpty() && key.left() == 16 && key.bottom() + 1 == view.map()->height() - 38;
    };
    EXPECT_TRUE(keyStands());
    view.resize(1300, 900);
    QCoreApplication::processEvents();
    EXPECT_TRUE(keyStands()) << "38 points above the map's bottom edge after the window grew";
    view.choose(view.places()->front().id());
    const QString title = view.cardLines().value(0);
    // One line break means two lines of title, and the ellipsis shows that the rest was cut off
    // and not pushed into a third line.
    EXPECT_EQ(title.count('\n'), 1) << title.toStdString();
    EXPECT_TRUE(title.endsWith(QChar(0x2026))) << title.toStdString();

    sql("INSERT INTO folders (id, name) VALUES (9, 'Coins')");
    model->part<MapState>().setMapFolder(MapState::Folder{9, "Coins"});
    ASSERT_TRUE(eventually([&] { return view.places() && view.places()->empty(); }));
    for (const QSize size : {QSize(1300, 900), QSize(800, 560)}) {
        view.resize(size);
        QCoreApplication::processEvents();
        const QRect note = view.noteGeometry();
        ASSERT_FALSE(note.isEmpty());
        // The note has to be centred anew after each resize. One point of slack covers the
        // rounding of whole-number rectangles and halves.
        EXPECT_NEAR(note.center().x(), view.map()->width() / 2, 1);
        EXPECT_NEAR(note.center().y(), view.map()->height() / 2, 1);
    }
}

TEST(EpochKey, ErasOnceInOrderThenUndated) {
    // The first place brings iron before any stone, yet stone must come out first, so the order is
    // that of the eras and not of the input. Iron occurs twice and is listed once. The place
    // without an era adds "Undated" at the end, and no places give no entries.
    const auto entries =
        ObjectsMapView::keyEntries({FindPlace{1, 2, std::nullopt, {1}, {Epoch::iron}},
                                    FindPlace{3, 4, std::nullopt, {2}, {Epoch::stone, Epoch::iron}},
                                    FindPlace{5, 6, std::nullopt, {3}, {}}});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, name(Epoch::stone));
    EXPECT_EQ(entries[1].first, name(Epoch::iron));
    EXPECT_EQ(entries[2].first, "Undated");
    EXPECT_EQ(entries[2].second, QColor(Qt::white));
    EXPECT_TRUE(ObjectsMapView::keyEntries({}).empty());
}

namespace {

// Where a gathering's disc is drawn on the map.
QPointF discPoint(const MapView& map, const PlaceGathering::Gathering& gathering) {
    // Gatherings are positioned in world pixels at the map's current zoom. Taking off the map's
    // centre and adding half its size gives widget coordinates: on a map 400 wide, a disc 50 right
    // of the centre is at x = 250. A gathering read before a zoom must not be used after it, since
    // world pixels differ between zooms.
    const QPointF centre = MapProjection::world(map.centre().latitude, map.centre().longitude, map.zoom());
    return gathering.at - centre + QPointF(map.width() / 2.0, map.height() / 2.0);
}

void clickAt(QWidget& widget, QPointF at) {
    // Press and release fall on the same point, so the map sees a click and not a drag. The
    // release lists no buttons as held, as Qt does after the last one goes up. sendEvent delivers
    // at once, so the effect can be checked right after the call.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

// Whether the corners and the middle of the map show tiles rather than the empty ground.
bool tilesShown(MapView& map) {
    // Samples a point five pixels in from each corner and fails on the sunken ground colour. Any
    // other colour counts as a tile, so it works for map and satellite tiles alike but does not
    // tell which of them is shown.
    const QImage shown = map.grab().toImage();
    for (const QPoint at : {QPoint(5, 5), QPoint(shown.width() - 5, 5), QPoint(5, shown.height() - 5),
                            QPoint(shown.width() - 5, shown.height() - 5)})
        if (shown.pixelColor(at) == Theme::light().sunken)
            return false;
    return true;
}

// Lets the event loop run for a fixed time. It is meant for checks that something does not happen,
// where there is no condition to wait for; short slices keep the overrun small.
void settle(qint64 ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Returns a pointer into the given vector, so the caller must keep that vector alive while using
// it. Lone places are passed over, the first of several equally large gatherings wins, and null
// means that nothing has gathered.
const PlaceGathering::Gathering* largest(const std::vector<PlaceGathering::Gathering>& gatherings) {
    const PlaceGathering::Gathering* found = nullptr;
    for (const auto& gathering : gatherings)
        if (gathering.members.size() > 1 && (!found || gathering.members.size() > found->members.size()))
            found = &gathering;
    return found;
}

} // namespace

// Builds on the single object of FindSpotTest, so the tests here start with one object and call
// placeFive when they need the whole set.
class ObjectsMapTest : public FindSpotTest {
protected:
    // Three places a few hundred metres apart on Öland, one on Gotland and one in Lund.
    void placeFive() {
        // Six objects at five places: this coin shares its position with the object from SetUp.
        // The brooch gets no period further down, so its place is undated.
        const qint64 b = addObject("coin.jpg");
        const qint64 c = addObject("bead.jpg");
        const qint64 d = addObject("brooch.jpg");
        const qint64 e = addObject("key.jpg");
        const qint64 f = addObject("comb.jpg");
        setFindSpot(catalog(), a, FindSpot::spot(56.5400, 16.6400, QStringLiteral("Sandby borg")));
        setFindSpot(catalog(), b, FindSpot::spot(56.5400, 16.6400, std::nullopt));
        setFindSpot(catalog(), c, FindSpot::spot(56.5430, 16.6480, QStringLiteral("Sandby field")));
        setFindSpot(catalog(), d, FindSpot::spot(56.5370, 16.6350, QStringLiteral("Sandby shore")));
        setFindSpot(catalog(), e, FindSpot::spot(57.6400, 18.2900, QStringLiteral("Visby")));
        setFindSpot(catalog(), f, FindSpot::spot(55.7050, 13.1910, QStringLiteral("Lund")));
        tessarin::setMetadata(catalog(), {{a, "period_from", "-1200"},
                                          {a, "period_to", "-300"},
                                          {c, "period_from", "400"},
                                          {c, "period_to", "550"},
                                          {e, "period_from", "1150"},
                                          {e, "period_to", "1300"},
                                          {f, "period_from", "1020"},
                                          {f, "period_to", "1100"}});
        model->part<MapState>().openMap(std::nullopt);
    }
};

TEST_F(ObjectsMapTest, ClosePlacesGatherIntoADiscThatZoomsInUntilTheyPartAndChoosesNothing) {
    placeFive();
    ObjectsMapView view(*model, ViewEnv{});
    view.resize(1100, 760);
    view.show();
    ASSERT_TRUE(eventually([&] { return view.places().has_value(); }));
    MapView& map = *view.map();
    // The fitted map shows all five places, the three on Öland as one disc of four objects.
    for (const MapView::Mark& mark : map.marks()) {
        const QPointF at = map.pointOf(mark.at);
        EXPECT_TRUE(QRectF(map.rect()).contains(at)) << mark.id.toStdString();
    }
    const auto before = map.gatherings();
    // Three gatherings stand for the Öland disc, Visby and Lund. The disc counts 3 members because
    // members are places, but 4 objects because two of them share one position.
    ASSERT_EQ(before.size(), 3u);
    const PlaceGathering::Gathering* disc = largest(before);
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->members.size(), 3u);
    EXPECT_EQ(disc->objects, 4);
    ASSERT_TRUE(eventually([&] { return tilesShown(map); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/objects-map-clusters.png"));

    // A place is chosen beforehand so that the click on the disc has a choice to clear; without it
    // the check below would pass even if the click did nothing.
    view.choose(map.marks().back().id);
    ASSERT_TRUE(view.chosen());
    const double zoomBefore = map.zoom();
    clickAt(map, discPoint(map, *disc));
    EXPECT_FALSE(view.chosen()) << "a disc never becomes the chosen place, and clears the one chosen";
    ASSERT_TRUE(eventually([&] { return !map.isMoving(); }));
    // Each zoom level doubles the scale, so more than two levels means the disc opened to over
    // four times its former size, not by one small step.
    EXPECT_GT(map.zoom(), zoomBefore + 2);
    const auto after = map.gatherings();
    size_t alone = 0;
    // Visby and Lund may well be gatherings of their own after the zoom, but they lie far off the
    // map. Counting single places within the map's rectangle leaves the three that came out of the
    // disc.
    for (const auto& gathering : after)
        if (gathering.members.size() == 1 && QRectF(map.rect()).contains(discPoint(map, gathering)))
            ++alone;
    EXPECT_EQ(alone, 3u) << "the three places of the disc stand apart, in view";
    ASSERT_TRUE(eventually([&] { return tilesShown(map); }));
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/objects-map-opened.png"));
}

TEST_F(ObjectsMapTest, AReReadOfTheSamePlacesLeavesTheMapWhereTheUserMovedIt) {
    placeFive();
    ObjectsMapView view(*model, ViewEnv{});
    view.resize(1100, 760);
    view.show();
    ASSERT_TRUE(eventually([&] { return view.places().has_value(); }));
    // Moves the map far from the finds, which lie between latitudes 55 and 58, so that a renewed
    // fit would show clearly in the centre.
    view.map()->showRegion({40.0, 10.0}, 3);
    SortModel& sort = model->part<SortModel>();
    CardQuery query = sort.grid().query;
    // Picks an order that differs from the current one, whatever that is, so the query really
    // changes and causes a new read of the same places.
    query.order = query.order == CardQuery::Order::name ? CardQuery::Order::oldest : CardQuery::Order::name;
    sort.setQuery(query);
    ASSERT_TRUE(eventually([&] { return view.places() && *view.places() != std::vector<FindPlace>{}; }));
    // The condition above can already hold with the places from the first read. This pause lets
    // the second read come in, and gives an unwanted fit the time to happen before the centre is
    // checked.
    settle(200);
    EXPECT_NEAR(view.map()->centre().latitude, 40.0, 1e-9) << "the same places are not fitted again";

    // One place alone is shown in a square of 20 km.
    sql("INSERT INTO folders (id, name) VALUES (9, 'Lund finds')");
    sql("INSERT INTO folder_members (folder_id, object_id) SELECT 9, id FROM objects WHERE filename = "
        "'comb.jpg'");
    model->part<MapState>().setMapFolder(MapState::Folder{9, "Lund finds"});
    ASSERT_TRUE(eventually([&] { return view.places() && view.places()->size() == 1; }));
    // Measured from top to bottom because a degree of latitude is about 111320 m everywhere, while
    // a degree of longitude shrinks towards the poles. The 20 km should span about 0.18 degrees,
    // and 200 m of slack allows one per cent.
    const auto top = view.map()->coordinateAt({0, 0});
    const auto bottom = view.map()->coordinateAt({0, double(view.map()->height())});
    EXPECT_NEAR((top.latitude - bottom.latitude) * 111320, 20000, 200);
    EXPECT_NEAR(view.map()->centre().latitude, 55.705, 1e-6);
}

TEST_F(ObjectsMapTest, TheFilterToggleOpensTheSortFiltersOverTheMap) {
    placeFive();
    ObjectsMapView view(*model, ViewEnv{});
    view.resize(1100, 760);
    view.show();
    SortModel& sort = model->part<SortModel>();
    EXPECT_FALSE(view.filterBar()->isVisible());
    EXPECT_EQ(Tooltip::textOf(view.filterToggle()), "Filter by stars, colour label, colour and flag");
    view.filterToggle()->click();
    EXPECT_TRUE(sort.grid().filtersOpen);
    // The model's flag changes with the click, but the bar follows later, so its visibility has to
    // be waited for.
    ASSERT_TRUE(eventually([&] { return view.filterBar()->isVisible(); }));
    EXPECT_TRUE(view.filterToggle()->isOn());
    CardQuery query = sort.grid().query;
    query.minRating = 3;
    sort.setQuery(query);
    ASSERT_TRUE(eventually([&] { return view.places() && view.places()->empty(); }));
    // Three states share this toggle. While the bar is open the text offers to hide it, even with
    // a filter active, and the filled symbol tells that one is. Once the bar is closed with the
    // filter still on, the text says so, as otherwise the map would look empty for no reason.
    EXPECT_EQ(Tooltip::textOf(view.filterToggle()), "Hide the filters") << "even with filters on";
    EXPECT_EQ(view.filterToggle()->symbol(), "line.3.horizontal.decrease.circle.fill");
    EXPECT_EQ(view.emptyNote(), "No placed object passes the filters.");
    ASSERT_TRUE(eventually([&] { return tilesShown(*view.map()); })) << "the map's tiles did not come";
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/objects-map-filters.png"));
    view.filterToggle()->click();
    ASSERT_TRUE(eventually([&] { return !view.filterBar()->isVisible(); }));
    EXPECT_EQ(Tooltip::textOf(view.filterToggle()), "Filters are on — show them");
}

TEST_F(ObjectsMapTest, TheSatelliteChoiceSwapsTheTilesKeepsPinsAndRegionAndIsRemembered) {
    {
        // This view is built while no satellite address is set and is gone before one is, so the
        // next view is the first to have the switch.
        ObjectsMapView plain(*model, ViewEnv{});
        EXPECT_EQ(plain.satelliteSwitch(), nullptr) << "no satellite imagery set up, no switch";
    }
    defaults.setValue("map.satelliteAddress", stub.address() + "/satellite/{z}/{x}/{y}.png");
    const QString labels = stub.address() + "/labels/{z}/{x}/{y}.png";
    defaults.setValue("map.satelliteLabelsAddress", labels);
    placeFive();
    auto view = std::make_unique<ObjectsMapView>(*model, ViewEnv{});
    view->resize(1100, 760);
    view->show();
    ASSERT_TRUE(eventually([&] { return view->places().has_value(); }));
    ASSERT_NE(view->satelliteSwitch(), nullptr);
    EXPECT_EQ(view->satelliteSwitch()->selection(), 0);
    // Compared exactly further down, with no tolerance: changing the imagery must neither fit the
    // map again nor move it by a rounding error.
    const auto centre = view->map()->centre();
    const double zoom = view->map()->zoom();
    const size_t marks = view->map()->marks().size();
    view->satelliteSwitch()->chosen(1);
    EXPECT_EQ(view->satelliteSwitch()->selection(), 1);
    EXPECT_EQ(view->map()->centre(), centre);
    EXPECT_EQ(view->map()->zoom(), zoom);
    EXPECT_EQ(view->map()->marks().size(), marks);
    ASSERT_TRUE(eventually([&] {
        return std::any_of(stub.asked.begin(), stub.asked.end(),
                           [](const QString& path) { return path.startsWith("/satellite/"); });
    }));
    ASSERT_TRUE(eventually([&] { return tilesShown(*view->map()); }));
    // Satellite is the hybrid map: the place names are drawn over the imagery.
    EXPECT_EQ(view->map()->overlayAddress(), labels);
    const auto magentaShown = [&] {
        const QImage shown = view->map()->grab().toImage();
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 16)
                if (shown.pixelColor(x, y) == QColor(255, 0, 255))
                    return true;
        return false;
    };
    ASSERT_TRUE(eventually(magentaShown));
    ASSERT_TRUE(view->grab().save(test::outputDir("screens") + "/objects-map-satellite.png"));
    view->satelliteSwitch()->chosen(0);
    EXPECT_TRUE(view->map()->overlayAddress().isEmpty());
    // Satellite is chosen again after the return to Map, so that it is the last choice when the
    // view goes. The next view must open with it.
    view->satelliteSwitch()->chosen(1);
    view.reset();
    ObjectsMapView again(*model, ViewEnv{});
    EXPECT_EQ(again.satelliteSwitch()->selection(), 1) << "kept in the user defaults";
    EXPECT_EQ(again.map()->overlayAddress(), labels) << "opened on Satellite, with the names";
    EXPECT_EQ(defaults.value("objectsMapSatellite").toBool(), true);
}

TEST(MapTiles, EachAddressKeepsItsTilesInAFolderOfItsOwnThatEveryRunFinds) {
    const QString path = MapView::tileCachePath("/cache", "https://tiles.example/{z}/{x}/{y}.png", 7, 70, 39);
    // The folder name is the first 16 of the 40 hex digits of the address's SHA-1. The hash covers
    // the whole template and is the same in every run, unlike qHash with its random seed, so tiles
    // of two services do not mix and are found again later. Zoom, column and row follow as
    // 7/70/39.png.
    EXPECT_EQ(path,
              "/cache/" +
                  QCryptographicHash::hash("https://tiles.example/{z}/{x}/{y}.png", QCryptographicHash::Sha1)
                      .toHex()
                      .left(16) +
                  "/7/70/39.png");
    EXPECT_NE(MapView::tileCachePath("/cache", "https://other.example/{z}/{x}/{y}.png", 7, 70, 39), path);
}

// A map alone over the stub tile service, with short tile times so that a failed tile comes round soon.
class MapTileTest : public ModelTest {
protected:
    StubService stub;

    std::unique_ptr<MapView> showMap(const QString& address) {
        auto map = std::make_unique<MapView>(address + "/tiles/{z}/{x}/{y}.png", folder.path() + "/tiles",
                                             ViewEnv{});
        // The times are set before the map is shown, so they are in place when its first paint
        // asks for tiles. The cache lies in the test's own folder, where the tests can fill it,
        // clear it or look for it.
        map->setTileTimes({int(test::patient(500)), int(test::patient(200))});
        map->resize(400, 300);
        map->show();
        return map;
    }
};

TEST_F(MapTileTest, ATileThatFailsOnceIsAskedForAgainAndTheMapStaysOnline) {
    struct Case {
        const char* what;
        bool slow; // else answered with a server error
    };
    for (const Case& c : {Case{"slower than its time-out", true}, Case{"answered with an error", false}}) {
        SCOPED_TRACE(c.what);
        stub.asked.clear();
        // Both rounds ask for the same tiles. Left on disk, those of the first round would be used
        // without a request, and there would be nothing to fail; old entries in the log would also
        // spoil the count.
        QDir(folder.path() + "/tiles").removeRecursively();
        const std::unique_ptr<MapView> map = showMap(stub.address());
        ASSERT_TRUE(eventually([&] { return tilesShown(*map); }));
        // The first tile asked after a zoom fails once; the rest come at once.
        QString failing;
        // Picks the first tile path it sees, remembers it and says yes that one time. Since
        // failing is then set, later requests pass, including the repeat for the same tile.
        const auto once = [&](const QString& path) {
            if (!failing.isEmpty() || !path.startsWith("/tiles/"))
                return false;
            failing = path;
            return true;
        };
        stub.holdBack = c.slow ? std::function<bool(const QString&)>(once) : nullptr;
        stub.fail = c.slow ? nullptr : std::function<bool(const QString&)>(once);
        map->zoomBy(1);
        bool wentOffline = false;
        EXPECT_TRUE(eventually([&] {
            // Looked at on every poll and kept once true, because an offline state that ended
            // before the wait did would otherwise go unnoticed.
            wentOffline = wentOffline || map->isOffline();
            // Two requests are the failed one and its repeat. Until a tile has failed the
            // remembered path is empty and its count is 0, so the wait cannot end too early.
            return stub.times(failing) >= 2 && tilesShown(*map);
        })) << "the failed tile is asked for again and fills its place";
        EXPECT_FALSE(wentOffline) << "one failed tile says nothing about the service";
        // The hooks refer to variables of this round of the loop, while the stub lives on, so they
        // are taken off before those variables go out of scope.
        stub.holdBack = nullptr;
        stub.fail = nullptr;
    }
}

TEST_F(MapTileTest, AnUnreachableServiceShowsTheGridUntilItAnswers) {
    QTcpServer vacant;
    ASSERT_TRUE(vacant.listen(QHostAddress::LocalHost));
    const quint16 port = vacant.serverPort();
    vacant.close();
    const std::unique_ptr<MapView> map = showMap(QStringLiteral("http://127.0.0.1:%1").arg(port));
    ASSERT_TRUE(eventually([&] {
        // Asks for another paint on each poll, so the map keeps needing its tiles while nothing
        // answers.
        map->update();
        return map->isOffline();
    })) << "nothing listens on the port";
    // Takes over the very port the map has been asking. From here on the test no longer calls
    // update, so the map must ask again by itself to get its tiles.
    StubService late(port);
    ASSERT_TRUE(late.isListening());
    EXPECT_TRUE(eventually([&] { return !map->isOffline() && tilesShown(*map); }))
        << "the map asks again and shows the tiles once the service answers";
}

TEST_F(MapTileTest, AMapThatGoesWhileItsTilesAreOnTheirWayLeavesTheirAnswersUnread) {
    stub.holdBack = [](const QString&) { return true; };
    std::unique_ptr<MapView> map = showMap(stub.address());
    ASSERT_TRUE(eventually([&] { return !stub.asked.empty(); }));
    map.reset();
    stub.release();
    // An answer that was wrongly kept would be written a little after the release, so the test
    // waits a while before it looks. The cache folder should never have been created.
    settle(test::patient(200));
    EXPECT_FALSE(QDir(folder.path() + "/tiles").exists()) << "no answer was kept for the map that went";
}

namespace {

// Counts the paints a widget gets, whoever asked for them.
struct PaintCount : QObject {
    int paints = 0;
    // Returning false passes the event on to the widget. Returning true would swallow the paint
    // that is being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Whether the corners and the middle of the map show `colour`.
bool shows(MapView& map, const QColor& colour) {
    // Stricter than tilesShown: five points must have exactly the given colour, so tiles from the
    // disk can be told from those the stub draws.
    const QImage shown = map.grab().toImage();
    for (const QPoint at : {QPoint(5, 5), QPoint(shown.width() - 5, 5), QPoint(5, shown.height() - 5),
                            QPoint(shown.width() - 5, shown.height() - 5), shown.rect().center()})
        if (shown.pixelColor(at) != colour)
            return false;
    return true;
}

} // namespace

TEST_F(MapTileTest, TilesKeptOnDiskAreReadBesideThePaintAndShownOnceRead) {
    // Every tile of the first view is on disk already, in a colour the service never sends.
    const QColor kept(32, 128, 96);
    const QString address = stub.address() + "/tiles/{z}/{x}/{y}.png";
    // The zoom and the centre must be those a new map opens with, or the files would belong to
    // tiles it does not show. The zoom is asserted below.
    const int z = 6;
    const QPointF centre = MapProjection::world(56.2, 14.5, z);
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(kept);
    // The map is 400 by 300, so it reaches 200 and 150 pixels from its centre; 300 and 250 add a
    // margin of 100. In the usual Web Mercator scheme longitude 14.5 lies near world pixel 8852 at
    // zoom 6, so 8551 / 256 to 9151 / 256 gives columns 33 to 35.
    for (int x = int(centre.x() - 300) / 256; x <= int(centre.x() + 300) / 256; ++x)
        for (int y = int(centre.y() - 250) / 256; y <= int(centre.y() + 250) / 256; ++y) {
            const QString path = MapView::tileCachePath(folder.path() + "/tiles", address, z, x, y);
            // Saving an image does not create directories, so the path without its last part, the
            // file name, is made first.
            ASSERT_TRUE(QDir().mkpath(path.section('/', 0, -2)));
            ASSERT_TRUE(tile.save(path));
        }
    {
        const std::unique_ptr<MapView> map = showMap(stub.address());
        ASSERT_EQ(map->zoom(), z);
        // The first grab paints and may start the reads; the second follows with no turn of the
        // event loop between them. If painting read the files itself, the colour would show in one
        // of them.
        EXPECT_FALSE(shows(*map, kept));
        EXPECT_FALSE(shows(*map, kept)) << "a paint reads no tile: painted again before the event loop "
                                           "turns, the map still shows its bare ground";
        EXPECT_TRUE(eventually([&] { return shows(*map, kept); }));
    }
    const std::unique_ptr<MapView> map = showMap(stub.address());
    PaintCount count;
    map->installEventFilter(&count);
    // The paints are counted without calling grab, since a grab paints the map itself and would
    // raise the count. The first paint comes from showing the map, so a second one has to come
    // from a tile that was read.
    ASSERT_TRUE(eventually([&] { return count.paints > 0; }));
    EXPECT_TRUE(eventually([&] { return count.paints > 1; })) << "a tile read paints the map again";
    EXPECT_TRUE(eventually([&] { return shows(*map, kept); }));
    EXPECT_TRUE(std::none_of(stub.asked.begin(), stub.asked.end(), [](const QString& path) {
        return path.startsWith("/tiles/");
    })) << "no tile on disk is asked of the service";
}

TEST(MapScale, TheBarIsARoundLengthWithinItsRoom) {
    struct Case {
        double metresPerPoint;
        QString label;
        double width;
    };
    // The bar is the longest of 1, 2 or 5 times a power of ten that fits into 100 points. At 3 m
    // per point there is room for 300 m, so 200 m is chosen and takes 66.7 points; at 25 m there
    // is room for 2500 m, so 2 km takes 80. From 1000 m on the label is in kilometres.
    for (const Case& c :
         {Case{1, "100 m", 100}, Case{3, "200 m", 200 / 3.0}, Case{7, "500 m", 500 / 7.0},
          Case{25, "2 km", 80}, Case{0.05, "5 m", 100}, Case{1500, "100 km", 100000 / 1500.0}}) {
        const MapView::ScaleBar bar = MapView::scaleBar(c.metresPerPoint, 100);
        EXPECT_EQ(bar.label, c.label) << c.metresPerPoint;
        EXPECT_NEAR(bar.width, c.width, 1e-9) << c.metresPerPoint;
    }
}

TEST_F(FindSpotTest, TheMapsButtonsZoomAboutTheCentre) {
    MapView map(QString(), folder.path(), ViewEnv{});
    map.resize(400, 300);
    map.show();
    const double zoom = map.zoom();
    const MapView::Coordinate centre = map.centre();
    QList<QAbstractButton*> buttons = map.findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The order in which children are found says nothing about their place, so they are sorted by
    // height: the upper button zooms in, the lower one out.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    EXPECT_GT(buttons[0]->x(), 300) << "at the map's right edge";
    buttons[0]->click();
    EXPECT_DOUBLE_EQ(map.zoom(), zoom + 1);
    buttons[1]->click();
    // Two clicks undo the step in and go one further, from zoom + 1 to zoom - 1. Equality of the
    // centre shows that no step drifted.
    buttons[1]->click();
    EXPECT_DOUBLE_EQ(map.zoom(), zoom - 1);
    EXPECT_EQ(map.centre(), centre);
}

// The section in the record tab follows every change of the record by itself: a removal, its undo,
// and its own public-map box, which stays where it was stored.
TEST_F(FindSpotTest, TheRecordTabsSectionFollowsRemovalUndoAndThePublicChoice) {
    setFindSpot(*model, a, FindSpot::spot(37.9715, 23.7257, std::nullopt));
    RecordTab tab(*model, a, ViewEnv{});
    ASSERT_TRUE(test::waitUntil([&] { return tab.findSpot() != nullptr; })) << "the tab's first read arrives";
    // This pointer is used through the removal and its undo, so the tab has to update the section
    // in place. The public box is fetched anew each time, as it is absent while there is no pin.
    FindSpotSection* section = tab.findSpot();
    EXPECT_EQ(section->shownLines(), (QStringList{"Placed on the map", "37.97150, 23.72570"}));
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Find spot kept: 37.97150, 23.72570.");
    // Written straight to the catalog, with a value the box itself does not store. It must read as
    // off, so the following click turns it on and replaces "yes" with "1".
    setMetadata(catalog(), a, "find_public", "yes");
    section->refresh();
    EXPECT_FALSE(section->publicBox()->isChecked()) << "only \"1\" is on";
    section->publicBox()->click();
    EXPECT_EQ(field("find_public"), "1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return section->publicBox() && section->publicBox()->isChecked(); }));

    section->removeButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return section->shownLines() == QStringList{"Not placed yet."}; }));
    EXPECT_EQ(section->publicBox(), nullptr);
    model->part<UndoModel>().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return section->mapButton()->text() == "Move Pin"; }));
    ASSERT_TRUE(section->publicBox());
    EXPECT_TRUE(section->publicBox()->isChecked()) << "the choice stored before the removal";
}

// A crowded place keeps the card small: past five objects the list scrolls in 340 points. A place
// without a name is called a find spot, and one object is counted in the singular.
TEST_F(FindSpotTest, APlaceCardScrollsPastFiveObjectsAndNamesAnUnnamedPlace) {
    setFindSpot(catalog(), a, FindSpot::spot(40.1, 20.1, std::nullopt));
    for (int i = 0; i < 6; ++i)
        setFindSpot(catalog(), addObject(QString("sherd %1.jpg").arg(i)),
                    FindSpot::spot(41.5, 21.5, std::nullopt));
    model->part<MapState>().openMap(std::nullopt);
    ObjectsMapView view(*model, ViewEnv{});
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(eventually([&] { return view.places().has_value() && view.places()->size() == 2; }));
    for (const FindPlace& place : *view.places()) {
        view.choose(place.id());
        // The card has two heading lines and a row per object, so it has 3 lines for one place and
        // 8 for the other. As the counts differ, the card of the place chosen before cannot end
        // the wait.
        EXPECT_TRUE(eventually([&] { return view.cardLines().size() == 2 + qsizetype(place.ids.size()); }));
        const QStringList lines = view.cardLines();
        const auto scrolls = view.findChildren<QScrollArea*>();
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], "Find spot");
        // The places may come in either order, so the expected text follows from the number of
        // objects. Exactly one scroll area in both cases means that the previous card is gone.
        if (place.ids.size() == 1) {
            EXPECT_EQ(lines[1], "40.10000, 20.10000 · 1 object");
            ASSERT_EQ(scrolls.size(), 1);
            EXPECT_EQ(scrolls[0]->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff)
                << "one object does not scroll";
        } else {
            EXPECT_EQ(lines[1], "41.50000, 21.50000 · 6 objects");
            EXPECT_EQ(lines.size(), 8) << "six rows, no closing line";
            ASSERT_EQ(scrolls.size(), 1);
            EXPECT_EQ(scrolls[0]->height(), 340);
        }
    }
}

// Satellite is the hybrid map: the imagery with the tiles of place names over it; back on Map the
// names go with the imagery.
TEST_F(FindSpotTest, SatelliteDrawsThePlaceNamesOverTheImagery) {
    defaults.setValue("map.satelliteAddress", stub.address() + "/satellite/{z}/{x}/{y}.png");
    defaults.setValue("map.satelliteLabelsAddress", stub.address() + "/labels/{z}/{x}/{y}.png");
    FindSpotMap sheet(*model, a, FindSpot::spot(56.54, 16.64, std::nullopt), ViewEnv{}, LightboxClose{});
    sheet.resize(1100, 800);
    sheet.show();
    Segmented* style = nullptr;
    // The switch is found by its C++ type among the child widgets, which dynamic_cast can do
    // without Qt's meta-object data for that class.
    for (QWidget* child : sheet.findChildren<QWidget*>())
        if (auto* segmented = dynamic_cast<Segmented*>(child))
            style = segmented;
    ASSERT_NE(style, nullptr);
    const auto magentaShown = [&] {
        const QImage shown = sheet.map()->grab().toImage();
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 16)
                if (shown.pixelColor(x, y) == QColor(255, 0, 255))
                    return true;
        return false;
    };
    style->chosen(1);
    // Imagery and names come in separate requests and can arrive in either order, so both are
    // waited for together.
    ASSERT_TRUE(eventually([&] { return tilesShown(*sheet.map()) && magentaShown(); }));
    EXPECT_TRUE(std::any_of(stub.asked.begin(), stub.asked.end(),
                            [](const QString& path) { return path.startsWith("/satellite/"); }));
    ASSERT_TRUE(sheet.grab().save(test::outputDir("screens") + "/find-spot-hybrid.png"));
    style->chosen(0);
    // A map without tiles has no magenta either. Waiting for its tiles first makes the next check
    // say that the names are gone, not that nothing has been drawn yet.
    ASSERT_TRUE(eventually([&] { return tilesShown(*sheet.map()); }));
    EXPECT_FALSE(magentaShown());
    EXPECT_TRUE(sheet.map()->overlayAddress().isEmpty());
}
