// Journey 3: described objects exported through the export step to a folder per target, and every
// file read back by programs other than this one: exiftool, sha256sum, jq and xmllint.
#include "JourneySteps.h"

#include "ExifToolRead.h"
#include "Pictures/DayPhotographs.h"
#include "SchemaCheck.h"
#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/ModelTypes.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin::x11 {
namespace {

const QStringList titles = {QStringLiteral("Rim sherd with incised wave band"),
                            QStringLiteral("Flint blade with retouched edge")};
const QStringList inventoryNumbers = {QStringLiteral("KM 2026:14-01"), QStringLiteral("KM 2026:14-03")};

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

class JourneyExport : public Journey {
protected:
    QString exports;

    // Picks the kind of export on its card, then the format when the kind offers more than one, as the
    // unseen window does the same.
    void choose(const QString& card, const QString& format, ExportTarget target) {
        Layout& layout = app->layout();
        const QPoint cardAt = layout.button(card);
        ASSERT_FALSE(cardAt.isNull()) << "no card " << card.toStdString();
        app->click(cardAt);
        layout.model().part<ExportModel>().setExportTarget(target);
        eventually([&] { return format.isEmpty() || !layout.button(format).isNull(); }, 2000);
        const QString name = card.section(' ', 0, 0).toLower();
        // The window is drawn anew around the choice before the format is pointed at.
        app->saveScreen("export-" + name + "-0-kind");
        if (format.isEmpty())
            return;
        // The step may have scrolled to the control chosen: both windows go back to the top.
        app->wheel(cardAt, -30);
        layout.scrollToTops();
        app->saveScreen("export-" + name + "-0-top");
        const QPoint formatAt = layout.button(format);
        ASSERT_FALSE(formatAt.isNull()) << "no format " << format.toStdString();
        app->click(formatAt);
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
    auto made = std::make_unique<TestLibrary>(originals);
    const std::vector<qint64> ids = made->objects();
    ASSERT_EQ(ids.size(), 2u);
    // Described as journey 2 describes through the window.
    for (size_t i = 0; i < ids.size(); ++i) {
        made->describe(ids[i], "title", titles[int(i)]);
        made->describe(ids[i], "inventory_no", inventoryNumbers[int(i)]);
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
    }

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
    for (const QString& record : lidoFiles)
        TESSARIN_EXPECT_VALID_AGAINST("lido/lido-v1.0.xsd", record);
}

} // namespace
} // namespace tessarin::x11
