#include "ModelFixture.h"
#include "TessarinCatalog/Export/ExportTarget.h"
#include "TessarinUI/Export/ExportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QDir>
#include <QFile>

using namespace tessarin;

namespace {

class ExportRunTest : public ModelTest {};

} // namespace

TEST_F(ExportRunTest, RunExportsTheSelectionElseEveryObjectAndSaysSo) {
    addObjects(3);
    AppModel& m = makeModel();
    SortModel& sort = m.part<SortModel>();
    sort.reload();
    ASSERT_TRUE(eventually([&] { return sort.grid().cards.size() == 3; }));
    ExportModel& exports = m.part<ExportModel>();
    EXPECT_EQ(exports.exportIDs().size(), 3u);
    sort.setSelection({2});
    exports.setExportScope(ExportScope::selection);
    EXPECT_EQ(exports.exportIDs(), std::vector<qint64>{2});

    const std::vector<ExportTarget> offered = exports.fileTargets();
    EXPECT_EQ(offered.size(), 10u) << "no archive push, and no Europeana without an organisation";
    library->setEuropeanaDataProvider(QString("Museum"));
    EXPECT_EQ(exports.fileTargets().size(), 11u);

    const QString out = folder.path() + "/out";
    QDir().mkpath(out);
    exports.runExport(ExportTarget::jsonLd, out);
    EXPECT_TRUE(exports.exportStep().exportBusy);
    ASSERT_TRUE(eventually([&] { return !exports.exportStep().exportBusy; }));
    EXPECT_TRUE(QFile::exists(out + "/uid-2.jsonld"));
    EXPECT_EQ(m.part<NoticeModel>().notice(), QString("Exported 1 object as JSON-LD to out."));

    sort.setSelection({});
    exports.runExport(ExportTarget::imageJpeg, out);
    ASSERT_TRUE(eventually([&] { return !exports.exportStep().exportBusy; }));
    EXPECT_EQ(m.part<NoticeModel>().notice(),
              QString("Exported 0 objects as JPEG to out. 3 could not be exported."))
        << "the originals are nowhere";
}
