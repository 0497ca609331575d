/*
 * Runs exports of objects together with what belongs to them (fragment group members, further
 * views, attachments and links) and checks the outcome from several sides. A test imports small
 * drawn pictures, ties their ids together in the catalogue, then calls the plan alone, the export
 * with parts, or the dispatcher in front of both. Results are read back from the plan, the
 * returned summary, the progress reports and the names left in one output folder. That folder is
 * shared by the runs within a test, so a later listing also shows what an earlier run wrote.
 */
#include "PhotoLibraryFixture.h"
#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Export/ExportFiles.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/ExportWithParts.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveError.h"

#include <QFile>
#include <QFileInfo>

using namespace tessarin;

namespace {

// Adds an output folder and small helpers to the photo library fixture, whose base part is built
// first, so its directory is there when the member below is initialised.
class ExportWithPartsTest : public test::PhotoLibrary {
protected:
    // mkpath returns a bool and not the path, hence the second filePath call. The folder has to
    // exist before an export is pointed at it.
    QString out = [this] {
        QDir().mkpath(dir.filePath("out"));
        return dir.filePath("out");
    }();

    // The seed changes the width argument as well as the scene: seed 1 passes 65 and seed 2 passes
    // 66, so the objects of one test are different pictures.
    qint64 object(const QString& name, unsigned seed) {
        return importOne(photo(name, test::drawScene(seed, 64 + int(seed), 48)));
    }
    // Sorted by name, so a test can compare whole lists and thereby also catch unexpected extra
    // entries. An empty sub lists the output folder itself, and a folder that does not exist gives
    // an empty list. Hidden entries are not shown.
    QStringList entries(const QString& sub = {}) const {
        return QDir(QDir(out).filePath(sub)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The QFile is closed when it goes out of scope, so the eight bytes are on disk by the time
    // the caller uses the returned path.
    QString attachmentFile(const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("attached");
        return path;
    }

    // Reduces a plan to pairs of id and pulledIn, which is enough to compare both the sequence and
    // who was chosen (false) or added by the plan (true).
    static std::vector<std::pair<qint64, bool>> order(const std::vector<ExportItem>& plan) {
        std::vector<std::pair<qint64, bool>> ids;
        for (const ExportItem& item : plan)
            ids.emplace_back(item.id, item.pulledIn);
        return ids;
    }
};

using Order = std::vector<std::pair<qint64, bool>>;

} // namespace

// Objects a, b and c form one fragment group while d stands alone, so d shows that an unrelated
// object passes through untouched.
TEST_F(ExportWithPartsTest, PlanPullsInGroupMembersOnceAndKeepsChosenOnesInTheirTurn) {
    const qint64 a = object("a.png", 1);
    const qint64 b = object("b.png", 2);
    const qint64 c = object("c.png", 3);
    const qint64 d = object("d.png", 4);
    linkFragments(catalog, {a, b, c});

    // Choosing a twice still gives one entry, and the group adds b and c behind it marked true.
    EXPECT_EQ(order(exportPlan(catalog, {a, a}, ExportParts{})), (Order{{a, false}, {b, true}, {c, true}}));
    // Here c is both chosen and a group member. It appears once and keeps false, because being
    // chosen outweighs being pulled in.
    EXPECT_EQ(order(exportPlan(catalog, {a, c}, ExportParts{})), (Order{{a, false}, {b, true}, {c, false}}));
    ExportParts leaveC;
    leaveC.leftOutObjects = {c};
    EXPECT_EQ(order(exportPlan(catalog, {a, c, d}, leaveC)), (Order{{a, false}, {b, true}, {d, false}}))
        << "a member left out is not written even when chosen";
    // With fragments switched off, the same leave-out entry no longer removes c: the list of
    // left-out members has a say only while members are being taken along.
    ExportParts noFragments = ExportParts::none();
    noFragments.leftOutObjects = {c};
    const std::vector<ExportItem> alone = exportPlan(catalog, {c}, noFragments);
    EXPECT_EQ(order(alone), (Order{{c, false}}));
    // Stops the test before the group is dereferenced on the next line, should the plan carry
    // none.
    ASSERT_TRUE(alone[0].group);
    EXPECT_EQ(alone[0].group->members.size(), 3u) << "the group is named whether or not fragments go";
}

// The relation works in one direction: a hero brings its views, but a view brings neither its hero
// nor the other views.
TEST_F(ExportWithPartsTest, PlanTakesAHerosViewsButNotAViewsSiblings) {
    const qint64 hero = object("hero.png", 1);
    const qint64 x = object("x.png", 2);
    const qint64 y = object("y.png", 3);
    groupAsAngles(catalog, {hero, x, y}, hero);
    ExportParts parts;
    // Of the two views x and y, leaving out y must leave x alone in the hero's item, without
    // dropping the hero itself.
    parts.leftOutObjects = {y};
    const std::vector<ExportItem> heroPlan = exportPlan(catalog, {hero}, parts);
    ASSERT_EQ(heroPlan.size(), 1u);
    ASSERT_EQ(heroPlan[0].angles.size(), 1u);
    EXPECT_EQ(heroPlan[0].angles[0].id, x);
    EXPECT_TRUE(exportPlan(catalog, {x}, ExportParts{})[0].angles.empty());
    // exportParts takes no leave-out choice, so the hero shows both views here although the plan
    // above held one.
    EXPECT_EQ(exportParts(catalog, {hero})[hero].angles.size(), 2u) << "everything an object has";
    EXPECT_TRUE(exportParts(catalog, {x})[x].isEmpty());
}

// Follows one object with two views and three attachments through a JPEG run, then through a CSV
// run, and finally checks the progress numbers collected during the first.
TEST_F(ExportWithPartsTest, JpegExportPutsViewsAndAttachmentsInTheObjectsFolder) {
    const qint64 hero = object("pot.jpg", 1);
    const qint64 v1 = object("side.png", 2);
    const qint64 v2 = object("top.png", 3);
    groupAsAngles(catalog, {hero, v1, v2}, hero);
    // Sets a code directly in the table; the step text checked further down must turn it into
    // "Under side".
    execute("UPDATE objects SET view_angle = 'under_side' WHERE id = ?", {v1});
    addAttachments(*library, hero, {attachmentFile("Scan 01.PDF"), attachmentFile("README")});
    // A second file of the same name from another folder forces a name clash among the
    // attachments, which the export has to settle with a number.
    QDir().mkpath(dir.filePath("second"));
    QFile::copy(dir.filePath("Scan 01.PDF"), dir.filePath("second/Scan 01.PDF"));
    addAttachments(*library, hero, {dir.filePath("second/Scan 01.PDF")});

    std::vector<ExportProgress> reports;
    const ExportSummary summary =
        exportWithParts(*library, {hero}, ExportTarget::imageJpeg, out, ExportParts{}, false, false, {},
                        [&](const ExportProgress& p) { reports.push_back(p); });
    EXPECT_EQ(summary.written(), 1);
    EXPECT_EQ(summary.incomplete, 0);
    EXPECT_EQ(entries(), QStringList{"pot"});
    // The folder takes the object's file name without its suffix, and the companions go into
    // subfolders beside the picture and its XMP.
    EXPECT_EQ(entries("pot"), (QStringList{"angles", "attachments", "pot.jpg", "pot.xmp"}));
    EXPECT_EQ(entries("pot/angles"), (QStringList{"side.jpg", "side.xmp", "top.jpg", "top.xmp"}));
    // Blanks become underscores and the suffix is lowered, so "Scan 01.PDF" gives Scan_01.pdf and
    // its namesake Scan_01_1.pdf. README has no suffix and stays as it is.
    EXPECT_EQ(entries("pot/attachments"), (QStringList{"README", "Scan_01.pdf", "Scan_01_1.pdf"}));
    // A separate folder keeps the CSV run clear of the names already taken by the JPEG run.
    const QString csvOut = dir.filePath("csv");
    QDir().mkpath(csvOut);
    exportWithParts(*library, {hero}, ExportTarget::csv, csvOut, ExportParts{}, false, false, {});
    QFile csv(csvOut + "/tessarin-export.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray rows = csv.readAll();
    EXPECT_EQ(rows.count('\n'), 4) << "a header, the object's row and a row right after it for each view";
    // The hero's uid is counted once in its own row and once in each of the two view rows, which
    // makes three.
    EXPECT_EQ(rows.count(text("SELECT uid FROM objects WHERE id = ?", {hero}).toUtf8()), 3)
        << "each view's record names its object";
    EXPECT_TRUE(rows.contains("pot/attachments/Scan_01_1.pdf"));

    std::vector<double> parts;
    for (const ExportProgress& p : reports)
        parts.push_back(p.part);
    // Guards the fixed indexes used below, the highest of which is 6.
    ASSERT_GE(parts.size(), 8u);
    EXPECT_DOUBLE_EQ(parts[0], 0);
    EXPECT_DOUBLE_EQ(parts[1], 0.3) << "the object's own work weighs 0.6";
    EXPECT_DOUBLE_EQ(parts[3], 0.6) << "the first view";
    // Companions share the remaining 0.4, of which views take 0.8, split evenly over two views:
    // 0.6 + 0.16 = 0.76 when the second one starts.
    EXPECT_DOUBLE_EQ(parts[6], 0.6 + 0.4 * 0.8 / 2) << "the second view";
    EXPECT_EQ(reports[3].step, "Angle 1 of 2 (Under side): developing the photograph as it is shown")
        << "a view code of no known side is named in words";
    EXPECT_EQ(reports.back().step, "Written");
    EXPECT_EQ(reports.back().finished, hero);
}

// A companion that cannot be written must not cost the object its export: it counts as written and
// as incomplete at the same time, and the last report is marked partial.
TEST_F(ExportWithPartsTest, ABadLinkIsACompanionFailureOnly) {
    const qint64 id = object("pot.png", 1);
    addAttachmentLink(catalog, id, ModelPlatform::sketchfab, "https://sketchfab.com/3d-models/pot-1", "Pot");
    // The link goes in with a full URL first; the update then replaces the stored text by one
    // without a scheme, which the export meets when it writes the link.
    execute("UPDATE attachments SET external_url = 'sketchfab.com/no-scheme'");
    std::vector<ExportProgress> reports;
    const ExportSummary summary =
        exportWithParts(*library, {id}, ExportTarget::xmp, out, ExportParts{}, false, false, {},
                        [&](const ExportProgress& p) { reports.push_back(p); });
    EXPECT_EQ(summary.written(), 1);
    EXPECT_EQ(summary.incomplete, 1);
    EXPECT_TRUE(reports.back().partial);
}

// Three objects share the stem "pot", so a target that made a folder for each object would show it
// at once in the listing.
TEST_F(ExportWithPartsTest, CsvAndOneFileLidoLeaveNoEmptyFolders) {
    const qint64 a = object("pot.jpg", 1);
    const qint64 b = object("pot.tif", 2);
    const qint64 c = object("pot.png", 3);
    const ExportSummary csv =
        exportWithParts(*library, {a, b, c}, ExportTarget::csv, out, ExportParts{}, false, false, {});
    EXPECT_EQ(csv.written(), 3);
    EXPECT_EQ(entries(), QStringList{"tessarin-export.csv"});
    // For a run that ends in one common file, destination() names that file; the JSON-LD run
    // below, with a folder for each object, gives the output folder.
    EXPECT_EQ(QFileInfo(csv.destination()).fileName(), "tessarin-export.csv");

    const ExportSummary lido = exportWithParts(*library, {a, b, c}, ExportTarget::lido, out, ExportParts{},
                                               false, false, LidoFiles::oneFile);
    EXPECT_EQ(lido.written(), 3);
    EXPECT_EQ(entries(), (QStringList{"tessarin-export.csv", "tessarin-lido.xml"}));

    const ExportSummary jsonLd =
        exportWithParts(*library, {a, b, c}, ExportTarget::jsonLd, out, ExportParts{}, false, false, {});
    EXPECT_EQ(jsonLd.written(), 3);
    // Equal stems are kept apart as pot, pot_1 and pot_2. The two files of the earlier runs are
    // still there because all three runs write to the same place.
    EXPECT_EQ(entries(), (QStringList{"pot", "pot_1", "pot_2", "tessarin-export.csv", "tessarin-lido.xml"}));
    EXPECT_EQ(jsonLd.destination(), out);
}

// Covers the choice of route: the archive is turned down with or without parts, Europeana fails
// for its own reason, and an ordinary target works both ways.
TEST_F(ExportWithPartsTest, DispatchRefusesTheArchiveAndSendsEuropeanaItsOwnWay) {
    const qint64 id = object("pot.png", 1);
    // An empty optional and one holding default parts are different requests, and the refusal has
    // to come before that difference matters.
    for (const std::optional<ExportParts>& parts :
         {std::optional<ExportParts>(), std::optional(ExportParts{})}) {
        try {
            exportSelection(*library, {id}, ExportTarget::archive, out, false, false, parts, {});
            FAIL() << "the archive is not a file export";
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.message(), "Not signed in to the TESSARIN archive");
        }
    }
    EXPECT_ANY_THROW(
        exportSelection(*library, {id}, ExportTarget::europeana, out, false, false, ExportParts{}, {}))
        << "no data provider: the Europeana run refuses before the parts export could run";
    // None of the refused runs may leave a file or folder behind.
    EXPECT_TRUE(entries().isEmpty());

    const ExportSummary files =
        exportSelection(*library, {id}, ExportTarget::webAnnotation, out, false, false, std::nullopt, {});
    EXPECT_EQ(files.written(), 1);
    // ExportParts::none() is still a value, unlike nullopt, so parts are asked for with nothing
    // switched on and the object's folder is expected.
    const ExportSummary withParts = exportSelection(*library, {id}, ExportTarget::webAnnotation, out, false,
                                                    false, ExportParts::none(), {});
    EXPECT_EQ(withParts.written(), 1);
    EXPECT_TRUE(entries().contains("pot"));
}
