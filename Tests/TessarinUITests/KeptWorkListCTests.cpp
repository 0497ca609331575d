// The export gallery and the import progress card keep what the user is in the middle of — the keys,
// the scroll and the very widgets — while other objects are written, other parts of the model publish
// and the theme switches there and back; a change they show is set in place. Driven through the shown
// main window, keys to the widget with the focus.
#include "ExportWindowTestSupport.h"
#include "KeptWorkExportSupport.h"
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "TessarinUI/Export/ExportGallery.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Export/ExportWhatStep.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Import/ImportProgressCard.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tessarin;

namespace keptimport {
// Photographs of a sherd as a camera leaves them, large enough that each takes a moment to import.
QStringList photographs(const QString& folder, int count);
ImportProgressCard* importingCard(ContentView& content, const ImportModel& imports);
QLabel* filesLine(const QPointer<ImportProgressCard>& card);
} // namespace keptimport

namespace {

class KeptWorkListC : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        defaults->setValue("theme", "light");
    }

    static QWidget* focus() { return QApplication::focusWidget(); }
    // The View menu's keys for the theme, pressed where the focus is.
    void switchTheme(const char* name) { test::switchThemeWithKeys(*window, name); }

    // The finds of a museum's export and `more` plain objects beside them, opened on the export step.
    void openExport(int more) {
        test::fillFindsAndPlainObjects(finds, root, folder.filePath(QStringLiteral("photos")), more);
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 900}));
        ASSERT_NO_FATAL_FAILURE(test::showExportStep(*window, model()));
    }
    ExportView* exportView() { return test::exportViewOf(*window); }
    bool exportReadsSettled() { return test::exportReadsSettle(*window, model()); }

    // Work the user did not start, each publishing while the view is in use: other objects' records
    // written, the focused object's culling changed (which the gallery does not show), the archive and
    // the notices, and the theme switched to dark.
    void publishUnrelated(qint64 shown) {
        for (const qint64 other : {finds.ids[5], finds.ids[6]})
            model().part<RecordActions>().setMetadata(other, QStringLiteral("material"),
                                                      QStringLiteral("clay"));
        test::settle();
        publishCullingArchiveAndNotice(shown);
        settleReads();
        EXPECT_TRUE(exportReadsSettled());
        switchTheme("dark");
        settleReads();
    }

    QString root;
    test::ExportLibraryFixture finds;
};

} // namespace

TEST_F(KeptWorkListC, TheExportGalleryKeepsTheKeysAndItsScrollThroughAThemeSwitchAndShowsAChoiceInPlace) {
    ASSERT_NO_FATAL_FAILURE(openExport(100));
    ExportGallery* gallery = exportView()->gallery();
    ASSERT_NO_FATAL_FAILURE(test::revealGallery(*exportView()));
    ASSERT_TRUE(test::waitUntil([&] { return gallery->scrolls(); }));
    QPointer<QWidget> grid = gallery->grid();
    QPointer<QScrollArea> area;
    for (QScrollArea* each : gallery->findChildren<QScrollArea*>())
        if (each->widget() == grid.data())
            area = each;
    ASSERT_FALSE(area.isNull());
    QPointer<QScrollBar> bar = area->verticalScrollBar();
    ASSERT_TRUE(test::waitUntil([&] { return bar->maximum() > 60; })) << "the grid is taller than its area";

    // The user chooses a find with a click, which gives the grid the keys, and scrolls down.
    const qint64 chosen = finds.ids[3];
    test::clickThumb(gallery, chosen);
    ASSERT_EQ(exportView()->focusedObject(), chosen);
    QPointer<QWidget> keys = focus();
    ASSERT_EQ(keys.data(), grid.data());
    bar->setValue(60);
    test::settle();
    const std::vector<qint64> shownIDs = gallery->inputs().ids;

    publishUnrelated(chosen);
    switchTheme("light");
    settleReads();

    ASSERT_FALSE(grid.isNull()) << "the grid was made again under the user's hands";
    ASSERT_FALSE(area.isNull());
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(gallery, exportView()->gallery());
    EXPECT_EQ(gallery->grid(), grid.data());
    EXPECT_EQ(area->verticalScrollBar(), bar.data());
    EXPECT_EQ(focus(), keys.data()) << "the keys stay where the user left them";
    EXPECT_EQ(gallery->current(), chosen) << "the keys stay on the thumbnail clicked";
    EXPECT_EQ(bar->value(), 60) << "the gallery stays where the user scrolled it";
    EXPECT_EQ(gallery->inputs().ids, shownIDs);
    EXPECT_EQ(exportView()->focusedObject(), chosen);

    // Another find chosen, in view where the user scrolled, shows on the same grid at the same scroll.
    const QRect visible(QPoint(0, bar->value()), area->viewport()->size());
    std::optional<qint64> next;
    for (const auto& [id, square] : gallery->thumbBounds())
        if (id != chosen && visible.contains(gallery->grid()->mapFrom(gallery, square.center())))
            next = id;
    ASSERT_TRUE(next) << "a thumbnail in view";
    test::clickThumb(gallery, *next);
    EXPECT_EQ(exportView()->focusedObject(), next);
    EXPECT_EQ(gallery->grid(), grid.data());
    EXPECT_EQ(bar->value(), 60);
}

TEST_F(KeptWorkListC, TheImportProgressCardGoesOnCountingOnTheSameWidgetsThroughAThemeSwitch) {
    test::addObjects(root, {"sherd-1.jpg"});
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ImportModel& imports = model().part<ImportModel>();
    // Enough files that the run still goes after both switches; it is stopped once the card is read.
    imports.importURLs(keptimport::photographs(folder.filePath("Camera"), 90), std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return keptimport::importingCard(content(), imports) != nullptr; }));
    QPointer<ImportProgressCard> card = content().importOverlay()->progressCard();
    QPointer<SheetButton> stop = card->stopButton();
    const auto filesLine = [&] { return keptimport::filesLine(card); };
    ASSERT_TRUE(test::waitUntil([&] { return filesLine() != nullptr; }));
    QPointer<QLabel> files = filesLine();
    const QList<QWidget*> widgets = card->findChildren<QWidget*>();

    // The theme switches there and back while the files import; the count goes on moving, on the
    // same line of the same card. The card goes when a run ends, so each switch must be followed by
    // a move of the count while the run still goes.
    QStringList seen{files->text()};
    const auto countsAfter = [&](const char* theme) {
        switchTheme(theme);
        const int before = int(seen.size());
        const bool moved = test::waitUntil(
            [&] {
                if (!files.isNull() && !seen.contains(files->text()))
                    seen << files->text();
                return int(seen.size()) > before || !imports.importProgress();
            },
            60000);
        return moved && imports.importProgress();
    };
    ASSERT_TRUE(countsAfter("dark")) << "the run ended before the count moved; too few files";
    ASSERT_TRUE(countsAfter("light")) << "the run ended before the count moved; too few files";

    ASSERT_FALSE(card.isNull()) << "the card was made again as the theme switched";
    ASSERT_NE(content().importOverlay(), nullptr);
    EXPECT_EQ(content().importOverlay()->progressCard(), card.data());
    EXPECT_EQ(card->stopButton(), stop.data());
    EXPECT_FALSE(files.isNull());
    EXPECT_EQ(card->findChildren<QWidget*>(), widgets) << "the card's widgets are the same";
    EXPECT_GE(seen.size(), 3) << "the count moved on after each switch: " << seen.join(", ").toStdString();
    imports.cancelImport();
    ASSERT_TRUE(test::waitUntil([&] { return !imports.isImporting(); }, 120000));
}
