#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Places/FindSpotMap.h"
#include "TessarinUI/Places/FindSpotSection.h"
#include "TessarinUI/Places/MapState.h"
#include "TessarinUI/Places/ObjectsMapView.h"
#include "TessarinUI/Undo/UndoModel.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

using namespace tessarin;

namespace {

// A small HTTP service on 127.0.0.1 standing in for the tile server and the geocoder.
class StubService : public QTcpServer {
public:
    std::vector<QString> asked;
    std::function<QByteArray(const QUrl&)> search;

    StubService() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        const QUrl url(address() + QString::fromLatin1(request.split(' ').value(1)));
        asked.push_back(url.path());
        QByteArray body;
        QByteArray type = "application/json";
        if (url.path().startsWith("/tiles/")) {
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(QColor("#dfe8d5"));
            QBuffer buffer(&body);
            buffer.open(QIODevice::WriteOnly);
            tile.save(&buffer, "PNG");
            type = "image/png";
        } else if (url.path() == "/reverse") {
            body =
                R"({"name":"Sandby borg","address":{"village":"Sandby borg","country":"Sweden"},"lat":"56.54","lon":"16.64"})";
        } else if (search) {
            body = search(url);
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
};

} // namespace

TEST(FindSpotMapTexts, ResultDetailsAndReverseNamesDropRepeats) {
    Geocoder::Place lund{QStringLiteral("Lund"),  55.7, 13.2, QStringLiteral("Lund"), QStringLiteral("Skåne"),
                         QStringLiteral("Sweden")};
    EXPECT_EQ(FindSpotMap::detail(lund), "Skåne, Sweden");
    EXPECT_EQ(FindSpotMap::nameOf(lund), "Lund");
    Geocoder::Place bare{std::nullopt, 1, 2, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(FindSpotMap::detail(bare), std::nullopt);
    EXPECT_EQ(FindSpotMap::nameOf(bare), std::nullopt);
    const auto places = Geocoder::readSearch(
        R"([{"name":"Athens","lat":"37.9715","lon":"23.7257","address":{"city":"Athens","country":"Greece"}},
            {"name":"broken"}])");
    ASSERT_EQ(places.size(), 1u) << "a result without coordinates is left out";
    EXPECT_DOUBLE_EQ(places[0].latitude, 37.9715);
    EXPECT_EQ(places[0].country, "Greece");
}

class FindSpotTest : public ModelTest {
protected:
    qint64 a = 0;
    StubService stub;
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
    const QPointF at = map.map()->pointOf({56.54, 16.64});
    map.map()->clicked(map.map()->coordinateAt(at));
    ASSERT_TRUE(map.pin());
    EXPECT_NEAR(map.pin()->latitude, 56.54, 1e-6);
    EXPECT_NEAR(map.pin()->longitude, 16.64, 1e-6);
    ASSERT_TRUE(eventually([&] { return map.place().has_value(); })) << "the geocoder names the spot";
    EXPECT_EQ(map.place(), "Sandby borg");
    map.save();
    EXPECT_TRUE(closed);
    EXPECT_EQ(field("find_lat"), "56.540000");
    EXPECT_EQ(field("find_lon"), "16.640000");
    EXPECT_EQ(field("find_place"), "Sandby borg");
    EXPECT_EQ(model->part<NoticeModel>().notice(), "Find spot kept: Sandby borg (56.54000, 16.64000).");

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
    ASSERT_TRUE(map.pin());
    EXPECT_NEAR(map.pin()->latitude, 37.9715, 1e-9);
    EXPECT_EQ(map.place(), "Athens");
    EXPECT_TRUE(map.results().empty());
    map.query()->setText("Atlantis");
    map.search();
    ASSERT_TRUE(eventually([&] { return !map.searching(); }));
    EXPECT_EQ(model->part<NoticeModel>().notice(), "No place called “Atlantis” was found.");
}

TEST_F(FindSpotTest, TheSectionRemovesThePinWithUndoAndKeepsThePublicChoice) {
    setMetadata(catalog(), a, "context", "Pit 3");
    setFindSpot(*model, a, FindSpot::spot(37.9715, 23.7257, QStringLiteral("Athens")));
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
    section.refresh();
    EXPECT_EQ(section.mapButton()->text(), "Place on Map");
    EXPECT_TRUE(section.mapButton()->isProminent());
    EXPECT_EQ(section.publicBox(), nullptr);
    model->part<UndoModel>().undo();
    EXPECT_EQ(field("find_lat"), "37.971500");
    EXPECT_EQ(field("find_place"), "Athens");
    EXPECT_EQ(field("context"), "Pit 3; Athens");
}

TEST_F(FindSpotTest, WithoutATileServiceTheMapDrawsItsGridAndSaysItIsOffline) {
    defaults.setValue("map.tileAddress", "");
    FindSpotMap map(*model, a, FindSpot::spot(56.5412, 16.6403, QStringLiteral("Sandby borg")), ViewEnv{},
                    LightboxClose{});
    map.resize(1100, 800);
    map.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(map.map()->isOffline());
    EXPECT_TRUE(map.saveButton()->isEnabled());
    ASSERT_TRUE(map.grab().save(test::outputDir("screens") + "/find-spot-map.png"));
}

TEST_F(FindSpotTest, TheObjectsMapShowsOnePinPerPlaceAndTheCardOfThePickedOne) {
    const qint64 b = addObject("coin.jpg");
    const qint64 c = addObject("bead.jpg");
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
    ASSERT_TRUE(eventually([&] { return view.places().has_value(); }));
    EXPECT_EQ(view.summary(), "3 objects at 2 places");
    EXPECT_EQ(view.emptyNote(), "");
    view.choose(view.places()->front().id());
    EXPECT_EQ(view.cardLines(),
              (QStringList{"Sandby borg", "56.54000, 16.64000 · 2 objects", "coin", "sherd"}))
        << "the objects newest first, named without their extension";
    // Every tile in view has come from the stub service.
    ASSERT_TRUE(eventually([&] {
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
    ASSERT_TRUE(eventually([&] { return view.places() && view.places()->empty(); }));
    EXPECT_EQ(view.summary(), "Coins · 0 objects at 0 places");
    EXPECT_EQ(view.emptyNote(),
              "No object in “Coins” has a find spot yet. Place one in Edit › Record › Place on Map.");
}

TEST(EpochKey, ErasOnceInOrderThenUndated) {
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
