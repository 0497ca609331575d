// The Record tab's collection-management section keeps its opened procedure, the entry the keys are on
// and the panel's scroll while the store changes around the object: another object moved, the box
// that holds this one moved to another shelf, the other object of its entry taken out of it, and the
// theme switched there and back. Driven through
// the shown main window.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"

#include "TessarinCatalog/CollectionManagement/CollectionSettings.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/RecordTab/CollectionManagementSection.h"

#include <QAbstractButton>
#include <QPointer>
#include <QToolButton>

using namespace tessarin;

namespace {

class KeptWorkStoreMove : public test::KeptWorkFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        ids = test::addObjects(root, {"bowl.jpg", "jug.jpg", "lamp.jpg", "cup.jpg"});
        {
            auto library = TessarinLibrary::open(root, false);
            const Catalog& catalog = library->catalog();
            setEnabledProcedures(catalog, {QStringLiteral("location")});
            const qint64 room = addPlace(catalog, QStringLiteral("Room A"), std::nullopt);
            firstShelf = addPlace(catalog, QStringLiteral("Shelf 1"), room);
            secondShelf = addPlace(catalog, QStringLiteral("Shelf 2"), room);
            box = addPlace(catalog, QStringLiteral("Box 3"), firstShelf);
        }
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 700}));
        // One move of two objects: one entry covers both.
        model().part<PlacesModel>().moveObjects({ids[0], ids[1]}, box);
        settleReads();
    }

    CollectionManagementSection* section(QWidget& tab) {
        for (QWidget* child : tab.findChildren<QWidget*>())
            if (auto* found = dynamic_cast<CollectionManagementSection*>(child); found && found->isVisible())
                return found;
        return nullptr;
    }
    // The one entry of the location procedure, while it shows.
    QWidget* entry(QWidget& tab) {
        CollectionManagementSection* shown = section(tab);
        QWidget* block = shown ? shown->findChild<QWidget*>(QStringLiteral("procedure.location")) : nullptr;
        if (!block)
            return nullptr;
        for (QWidget* row : block->findChildren<QWidget*>())
            if (row->objectName().startsWith(QStringLiteral("entry.")) && row->isVisible())
                return row;
        return nullptr;
    }
    // The texts the entry shows, in reading order.
    static QStringList texts(QWidget* row) {
        QStringList all;
        for (QLabel* label : row->findChildren<QLabel*>())
            if (label->isVisible())
                all << label->text();
        return all;
    }

    std::vector<qint64> ids;
    qint64 firstShelf = 0;
    qint64 secondShelf = 0;
    qint64 box = 0;
};

} // namespace

TEST_F(KeptWorkStoreMove, TheLocationEntryKeepsItsRowKeysAndScrollWhileTheStoreMovesAround) {
    QWidget& tab = openInEdit(ids[0], EditTab::record);
    QAbstractButton* unfold = nullptr;
    for (QAbstractButton* button : tab.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("COLLECTION MANAGEMENT"))
            unfold = button;
    ASSERT_NE(unfold, nullptr);
    test::clickInView(unfold);
    ASSERT_TRUE(test::waitUntil([&] { return section(tab) != nullptr; })) << "the click opens the section";
    QWidget* block = section(tab)->findChild<QWidget*>(QStringLiteral("procedure.location"));
    ASSERT_NE(block, nullptr);
    QAbstractButton* fold = block->findChild<QAbstractButton*>(QStringLiteral("fold"));
    ASSERT_NE(fold, nullptr);
    test::clickInView(fold);
    ASSERT_TRUE(test::waitUntil([&] { return entry(tab) != nullptr; })) << "the click opens the procedure";
    QPointer<QWidget> row = entry(tab);
    ASSERT_TRUE(texts(row).join(' ').contains(QStringLiteral("Box 3"))) << texts(row).join('|').toStdString();
    QPointer<QToolButton> more = row->findChild<QToolButton*>(QStringLiteral("more"));
    ASSERT_FALSE(more.isNull());
    ASSERT_NO_FATAL_FAILURE(tabTo(more));
    QScrollBar* scroll = panelScroll(&tab);
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum() / 2);
    test::settle();
    const int scrolled = scroll->value();

    const auto keptInPlace = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_FALSE(row.isNull()) << "the entry was made again";
        ASSERT_FALSE(more.isNull());
        EXPECT_EQ(entry(tab), row.data());
        EXPECT_EQ(QApplication::focusWidget(), more.data()) << "the keys stay on the entry's menu";
        EXPECT_EQ(scroll->value(), scrolled) << "the panel stays where it was scrolled";
    };

    // Another object moved to the other shelf, as the sidebar's drop moves it.
    model().part<PlacesModel>().moveObjects({ids[2]}, secondShelf);
    settleReads();
    ASSERT_NO_FATAL_FAILURE(keptInPlace("another object moved"));

    // The box this object stands in moved to the other shelf: the entry keeps where the object was put.
    const QStringList recorded = texts(row);
    model().part<PlacesModel>().dropOnPlace(QStringLiteral("tessarin-place:") + QString::number(box),
                                            secondShelf);
    settleReads();
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("title"), QStringLiteral("Bowl"));
    settleReads();
    ASSERT_NO_FATAL_FAILURE(keptInPlace("this object's box moved"));
    EXPECT_EQ(texts(row), recorded);

    // The other object taken out of the entry: the entry says so where it stands.
    ASSERT_TRUE(recorded.contains(QStringLiteral("with 1 other object"))) << recorded.join('|').toStdString();
    removeProcedureEntry(model(), row->objectName().mid(6).toLongLong(), ids[1]);
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("title"), QStringLiteral("Bowl, rim"));
    ASSERT_TRUE(test::waitUntil([&] {
        return !row.isNull() && !texts(row).contains(QStringLiteral("with 1 other object"));
    })) << (row ? texts(row).join('|').toStdString() : std::string("the entry was made again"));
    ASSERT_NO_FATAL_FAILURE(keptInPlace("the other object taken out of the entry"));

    test::switchThemeThereAndBack(*window);
    ASSERT_NO_FATAL_FAILURE(keptInPlace("a theme switch"));
    EXPECT_EQ(texts(row).size(), recorded.size() - 1);
}
