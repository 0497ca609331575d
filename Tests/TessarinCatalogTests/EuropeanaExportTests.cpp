/*
 * Runs the Europeana export on a test library against a small HTTP server on the loopback, and
 * checks the counts, the CSV report and the XML records it leaves in the output folder. A test
 * first puts objects into the database with published(), then tells the fake archive which
 * manifests and pictures to serve, and only then calls exportEuropeana, which finds the server
 * through TESSARIN_ARCHIVE_URL. What the archive answers for a key thus decides the row its object
 * gets. The tests at the end need no archive: they take export presets to JSON and back, and
 * through the stored settings.
 */
#include "EnvironmentStandIn.h"
#include "PhotoLibraryFixture.h"
#include "Pictures/PictureFixtures.h"
#include "SchemaCheck.h"
#include "TessarinCatalog/Export/EuropeanaExport.h"
#include "TessarinCatalog/Export/ExportPreset.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Json/JsonReader.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TestClock.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>

using namespace tessarin;

namespace {

// A public web archive on the loopback: each path answers with its status and body; others 404.
class FakeArchive {
public:
    // Without a port given, listen() takes a free one from the system, so the address is known
    // only afterwards, through base(). The server answers by signals, so it needs the event loop
    // of its thread to run while the export waits.
    FakeArchive() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort()); }
    void serve(const QByteArray& path, int status, const QByteArray& body) { pages_[path] = {status, body}; }

private:
    // The path is the second word of the request line: "GET /pictures/K1.png HTTP/1.1" gives
    // "/pictures/K1.png". It is looked up as sent, still percent-encoded, so serve() must be given
    // the encoded form.
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->readAll();
        const QByteArray path = request.split(' ').value(1);
        const auto found = pages_.find(path);
        const auto [status, body] =
            found == pages_.end() ? std::pair<int, QByteArray>{404, {}} : found->second;
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the bytes written above have gone out. Each connection carries one
        // answer, as its Connection header says.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QByteArray, std::pair<int, QByteArray>> pages_;
};

// The order of the members matters: archiveAddress is initialised from archive.base(), so archive
// must be declared, and be listening, before it.
class EuropeanaExportTest : public test::PhotoLibrary {
protected:
    FakeArchive archive;
    test::EnvironmentStandIn archiveAddress{"TESSARIN_ARCHIVE_URL", archive.base().toUtf8()};
    QString out = [this] {
        QDir().mkpath(dir.filePath("out"));
        return dir.filePath("out");
    }();

    // Imports a drawn photograph and gives it the metadata the export reads. The inventory number
    // comes from the file name, "a.png" giving "Inv a.png", so that a report row can be told by
    // its object. With an empty key no export_log row is made, and the object counts as never sent
    // to the archive.
    qint64 published(const QString& name, unsigned seed, const QString& key) {
        const qint64 id = importOne(photo(name, test::drawScene(seed, 40, 30)));
        for (const auto& [field, value] : std::map<QString, QString>{
                 {"dc:rights", "CC BY"}, {"title", "Pot"}, {"site", "Lund"}, {"inventory_no", "Inv " + name}})
            execute("INSERT INTO metadata (object_id, field, value) VALUES (?, ?, ?)", {id, field, value});
        if (!key.isEmpty())
            execute("INSERT INTO export_log (object_id, target_id, external_key) VALUES (?, "
                    "'tessarin-archive', ?)",
                    {id, key});
        return id;
    }

    // A IIIF manifest cut down to the one path to its picture: canvas, annotation page,
    // annotation, body. Key "K1" gives a picture at pictures/K1.png and an image service at
    // iiif/K1, both under the fake archive's address.
    QByteArray manifest(const QString& key) const {
        return QStringLiteral(R"({"items":[{"items":[{"items":[{"body":{"id":"%1pictures/%2.png",
            "service":[{"id":"%1iiif/%2","profile":"level1"}]}}]}]}]})")
            .arg(archive.base(), key)
            .toUtf8();
    }

    // A report that cannot be opened reads as an empty string, so the comparison in the test fails
    // instead of the reading.
    QString report() const {
        QFile file(QDir(out).filePath("europeana-report.csv"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

QByteArray png(int width, int height) {
    return test::filledPicture({width, height}, Qt::gray, "PNG");
}

} // namespace

TEST_F(EuropeanaExportTest, WithoutAnOrganisationNothingIsWritten) {
    // A missing name and one of nothing but white space are refused alike.
    for (const std::optional<QString>& provider :
         {std::optional<QString>(), std::optional<QString>(" \n ")}) {
        try {
            exportEuropeana(*library, {}, out, provider);
            FAIL() << "expected noOrganisation";
        } catch (const EuropeanaExportError& error) {
            EXPECT_EQ(error.kind(), EuropeanaExportError::Case::noOrganisation);
        }
    }
    // The refusal comes before anything is put in the folder, even the report's header.
    EXPECT_TRUE(QDir(out).isEmpty());
    // With an organisation but no objects the export succeeds and still writes the report, holding
    // its header alone.
    const ExportSummary empty = exportEuropeana(*library, {}, out, QString("Museum"));
    EXPECT_EQ(empty.written(), 0);
    EXPECT_EQ(report(), "file,inventory number,content tier,tier means,note\n");
}

TEST_F(EuropeanaExportTest, EachObjectGetsARowSayingWhatBecameOfIt) {
    const qint64 written = published("a.png", 1, "K1");
    const qint64 never = published("b.png", 2, {});
    const qint64 unpublished = published("c.png", 3, "K3");
    const qint64 broken = published("d.png", 4, "K4");
    const qint64 embargoed = published("e.png", 5, "K5");
    // An embargo holds through its last day.
    const test::TestClock clock(test::noonOn(2031, 3, 1));
    execute("UPDATE objects SET embargo_until = '2031-03-01' WHERE id = ?", {embargoed});
    // The clock stands at 1 March 2031. An embargo until 28 February is over and this object goes
    // out, while the one until 1 March still holds that day.
    execute("UPDATE objects SET embargo_until = '2031-02-28' WHERE id = ?", {written});
    // K1 has both its manifest and its picture. K3 is not served at all, and its 404 is reported
    // as not yet published, while the 500 for K4 is reported as an archive that could not be
    // reached.
    archive.serve("/iiif/K1/manifest", 200, manifest("K1"));
    archive.serve("/pictures/K1.png", 200, png(4000, 3000));
    archive.serve("/iiif/K4/manifest", 500, "");

    // The id 9999 belongs to no object. It counts among the five failures but has no row, as there
    // is no inventory number to show.
    const ExportSummary summary = exportEuropeana(
        *library, {written, never, unpublished, broken, embargoed, 9999}, out, QString(" Museum "));
    EXPECT_EQ(summary.written(), 1);
    EXPECT_EQ(summary.failed(), 5);
    // Seven parts: the header, five objects in the order of the ids given, and the empty string
    // after the last line break.
    const QStringList rows = report().split('\n');
    ASSERT_EQ(rows.size(), 7) << report().toStdString();
    const QString file = text("SELECT uid FROM objects WHERE id = ?", {written}) + ".edm.xml";
    EXPECT_EQ(rows[1].toStdString(),
              (file + ",Inv a.png,4,free reuse platform,\"4000 × 3000 px, CC BY\"").toStdString());
    EXPECT_EQ(rows[2],
              ",Inv b.png,,,not written: not in the archive — Europeana links to the object's public page "
              "and picture");
    EXPECT_EQ(rows[3].toStdString(),
              std::string(",Inv c.png,,,not written: not published in the archive yet"));
    EXPECT_EQ(rows[4],
              ",Inv d.png,,,not written: the archive could not be reached: the manifest answered 500");
    EXPECT_EQ(rows[5], ",Inv e.png,,,not written: under embargo until 2031-03-01");
    EXPECT_EQ(rows[6], "");
    const QString edm = QDir(out).filePath(file);
    QFile record(edm);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray xml = record.readAll();
    EXPECT_TRUE(xml.contains((archive.base() + "object/K1").toUtf8()))
        << "no homepage: the archive's object page";
    EXPECT_TRUE(xml.contains("Museum"));
    TESSARIN_EXPECT_VALID_AGAINST("edm/EDM.xsd", edm);
}

// An archive address with a path and no final "/" keeps its last segment, and the archive key is
// one path segment, percent-encoded: a "?" or "#" in it does not cut the address short.
TEST_F(EuropeanaExportTest, AddressesKeepTheArchivesPathAndEncodeTheKey) {
    const QString base = archive.base() + "archive";
    archiveAddress.set(base.toUtf8());
    const qint64 id = published("a.png", 1, "K?1#x");
    // The key "K?1#x" must be asked for as "K%3F1%23x", below the "/archive" of the address. Any
    // other path gets a 404 and the object would not be written.
    archive.serve("/archive/iiif/K%3F1%23x/manifest", 200,
                  QStringLiteral(R"({"items":[{"items":[{"items":[{"body":{"id":"%1pictures/k.png",
                      "service":[{"id":"%1iiif/k","profile":"level1"}]}}]}]}]})")
                      .arg(archive.base())
                      .toUtf8());
    // The picture is fetched from the address in the manifest, which here lies outside "/archive"
    // and does not contain the key.
    archive.serve("/pictures/k.png", 200, png(4000, 3000));

    const ExportSummary summary = exportEuropeana(*library, {id}, out, QString("Museum"));
    ASSERT_EQ(summary.written(), 1) << report().toStdString();
    QFile record(QDir(out).filePath(text("SELECT uid FROM objects WHERE id = ?", {id}) + ".edm.xml"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().contains((base + "/object/K%3F1%23x").toUtf8()));
}

TEST(ExportPresetJson, EveryKeyIsRequiredWithItsKind) {
    // The flags alternate on both sides of the number, so two neighbours swapped in writing or
    // reading would make the comparison below fail.
    const ExportPreset preset{
        "Museum run", "tessarin-archive", true, false, true, false, true, 24, true, false, true};
    const std::vector<ExportPreset> back = exportPresetsFromJson(toJson({preset}).toUtf8());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], preset);
    EXPECT_EQ(back[0].lido, 24) << "oneFile and collectionManagement";
    EXPECT_TRUE(toJson({preset}).indexOf("\"name\"") < toJson({preset}).indexOf("\"sendBlocked\""));

    const QString whole = toJson({preset});
    struct Case {
        QString from;
        QString to;
    };
    // The first case takes a key away by renaming it; the others keep the key but give its value
    // the wrong kind, including a fraction for a whole number and 1 for true.
    for (const Case& c : {Case{"\"sendBlocked\"", "\"other\""}, Case{"\"lido\": 24", "\"lido\": true"},
                          Case{"\"lido\": 24", "\"lido\": \"24\""}, Case{"\"lido\": 24", "\"lido\": 2.5"},
                          Case{"\"embed\": true", "\"embed\": 1"}}) {
        QString broken = whole;
        broken.replace(c.from, c.to);
        // The replacement depends on the exact spacing toJson writes. If that changed, nothing
        // would be replaced, and this stops the test before it tries an unbroken text.
        ASSERT_NE(broken, whole) << c.from.toStdString();
        EXPECT_THROW(exportPresetsFromJson(broken.toUtf8()), Json::DecodeError) << broken.toStdString();
    }
    // The target is not checked against known ones on reading: an unknown name comes through as it
    // is.
    QString unknownTarget = whole;
    unknownTarget.replace("tessarin-archive", "made-up");
    EXPECT_EQ(exportPresetsFromJson(unknownTarget.toUtf8())[0].target, "made-up");
}

TEST(ExportPresetJson, ABadStoredListReadsAsNoPresets) {
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath("defaults.ini"));
    const ExportPreset preset{"A", "csv", false, false, false, false, false, 0, false, false, false};
    saveExportPresets(defaults, {preset, preset});
    EXPECT_EQ(savedExportPresets(defaults).size(), 2u);
    // This entry lacks all keys but the name. Where exportPresetsFromJson throws for a missing
    // key, savedExportPresets gives an empty list.
    defaults.setValue("export.presets", "[{\"name\":\"A\"}]");
    EXPECT_TRUE(savedExportPresets(defaults).empty());
}
