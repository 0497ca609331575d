// The label openers and the label dialog: titles, stored choices, making, saving and a screenshot.
#include "ModelFixture.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Menus/LabelPrinting.h"
#include "TessarinUI/Menus/PlaceLabelSheet.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TestPaths.h"

#include <QFile>
#include <QLabel>
#include <QSpinBox>

using namespace tessarin;

namespace {

// Opens label dialogs over a small catalogue of four places and two objects and checks their
// titles, stored choices, making, saving and looks. The openers are checked through the lightbox
// they leave in the window state, while the other tests build a PlaceLabelSheet directly with a
// close callback that only counts. A dialog therefore lives on after it has asked to be closed and
// can be used again in the same test. Making runs in the background, so its results are waited for
// before they are checked.
class LabelDialog : public ModelTest {
protected:
    void SetUp() override {
        sql("INSERT INTO places (id, uid, number, name, parent_id) VALUES (1, 'ROOM', 1, 'Store room', "
            "NULL), "
            "(2, 'SHELF', 2, 'Shelf B', 1), (3, 'BOX', 3, 'Box 12 of the hill fort finds', 2), "
            "(4, 'EMPTY', 4, 'Attic', NULL)");
        // The brooch gets an inventory number and the bead gets none, so the bead's title has to
        // fall back to its file name without the extension.
        brooch = addObject("IMG_0042.JPG");
        bead = addObject("bead.tif");
        setMetadata(catalog(), {{brooch, "inventory_no", "KM 40123:17"},
                                {brooch, "object_type", "Brooch"},
                                {brooch, "material", "Bronze"},
                                {brooch, "find_place", "Hill fort"},
                                {brooch, "context", "Layer 3"}});
        makeModel();
        model->part<PlacesModel>().reload();
    }

    // The 3 passed to placeLabels is the id of the box, not the count. That one label is then
    // repeated until there are count of them, so the starting list must not be empty.
    std::unique_ptr<PlaceLabelSheet> sheet(PlaceLabelSheet::Kind kind, int count = 3) {
        std::vector<PlaceLabels::Label> labels = kind == PlaceLabelSheet::Kind::place
                                                     ? placeLabels(catalog(), 3, false)
                                                     : objectLabels(catalog(), {brooch});
        labels.resize(size_t(count), labels.front());
        return std::make_unique<PlaceLabelSheet>(*model, labels, "Labels", kind, ViewEnv{},
                                                 LightboxClose{[this] { ++closed; }});
    }

    const std::optional<LightboxItem>& lightbox() { return model->part<WindowState>().lightbox(); }

    qint64 brooch = 0;
    qint64 bead = 0;
    int closed = 0;
};

} // namespace

TEST_F(LabelDialog, OpenersTitleTheDialogOrDoNothing) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* title;
    };
    QString title;
    const Case cases[] = {
        {"a place", [&] { LabelPrinting::printLabels(*model, 2, false); }, "Label for Shelf B"},
        {"inside", [&] { LabelPrinting::printLabels(*model, 1, true); },
         "Labels for Store room and everything inside"},
        {"childless", [&] { LabelPrinting::printLabels(*model, 4, true); }, "Label for Attic"},
        {"one object", [&] { LabelPrinting::printObjectLabels(*model, {brooch}); }, "Label for KM 40123:17"},
        {"file name",
         [&] {
             // Object 99 does not exist and is dropped, which leaves one label and the singular
             // title.
             LabelPrinting::printObjectLabels(*model, {bead, 99});
         },
         "Label for bead"},
        {"objects",
         [&] {
             LabelPrinting::printObjectLabels(*model, {bead, brooch});
         },
         "Labels for 2 objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first, so a lightbox left by the case before cannot pass for this one's.
        model->part<WindowState>().setLightbox(std::nullopt);
        c.open();
        ASSERT_TRUE(lightbox());
        std::unique_ptr<QWidget> view(lightbox()->view(ViewEnv{}, LightboxClose{}));
        EXPECT_EQ(view->findChild<QLabel*>()->text(), QString::fromUtf8(c.title));
    }
    model->part<WindowState>().setLightbox(std::nullopt);
    // No labels: no dialog and no word of it.
    LabelPrinting::printLabels(*model, 99, false);
    // Place 4 exists but holds no objects, while place 99 above does not exist at all; both end
    // the same way.
    LabelPrinting::printObjectLabelsInPlace(*model, 4);
    EXPECT_FALSE(lightbox());
    EXPECT_FALSE(model->part<NoticeModel>().failure());
    moveObjects(catalog(), {bead}, 3, std::nullopt, std::nullopt, "2024-05-01", std::nullopt);
    // The bead lies in the box, two levels below place 1, so objects in nested places are counted
    // in.
    LabelPrinting::printObjectLabelsInPlace(*model, 1);
    ASSERT_TRUE(lightbox());
}

TEST_F(LabelDialog, ChoicesAreStoredPerKindAndShapeTheOptions) {
    auto places = sheet(PlaceLabelSheet::Kind::place);
    EXPECT_EQ(places->options(),
              (PlaceLabels::Options{false, false, 1, PlaceLabels::Size::small, false, true, false}));
    ASSERT_EQ(places->contentBoxes().size(), 2u);
    places->contentBoxes()[0]->click();
    places->sizeChoice()->chosen(int(PlaceLabels::Size::large));
    // The size has to be chosen first: a large sheet holds 14 labels, so 40 is brought down to 14,
    // whereas the small size with its 65 would have room for it.
    places->startAt()->setValue(40);
    EXPECT_EQ(places->startAt()->value(), 14);
    EXPECT_EQ(defaults.value("labels.place.size").toString(), "large");
    EXPECT_TRUE(defaults.value("labels.place.name").toBool());
    EXPECT_EQ(places->facts(),
              "3 labels · 99 × 38 mm · Avery L7163 or equivalent, 14 to an A4 sheet · print at 100 %");
    // Coordinates never reach a place label, whatever is stored.
    defaults.setValue("labels.place.coordinates", true);
    EXPECT_FALSE(sheet(PlaceLabelSheet::Kind::place)->options().coordinates);

    // An unknown stored size falls back to small, as the 38 × 21 mm in the facts shows.
    defaults.setValue("labels.object.size", "huge");
    auto objects = sheet(PlaceLabelSheet::Kind::object, 1);
    ASSERT_EQ(objects->contentBoxes().size(), 3u);
    EXPECT_EQ(objects->facts(),
              "1 label · 38 × 21 mm · Avery L7651 or equivalent, 65 to an A4 sheet · print at 100 %");
    objects->contentBoxes()[2]->click();
    EXPECT_TRUE(objects->options().coordinates);
    EXPECT_FALSE(objects->options().cutPathAtStart);
    // The name was switched on for places above, but under a key of its own, so objects still have
    // it off.
    EXPECT_FALSE(objects->options().name);
}

TEST_F(LabelDialog, SavingWritesThePdfAndClosesAndAFailedWriteIsTold) {
    auto dialog = sheet(PlaceLabelSheet::Kind::place);
    const QString path = folder.path() + "/TESSARIN labels.pdf";
    dialog->saveTo(path);
    // saveTo returns while the sheets are still being made; the close callback comes later.
    EXPECT_TRUE(dialog->isMaking());
    ASSERT_TRUE(eventually([&] { return closed == 1; }));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));

    dialog->saveTo(folder.path() + "/no such folder/labels.pdf");
    ASSERT_TRUE(eventually([&] { return !dialog->isMaking(); }));
    // Still 1 from the first save: a failed write leaves the dialog open.
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(model->part<NoticeModel>().failure().value_or("").startsWith("The labels were not saved: "));
}

TEST_F(LabelDialog, CancelStopsTheMakingFirstAndClosesSecond) {
    auto dialog = sheet(PlaceLabelSheet::Kind::object, 400);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // PDF. A stopped run ends with the outer set and the inner empty.
    std::optional<std::optional<QByteArray>> outcome;
    dialog->makeSheets([&](std::optional<QByteArray> pdf) { outcome = std::move(pdf); });
    dialog->cancel();
    ASSERT_TRUE(eventually([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(model->part<NoticeModel>().failure());
    // Nothing is being made any more, so this time cancel closes.
    dialog->cancel();
    EXPECT_EQ(closed, 1);
}

TEST_F(LabelDialog, ScreenshotOfTheObjectLabelDialog) {
    defaults.setValue("labels.object.name", true);
    defaults.setValue("labels.object.path", true);
    defaults.setValue("labels.object.size", "medium");
    auto dialog = sheet(PlaceLabelSheet::Kind::object, 12);
    // The dialog is grabbed on its own, without a window behind it, so it has to fill its own
    // background with the theme's plate colour.
    dialog->setAutoFillBackground(true);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Theme::light().plate);
    dialog->setPalette(palette);
    dialog->adjustSize();
    const QImage shot = dialog->grab().toImage();
    ASSERT_TRUE(shot.save(test::outputDir("screens") + "/label-dialog.png"));
    // The preview holds the dark modules of the QR code.
    const QImage preview = dialog->preview(8);
    int dark = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width() / 2; ++x)
            dark += qGray(preview.pixel(x, y)) < 100;
    // Only the left half, where the code stands, is scanned, but the threshold is a twentieth of
    // the whole image. A preview of 400 × 200 pixels would need more than 4000 dark ones among the
    // 40000 scanned.
    EXPECT_GT(dark, preview.width() * preview.height() / 20);
}
