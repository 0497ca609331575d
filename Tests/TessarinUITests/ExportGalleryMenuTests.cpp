// The export gallery's menu opens an object on the tab it names.
#include "ModelFixture.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportHover.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

namespace tessarin {
namespace {

using ExportGalleryMenuTest = ModelTest;

// "Open in Record" opens the object straight on the Record tab: it does not pass through Measure,
// whose opening would start a search for an object without a box and store what it finds.
TEST_F(ExportGalleryMenuTest, OpenInRecordGoesStraightToTheRecordTab) {
    makeModel();
    const qint64 id = addObject("sherd.jpg");
    ExportHover hover;
    ExportGallery gallery(*model, hover, {}, ViewEnv{});
    gallery.resize(600, 300);
    gallery.show();
    ExportGallery::Inputs inputs;
    inputs.ids = {id};
    gallery.setInputs(inputs);
    ASSERT_TRUE(eventually([&] { return gallery.thumbBounds().count(id) == 1; }));
    bool searched = false;
    QObject::connect(&model->part<MeasureModel>(), &MeasureModel::changed, &gallery,
                     [&searched](MeasureModel::Field field) {
                         searched = searched || field == MeasureModel::Field::detecting;
                     });

    QString chosen;
    QTimer::singleShot(0, [&chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text().remove('&') == "Open in Record") {
                chosen = action->text();
                action->trigger();
            }
        menu->close();
    });
    QWidget* grid = gallery.grid();
    const QPoint at = grid->mapFrom(&gallery, gallery.thumbBounds().at(id).center());
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &click);
    QCoreApplication::processEvents();

    ASSERT_FALSE(chosen.isEmpty()) << "the menu offered it";
    EXPECT_EQ(model->part<SortModel>().grid().openObject, id);
    EXPECT_EQ(model->part<EditModel>().edit().editTab, EditTab::record);
    EXPECT_FALSE(searched) << "no search for the object was started";
    EXPECT_FALSE(model->part<MeasureModel>().measure().detecting);
}

} // namespace
} // namespace tessarin
