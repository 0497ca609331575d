// The export's file list, opened and scrolled with the keys in it, keeps its rows, where it is
// scrolled and the focus while the objects are renamed, the target changes, an object joins the
// export and the rest of the model publishes; each row shows its object's files as they now stand.
// Driven through the shown main window.
#include "ExportWindowTestSupport.h"
#include "KeptWorkExportSupport.h"
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "TestPaths.h"

#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinUI/Export/ExportContentsList.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"

#include <QPointer>
#include <QPushButton>
#include <algorithm>

using namespace tessarin;

namespace {

constexpr int kFileListPlainObjects = 20;

class KeptWorkExportFiles : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        test::fillFindsAndPlainObjects(finds, pinnedLibrary(), folder.filePath(QStringLiteral("photos")),
                                       kFileListPlainObjects);
        defaults->setValue("theme", "light");
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 900}));
        for (const ObjectCard& card : model().part<SortModel>().grid().cards) {
            const bool find = std::count(finds.ids.begin(), finds.ids.end(), card.id) > 0;
            (find ? chosen : plain).push_back(card.id);
        }
        ASSERT_EQ(plain.size(), std::size_t(kFileListPlainObjects));
        // One plain object stays out of the export until the test adds it.
        left = plain.back();
        plain.pop_back();
        chosen.insert(chosen.end(), plain.begin(), plain.end());
        model().part<SortModel>().setSelection({chosen.begin(), chosen.end()});
        model().part<ExportModel>().setExportScope(ExportScope::selection);
        ASSERT_NO_FATAL_FAILURE(test::showExportStep(*window, model()));
    }

    ExportView* view() { return test::exportViewOf(*window); }
    ExportContentsList* list() { return view()->whatStep()->findChild<ExportContentsList*>(); }
    QScrollArea* listScroll() {
        ExportContentsList* shown = list();
        if (!shown)
            return nullptr;
        for (QScrollArea* area : shown->findChildren<QScrollArea*>())
            if (area->isVisible())
                return area;
        return nullptr;
    }
    // The shown line that reads `text`, inside the file list.
    MiddleCutLine* line(const QString& text) {
        ExportContentsList* shown = list();
        if (!shown)
            return nullptr;
        for (MiddleCutLine* each : shown->findChildren<MiddleCutLine*>())
            if (each->isVisible() && each->text() == text)
                return each;
        return nullptr;
    }
    // Every shown line of the file list, top to bottom.
    QStringList shownLines() {
        QStringList texts;
        ExportContentsList* shown = list();
        if (!shown)
            return texts;
        std::vector<MiddleCutLine*> lines;
        for (MiddleCutLine* each : shown->findChildren<MiddleCutLine*>())
            if (each->isVisible())
                lines.push_back(each);
        std::sort(lines.begin(), lines.end(), [shown](MiddleCutLine* a, MiddleCutLine* b) {
            return a->mapTo(shown, QPoint()).y() < b->mapTo(shown, QPoint()).y();
        });
        for (MiddleCutLine* each : lines)
            texts << each->text();
        return texts;
    }
    // The lines the list should show for the export as it now stands, read from the catalogue.
    QStringList expectedLines() {
        const ExportWindowState& state = view()->state();
        const std::map<qint64, QString> names = filenames(model().library().catalog(), chosen);
        QStringList texts;
        for (const ExportContentsList::Entry& entry : ExportContentsList::entries(state.plan))
            for (const QString& text : ExportContentsList::lines(
                     entry, names, model().part<ExportModel>().exportStep().exportTarget))
                texts << (text.startsWith('\t') ? text.mid(1) : text);
        return texts;
    }
    QString nameOf(qint64 id) { return filenames(model().library().catalog(), {id}).at(id); }

    test::ExportLibraryFixture finds;
    std::vector<qint64> chosen;
    std::vector<qint64> plain;
    qint64 left = 0;
};

TEST_F(KeptWorkExportFiles, TheFileListKeepsItsRowsScrollAndFocusAndShowsRenamesTargetAndPlanInPlace) {
    QPointer<QPushButton> disclose;
    for (QPushButton* button : view()->whatStep()->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("The files, by name"))
            disclose = button;
    ASSERT_FALSE(disclose.isNull());
    test::clickInView(disclose);
    ASSERT_TRUE(test::waitUntil([&] { return listScroll() != nullptr; })) << "a long list scrolls";
    ASSERT_TRUE(test::waitUntil([&] { return shownLines() == expectedLines(); }));

    // Into the list with the keys, then part of the way down it.
    QPointer<QScrollArea> scroll = listScroll();
    ASSERT_EQ(QApplication::focusWidget(), disclose.data()) << "the click gives the disclosure the keys";
    for (int presses = 0; presses < 10 && QApplication::focusWidget() != scroll.data(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), scroll.data()) << "Tab reaches the file list";
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 3);
    test::settle();
    const int scrolled = bar->value();

    const qint64 angled = finds.withAngles;
    const qint64 renamedA = plain[plain.size() - 1];
    const qint64 renamedB = plain[plain.size() - 2];
    QPointer<MiddleCutLine> angledName = line(nameOf(angled));
    QPointer<MiddleCutLine> nameA = line(nameOf(renamedA));
    QPointer<MiddleCutLine> nameB = line(nameOf(renamedB));
    QPointer<MiddleCutLine> firstName = line(nameOf(view()->state().plan.front().id));
    ASSERT_TRUE(angledName && nameA && nameB && firstName);
    ASSERT_NE(line(QStringLiteral("Angles")), nullptr);

    const auto keptInPlace = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_FALSE(scroll.isNull()) << "the list was made again";
        EXPECT_FALSE(angledName.isNull() || nameA.isNull() || nameB.isNull() || firstName.isNull())
            << "a row that stays was made again";
        EXPECT_EQ(QApplication::focusWidget(), scroll.data()) << "the keys stay in the list";
        EXPECT_EQ(bar->value(), scrolled) << "the list stays where it was scrolled";
        EXPECT_EQ(shownLines(), expectedLines());
    };

    // Two objects renamed to a numbered name: their rows show the new names on the same lines.
    RecordActions& records = model().part<RecordActions>();
    records.renameInCatalog(renamedB, QStringLiteral("Vase-1.jpg"));
    records.renameInCatalog(renamedA, QStringLiteral("Vase-2.jpg"));
    const QString newA = nameOf(renamedA);
    ASSERT_TRUE(test::waitUntil([&] { return !nameA.isNull() && nameA->text() == newA; }))
        << "the renamed row shows the new name where it stands";
    EXPECT_EQ(nameB->text(), nameOf(renamedB));
    ASSERT_NO_FATAL_FAILURE(keptInPlace("renamed"));

    // The archive takes no angles: the angle lines go, the object's row stays.
    model().part<ExportModel>().setExportTarget(ExportTarget::archive);
    ASSERT_TRUE(test::waitUntil([&] { return line(QStringLiteral("Angles")) == nullptr; }));
    ASSERT_NO_FATAL_FAILURE(keptInPlace("another target"));

    // Another object joins the export: its row is added, the others stand.
    chosen.push_back(left);
    model().part<SortModel>().setSelection({chosen.begin(), chosen.end()});
    ASSERT_TRUE(test::exportReadsSettle(*window, model()));
    ASSERT_TRUE(test::waitUntil([&] { return line(nameOf(left)) != nullptr; })) << "the new object is listed";
    ASSERT_NO_FATAL_FAILURE(keptInPlace("an object added"));

    // Work the list does not show: a write to an exported object's record, a library-wide write, the
    // grid's tiles and the edit step's choices, then the theme there and back.
    records.setMetadata(chosen.front(), QStringLiteral("material"), QStringLiteral("fired clay"));
    model().part<CatalogChanges>().announce({{}, Change::rating | Change::flag});
    SortModel& sort = model().part<SortModel>();
    sort.setTileSize(sort.grid().tileSize + 20);
    EditModel& edit = model().part<EditModel>();
    edit.setDustSize(edit.edit().dustSize * 1.5);
    test::settle(80);
    ASSERT_TRUE(test::exportReadsSettle(*window, model()));
    test::switchThemeThereAndBack(*window);
    ASSERT_TRUE(test::exportReadsSettle(*window, model()));
    test::settle(80);
    ASSERT_NO_FATAL_FAILURE(keptInPlace("unrelated work and a theme switch"));
    EXPECT_TRUE(window->grab().save(test::outputDir("screens") + "/export-file-list-kept.png"));
}

} // namespace
