#include "ModelFixture.h"
#include "PoolGate.h"
#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

using namespace tessarin;

namespace {

class ExportRunTest : public ModelTest {
protected:
    // A model over three objects, read into its grid, and a folder to export into.
    AppModel& modelOfThree() {
        addObjects(3);
        AppModel& m = makeModel();
        m.part<SortModel>().reload();
        EXPECT_TRUE(eventually([&] { return m.part<SortModel>().grid().cards.size() == 3; }));
        QDir().mkpath(out);
        return m;
    }
    const QString out = folder.path() + "/out";
};

} // namespace

TEST_F(ExportRunTest, RunExportsTheSelectionElseEveryObjectAndSaysSo) {
    AppModel& m = modelOfThree();
    SortModel& sort = m.part<SortModel>();
    ASSERT_EQ(sort.grid().cards.size(), 3u);
    ExportModel& exports = m.part<ExportModel>();
    EXPECT_EQ(exports.exportIDs().size(), 3u);
    sort.setSelection({2});
    exports.setExportScope(ExportScope::selection);
    EXPECT_EQ(exports.exportIDs(), std::vector<qint64>{2});

    // A target with the window's other choices (here the companions, so each object gets a folder
    // of its own); the run bar's marks and outcome line follow the run.
    exports.setExportTarget(ExportTarget::jsonLd);
    exports.runChosenExport(out);
    EXPECT_TRUE(exports.exportStep().exportBusy);
    ASSERT_TRUE(eventually([&] { return !exports.exportStep().exportBusy; }));
    EXPECT_TRUE(QFile::exists(out + "/n2/uid-2.jsonld"));
    EXPECT_EQ(m.part<NoticeModel>().notice(), QString("Exported 1 object"));
    EXPECT_EQ(exports.exportStep().exportDone, std::set<qint64>{2});
    EXPECT_EQ(exports.exportStep().exportOutcome->text, "Exported 1 object to " + out + ".");

    sort.setSelection({});
    exports.setExportScope(ExportScope::all);
    exports.setExportTarget(ExportTarget::imageJpeg);
    exports.runChosenExport(out);
    ASSERT_TRUE(eventually([&] { return !exports.exportStep().exportBusy; }));
    EXPECT_EQ(m.part<NoticeModel>().failure(), QString("Exported 0 objects, 3 failed"))
        << "the originals are nowhere";
    EXPECT_EQ(exports.exportStep().exportFailed, (std::set<qint64>{1, 2, 3}));
}

// Closing the model while an export run waits for a thread: once it runs, it ends at its first
// report and writes no file.
TEST_F(ExportRunTest, ClosingTheModelStopsTheRunBeforeItWritesAFile) {
    ExportModel& exports = modelOfThree().part<ExportModel>();
    exports.setExportTarget(ExportTarget::jsonLd);
    test::SharedPoolHeld pool;
    ASSERT_TRUE(pool.held());
    exports.runChosenExport(out);
    ASSERT_TRUE(exports.exportStep().exportBusy);
    model.reset();
    ASSERT_TRUE(pool.letGoAndWait());
    EXPECT_TRUE(QDir(out).isEmpty())
        << QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ").toStdString();
}
