// The Object and Record tabs of the shown main window keep what the user is in the middle of while
// the model publishes: typed text, focus and cursor, the panel's scroll, and the very widgets. A
// write to the shown object is set in place in the widgets that show it. Everything is driven as a
// user drives it, through the shown window and the widget that has the focus.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "MeasureTestSupport.h"
#include "PoolGate.h"
#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Database/Connection.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Import/ImportOverlay.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/PanelReadingLane.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AnglesView.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/RecordTab/CollectionManagementSection.h"
#include "TessarinUI/RecordTab/EmbargoSection.h"
#include "TessarinUI/RecordTab/FindSpotSection.h"
#include "TessarinUI/RecordTab/LicenseView.h"
#include "TessarinUI/RecordTab/MetadataForm.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/RecordTab/YearSpanView.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>

using namespace tessarin;

CommitField* formField(QWidget& tab, const QString& key);

namespace {

class KeptWorkObjectRecordTest : public test::KeptWorkFixture {
protected:
    // A library of four photographs: the first with a view (the second), a piece it belongs with (the
    // third), a pinned note and a linked model; the fourth stands alone. Opened as the user opens it.
    void SetUp() override {
        root = pinnedLibrary();
        ids = objectWithAViewAPieceAndANote(root);
        addAttachmentLink(TessarinLibrary::open(root, false)->catalog(), ids[0], ModelPlatform::sketchfab,
                          QStringLiteral("https://sketchfab.com/3d-models/bowl-0123456789abcdef"),
                          QStringLiteral("Bowl model"));
        ASSERT_NO_FATAL_FAILURE(openWindow({1280, 760}));
    }

    const Catalog& catalog() { return model().library().catalog(); }

    // Opens the first object on a tab of the Edit step and waits for the tab to show.
    QWidget& openOn(EditTab tab) { return openInEdit(ids[0], tab); }

    // Opens the Record tab and clicks into its title field, as a user starts typing a title.
    QPointer<QLineEdit> intoTitle() {
        QWidget& shown = openOn(EditTab::record);
        EXPECT_TRUE(test::waitUntil([&] { return formField(shown, "title") != nullptr; }));
        CommitField* title = formField(shown, "title");
        QPointer<QLineEdit> field(title ? title->editor() : nullptr);
        if (field)
            test::clickInView(field);
        EXPECT_EQ(QApplication::focusWidget(), field.data());
        return field;
    }
    // Work the user did not start, each publishing while the tab is in use: another object's record
    // written, the shown object's culling changed (which no tab shows), and other parts of the model.
    void publishUnrelated() {
        model().part<RecordActions>().setMetadata(ids[3], QStringLiteral("title"), QStringLiteral("Lid"));
        test::settle();
        publishCullingArchiveAndNotice(ids[0]);
        test::settle(120);
    }

    QString root;
    std::vector<qint64> ids;
};

// The widgets of the Object tab's rows, by what they show; each goes null when its row is made again.
struct ObjectRows {
    QPointer<QWidget> viewRow;
    QPointer<QWidget> pieceRow;
    QPointer<CommitField> note;
    QPointer<CommitField> attachmentTitle;
    QPointer<ChoiceBox> viewSide;

    static ObjectRows of(QWidget& tab) {
        ObjectRows rows;
        for (ChoiceBox* side : tab.findChildren<ChoiceBox*>(QStringLiteral("angleSide")))
            if (side->isVisible()) {
                rows.viewSide = side;
                rows.viewRow = side->parentWidget();
            }
        for (QLabel* piece : tab.findChildren<QLabel*>(QStringLiteral("piece")))
            if (piece->isVisible())
                rows.pieceRow = piece->parentWidget();
        for (CommitField* field : tab.findChildren<CommitField*>()) {
            if (!field->isVisible())
                continue;
            if (field->objectName().startsWith(QStringLiteral("note:")))
                rows.note = field;
            if (field->objectName().startsWith(QStringLiteral("attachmentTitle:")))
                rows.attachmentTitle = field;
        }
        return rows;
    }
    bool operator==(const ObjectRows& other) const {
        return viewRow.data() == other.viewRow.data() && pieceRow.data() == other.pieceRow.data() &&
               note.data() == other.note.data() && attachmentTitle.data() == other.attachmentTitle.data() &&
               viewSide.data() == other.viewSide.data();
    }
};

// The Object and Record tabs' lane held, once what runs there has ended, until `open` or the end of the test.
class LaneHeld {
public:
    LaneHeld() : gate_((panelReadingLane().waitForDone(), panelReadingLane()), 1) {}
    ~LaneHeld() {
        open();
        panelReadingLane().waitForDone();
    }
    LaneHeld(const LaneHeld&) = delete;
    LaneHeld& operator=(const LaneHeld&) = delete;

    bool holds() { return gate_.holds(1); }
    void open() {
        if (!opened_)
            gate_.open(1);
        opened_ = true;
    }

private:
    test::PoolGate gate_;
    bool opened_ = false;
};

} // namespace

TEST_F(KeptWorkObjectRecordTest, TheObjectTabKeepsTypingScrollAndItsRowsWhileTheModelPublishes) {
    QWidget& shown = openOn(EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return ObjectRows::of(shown).note != nullptr; }));
    const ObjectRows before = ObjectRows::of(shown);
    ASSERT_NE(before.viewRow, nullptr);
    ASSERT_NE(before.pieceRow, nullptr);
    ASSERT_NE(before.attachmentTitle, nullptr);
    QPointer<QLineEdit> field(before.note->editor());
    ASSERT_NO_FATAL_FAILURE(typeAtTheEnd(field, QStringLiteral(" at the foot")));
    QScrollBar* scroll = panelScroll(&shown);
    ASSERT_NE(scroll, nullptr);
    const int offset = scroll->value();

    publishUnrelated();
    // A write to the shown object that another row shows: that row is set, the typing stands.
    const AttachmentRow link = attachments(catalog(), ids[0]).at(0);
    ObjectParts::setAttachmentTitle(model(), link, QStringLiteral("Bowl, whole"));
    ASSERT_TRUE(test::waitUntil([&] {
        return before.attachmentTitle && before.attachmentTitle->text() == "Bowl, whole";
    })) << "the attachment's new title shows in its own field";

    ASSERT_FALSE(field.isNull()) << "the note was made again under the user's hands";
    EXPECT_EQ(ObjectRows::of(shown), before) << "every row keeps its widgets";
    EXPECT_EQ(QApplication::focusWidget(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("rim chipped at the foot"));
    EXPECT_EQ(field->cursorPosition(), field->text().size() - 1);
    EXPECT_EQ(scroll->value(), offset) << "the panel stays where the user scrolled it";
    EXPECT_EQ(objectNotes(catalog(), ids[0]).at(0).text, "rim chipped") << "nothing typed is written yet";
}

TEST_F(KeptWorkObjectRecordTest, TheObjectTabShowsAWriteToItsObjectOrToAPictureOfItsGroupInPlace) {
    QWidget& shown = openOn(EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return ObjectRows::of(shown).viewSide != nullptr; }));
    const ObjectRows before = ObjectRows::of(shown);
    EXPECT_EQ(before.viewSide->text(), "— side —");

    // The view's side, written as its row's menu writes it: the write names the view, not the hero.
    model().part<RecordActions>().setSide(ids[1], QStringLiteral("back"));
    ASSERT_TRUE(test::waitUntil([&] { return before.viewSide && before.viewSide->text() == "Back"; }))
        << "the view's row shows its new side in place";
    // The piece's catalogue name.
    model().part<RecordActions>().renameInCatalog(ids[2], QStringLiteral("sherd-3, rim"));
    ASSERT_TRUE(test::waitUntil([&] {
        auto* name = before.pieceRow ? before.pieceRow->findChild<MiddleElidedLabel*>(QStringLiteral("piece"))
                                     : nullptr;
        return name && name->fullText() == "sherd-3, rim";
    })) << "the piece's row shows its new name in place";
    // The object's own pinned note, written elsewhere.
    const ObjectNote note = objectNotes(catalog(), ids[0]).at(0);
    ObjectParts::updateNote(model(), note.id, QStringLiteral("rim chipped twice"));
    ASSERT_TRUE(test::waitUntil([&] { return before.note && before.note->draft() == "rim chipped twice"; }))
        << "the note shows its new text in place";

    EXPECT_EQ(ObjectRows::of(shown), before) << "each row was set in place, not made again";
}

// Whether a square shows the red picture the tests store, at its middle.
bool showsRed(QWidget* square) {
    if (!square)
        return false;
    const QColor middle = square->grab().toImage().pixelColor(square->width() / 2, square->height() / 2);
    return middle.red() > 200 && middle.green() < 60 && middle.blue() < 60;
}

// A row whose kind of content changes, or whose picture does, is set in place: another picture of a
// view or a piece, a view become the hero, a link become a file, a shape of another type. Each row
// keeps its widgets, and the user typing in a note keeps the keys and the panel its scroll.
TEST_F(KeptWorkObjectRecordTest, ARowWhosePictureOrKindChangesIsSetInItsOwnWidgets) {
    QWidget& shown = openOn(EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return ObjectRows::of(shown).note != nullptr; }));
    const qint64 link = attachments(catalog(), ids[0]).at(0).id;
    model().library().catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO annotations (object_id, geometry_json, label) VALUES (?, "
                                  "'{\"type\":\"line\"}', 'crack')"),
                   {ids[0]});
    });
    model().part<CatalogChanges>().announce({{ids[0]}, Change::record});
    const auto shapeRow = [&]() -> QWidget* {
        for (QLabel* label : shown.findChildren<QLabel*>(QStringLiteral("annotationLabel")))
            if (label->text() == "crack")
                return label->parentWidget()->parentWidget();
        return nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return shapeRow() != nullptr; }));
    const QPointer<QWidget> shape = shapeRow();
    const ObjectRows before = ObjectRows::of(shown);
    ASSERT_TRUE(before.viewRow && before.pieceRow && before.attachmentTitle);
    const QPointer<QWidget> attachment = before.attachmentTitle->parentWidget()->parentWidget();
    QPointer<QLineEdit> field(before.note->editor());
    ASSERT_NO_FATAL_FAILURE(typeAtTheEnd(field, QStringLiteral(" at the foot")));
    QScrollBar* scroll = panelScroll(&shown);
    ASSERT_NE(scroll, nullptr);
    const int offset = scroll->value();
    auto* heroMark = before.viewRow->findChild<QLabel*>(QStringLiteral("heroMark"));
    ASSERT_NE(heroMark, nullptr);
    EXPECT_FALSE(heroMark->isVisible()) << "the view is not the hero yet";

    // New pictures of the view and the piece, the link made a stored picture, the shape a polygon,
    // and the view made the hero: each written as another part of the program writes it.
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = root + QStringLiteral("/red.png");
    ASSERT_TRUE(red.save(picture));
    model().library().catalog().writer().write([&](Connection& db) {
        for (const qint64 id : {ids[1], ids[2]})
            db.execute(
                QStringLiteral("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)"),
                {id, picture});
        db.execute(
            QStringLiteral("UPDATE attachments SET external_url = NULL, platform = NULL, kind = 'image', "
                           "filename = 'bowl.png', path = ?, bytes = 2048 WHERE id = ?"),
            {picture, link});
        db.execute(QStringLiteral("UPDATE annotations SET geometry_json = '{\"type\":\"polygon\"}'"));
    });
    model().part<CatalogChanges>().announce({{ids[0], ids[1], ids[2]}, Change::record | Change::pictures});
    model().part<RecordActions>().makeHero(ids[1]);
    ASSERT_TRUE(test::waitUntil([&] { return heroMark->isVisible(); }))
        << "the view's row shows it is the hero";
    ASSERT_TRUE(test::waitUntil([&] {
        return showsRed(before.viewRow ? before.viewRow->findChild<Thumbnail*>() : nullptr) &&
               showsRed(before.pieceRow ? before.pieceRow->findChild<Thumbnail*>() : nullptr) &&
               showsRed(attachment ? attachment->findChild<Thumbnail*>() : nullptr);
    })) << "the view, the piece and the attachment show their new pictures in their own rows";
    publishUnrelated();

    ASSERT_FALSE(before.viewRow.isNull()) << "the view's row was made again";
    EXPECT_EQ(ObjectRows::of(shown).viewRow, before.viewRow);
    EXPECT_FALSE(before.viewRow->findChild<SheetButton*>()->isVisible())
        << "the hero has no button that makes it the hero or detaches it";
    ASSERT_FALSE(before.pieceRow.isNull()) << "the piece's row was made again";
    ASSERT_FALSE(attachment.isNull()) << "the attachment's row was made again";
    EXPECT_EQ(before.attachmentTitle->placeholder(), "bowl.png") << "a file's title stands in for its name";
    EXPECT_FALSE(attachment->findChild<QLabel*>(QStringLiteral("linkLine"))->isVisible());
    EXPECT_TRUE(
        attachment->findChild<ChoiceBox*>(QStringLiteral("attachmentCategory:%1").arg(link))->isVisible());
    EXPECT_TRUE(attachment->findChild<QWidget*>(QStringLiteral("Reveal:%1").arg(link))->isVisible())
        << "a file can be shown where it lies";
    ASSERT_FALSE(shape.isNull()) << "the shape's row was made again";
    EXPECT_EQ(shape->findChild<QLabel*>(QStringLiteral("rowName"))->text(), "polygon");

    ASSERT_FALSE(field.isNull()) << "the note was made again under the user's hands";
    EXPECT_EQ(QApplication::focusWidget(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("rim chipped at the foot"));
    EXPECT_EQ(scroll->value(), offset) << "the panel stays where the user scrolled it";
}

// The Object tab reads its sections from the catalogue when a write to its object is announced, on
// a lane of its own: the side set from outside shows with every thread of the shared pool held.
TEST_F(KeptWorkObjectRecordTest, TheObjectTabShowsAWriteOnTheWindowsTurnWithTheBackgroundHeld) {
    QWidget& shown = openOn(EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return ObjectRows::of(shown).viewSide != nullptr; }));
    const ObjectRows before = ObjectRows::of(shown);
    test::settle(80);
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.waitForDone();
    const int threads = pool.maxThreadCount();
    window->setUpdatesEnabled(false);
    test::PoolGate held(pool, threads);
    const auto restored = qScopeGuard([&] {
        held.open(threads);
        pool.waitForDone();
        window->setUpdatesEnabled(true);
    });
    ASSERT_TRUE(held.holds(threads));

    model().part<RecordActions>().setSide(ids[1], QStringLiteral("back"));
    EXPECT_TRUE(test::waitUntil([&] { return before.viewSide && before.viewSide->text() == "Back"; }, 3000))
        << "the view's row shows its new side without waiting for background work";
    EXPECT_EQ(ObjectRows::of(shown), before);
}

// The same read never runs on the window's thread: while the tab's lane is held the side set from
// outside does not show, and it shows once the lane reads it.
TEST_F(KeptWorkObjectRecordTest, TheObjectTabReadsAWriteOffTheWindowsThread) {
    QWidget& shown = openOn(EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return ObjectRows::of(shown).viewSide != nullptr; }));
    const ObjectRows before = ObjectRows::of(shown);
    auto* tab = shown.findChild<ObjectTab*>();
    ASSERT_NE(tab, nullptr);
    const QString side = before.viewSide->text();
    ASSERT_NE(side, "Back");
    test::settle(80);
    LaneHeld held;
    ASSERT_TRUE(held.holds());

    model().part<RecordActions>().setSide(ids[1], QStringLiteral("back"));
    test::settle(300);
    EXPECT_EQ(before.viewSide->text(), side) << "nothing was read on the window's turn";
    held.open();
    EXPECT_TRUE(test::waitUntil([&] { return before.viewSide && before.viewSide->text() == "Back"; }, 3000))
        << "the lane's read shows";
    EXPECT_EQ(ObjectRows::of(shown), before);
}

// Opening an object reads its parts on the tab's lane too: while the lane is held, the tab of the newly
// opened object shows its headings and none of its parts, nor the parts of the object open before; once the
// lane reads, the parts show.
TEST_F(KeptWorkObjectRecordTest, TheObjectTabReadsAnOpenedObjectOffTheWindowsThread) {
    QWidget& before = openOn(EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return ObjectRows::of(before).note != nullptr; }));
    QPointer<ObjectTab> first = before.findChild<ObjectTab*>();
    ASSERT_FALSE(first.isNull());
    LaneHeld held;
    ASSERT_TRUE(held.holds());

    const auto openedTab = [&]() -> ObjectTab* {
        const auto* edit = dynamic_cast<EditView*>(content().stepView());
        auto* tab = edit && edit->panel() ? edit->panel()->findChild<ObjectTab*>() : nullptr;
        return tab != first.data() ? tab : nullptr;
    };
    model().part<SortState>().openOn(ids[3], EditTab::object);
    ASSERT_TRUE(test::waitUntil([&] { return openedTab() != nullptr; }));
    EXPECT_EQ(ObjectRows::of(*openedTab()), ObjectRows{}) << "no part of the object open before shows";
    first = openedTab();
    model().part<SortState>().openOn(ids[0], EditTab::object);
    test::settle(300);
    QPointer<ObjectTab> opened = openedTab();
    ASSERT_FALSE(opened.isNull());
    const ObjectRows waiting = ObjectRows::of(*opened);
    EXPECT_EQ(waiting, ObjectRows{}) << "nothing was read on the window's turn";
    EXPECT_EQ(opened->angles(), nullptr);
    QStringList headings;
    for (QWidget* child : opened->findChildren<QWidget*>())
        if (auto* heading = dynamic_cast<RecordSection*>(child); heading && heading->isVisible())
            headings << heading->text();
    EXPECT_EQ(headings.size(), 5) << headings.join(' ').toStdString();

    held.open();
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const ObjectRows rows = opened ? ObjectRows::of(*opened) : ObjectRows{};
            return rows.viewRow && rows.pieceRow && rows.note && rows.attachmentTitle;
        },
        3000))
        << "the lane's read shows the opened object's parts";
}

// The fields of the record form a test types in and writes to, by their names.
CommitField* formField(QWidget& tab, const QString& key) {
    for (CommitField* field : tab.findChildren<CommitField*>(QStringLiteral("field:") + key))
        if (field->isVisible())
            return field;
    return nullptr;
}

// Opening an object reads its record on the same lane: while the lane is held, the
// Record tab of the newly opened object shows its headings and no field, none of the object open before;
// once the lane reads, the opened object's record shows.
TEST_F(KeptWorkObjectRecordTest, TheRecordTabReadsAnOpenedObjectOffTheWindowsThread) {
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("title"), QStringLiteral("Amphora"));
    model().part<RecordActions>().setMetadata(ids[3], QStringLiteral("title"), QStringLiteral("Lid"));
    QWidget& before = openOn(EditTab::record);
    ASSERT_TRUE(test::waitUntil(
        [&] { return formField(before, "title") && formField(before, "title")->text() == "Amphora"; }));
    const QPointer<RecordTab> first = before.findChild<RecordTab*>();
    ASSERT_FALSE(first.isNull());
    LaneHeld held;
    ASSERT_TRUE(held.holds());

    const auto openedTab = [&]() -> RecordTab* {
        const auto* edit = dynamic_cast<EditView*>(content().stepView());
        auto* tab = edit && edit->panel() ? edit->panel()->findChild<RecordTab*>() : nullptr;
        return tab != first.data() ? tab : nullptr;
    };
    model().part<SortState>().openOn(ids[3], EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] { return openedTab() != nullptr; }));
    test::settle(300);
    const QPointer<RecordTab> opened = openedTab();
    ASSERT_FALSE(opened.isNull());
    EXPECT_EQ(opened->form(), nullptr) << "nothing was read on the window's turn";
    QStringList fields;
    for (CommitField* field : opened->findChildren<CommitField*>())
        if (field->isVisible())
            fields << field->text();
    EXPECT_EQ(fields, QStringList{}) << "no field shows, least of all the object open before";
    EXPECT_EQ(opened->headings().size(), 5) << opened->headings().join(' ').toStdString();

    held.open();
    EXPECT_TRUE(test::waitUntil([&] {
        CommitField* title = opened ? formField(*opened, "title") : nullptr;
        return title && title->text() == "Lid";
    })) << "the lane's read shows the opened object's record";
}

TEST_F(KeptWorkObjectRecordTest, TheRecordFormKeepsTypingScrollAndItsFieldsWhileTheModelPublishes) {
    QWidget& shown = openOn(EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] { return formField(shown, "title") && formField(shown, "weight_g"); }));
    const QPointer<CommitField> title = formField(shown, "title");
    const QPointer<CommitField> weight = formField(shown, "weight_g");
    QPointer<QLineEdit> field(title->editor());
    test::clickInView(field);
    ASSERT_EQ(QApplication::focusWidget(), field.data()) << "the click gives the title the keys";
    type(QStringLiteral("Amphora"));
    press(Qt::Key_Left);
    QScrollBar* scroll = panelScroll(&shown);
    ASSERT_NE(scroll, nullptr);
    const int offset = scroll->value();

    publishUnrelated();
    // The same object's record written elsewhere, in another field: that field shows it in place.
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("weight_g"), QStringLiteral("412"));
    ASSERT_TRUE(test::waitUntil([&] { return weight && weight->text() == "412"; }))
        << "the written field shows the value in place";

    ASSERT_FALSE(field.isNull()) << "the title was made again under the user's hands";
    EXPECT_EQ(formField(shown, "title"), title.data());
    EXPECT_EQ(formField(shown, "weight_g"), weight.data()) << "the written field is set in place";
    EXPECT_EQ(QApplication::focusWidget(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("Amphora"));
    EXPECT_EQ(field->cursorPosition(), 6);
    EXPECT_EQ(scroll->value(), offset) << "the panel stays where the user scrolled it";
}

TEST_F(KeptWorkObjectRecordTest, TheRecordTabShowsAWriteToItsObjectInTheWidgetsThatShowIt) {
    QWidget& shown = openOn(EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] { return formField(shown, "title") != nullptr; }));
    auto* tab = shown.findChild<RecordTab*>();
    ASSERT_NE(tab, nullptr);
    const QPointer<CommitField> title = formField(shown, "title");
    const QPointer<QPushButton> pin = tab->findSpot()->mapButton();
    EXPECT_EQ(pin->text(), "Place on Map");

    // The licence's list, opened as the user opens it.
    test::clickInView(tab->license()->button("Pick a licence"));
    ASSERT_EQ(tab->license()->mode(), LicenseView::Mode::pick);
    const QPointer<QWidget> statement = tab->license()->findChild<QWidget*>("statement:CC BY");
    ASSERT_TRUE(statement && statement->isVisible());

    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("title"), QStringLiteral("Lid, whole"));
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("dc:rights"),
                                              QStringLiteral("CC BY 4.0"));
    setFindSpot(model(), ids[0], FindSpot::spot(37.9715, 23.7257, QStringLiteral("Athens")));
    ASSERT_TRUE(setEmbargo(model(), ids[0], QStringLiteral("2099-01-01")) == std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] {
        return title && title->draft() == "Lid, whole" && pin && pin->text() == "Move Pin" &&
               tab->embargo()->box()->isChecked();
    })) << "the title, the find spot and the embargo show what was written, in place";

    EXPECT_EQ(formField(shown, "title"), title.data());
    EXPECT_EQ(tab->findSpot()->mapButton(), pin.data());
    EXPECT_EQ(tab->findSpot()->shownLines(), (QStringList{"Athens", "37.97150, 23.72570"}));
    ASSERT_TRUE(test::waitUntil([&] { return tab->license()->button("Clear") != nullptr; }))
        << "the licence shows the statement written";
    EXPECT_EQ(tab->license()->mode(), LicenseView::Mode::pick) << "the list the user opened stays open";
    EXPECT_FALSE(statement.isNull()) << "the list's rows are the ones the user opened";
    EXPECT_TRUE(statement && statement->isVisible());
}

TEST_F(KeptWorkObjectRecordTest, LeavingAFieldWithNothingTypedShowsTheValueWrittenMeanwhileAndWritesNothing) {
    QPointer<QLineEdit> field = intoTitle();
    ASSERT_TRUE(field && QApplication::focusWidget() == field.data());

    // Written elsewhere while the user is in the field: the field is left as the user has it.
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("title"), QStringLiteral("Lid"));
    test::settle(120);
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(field->text(), QString()) << "the field the user is in is not overwritten";

    press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), field.data());
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(field->text(), "Lid") << "the value written meanwhile shows once the user leaves";
    EXPECT_EQ(metadataValues(catalog(), ids[0]).at("title"), "Lid") << "the untouched field wrote nothing";
}

TEST_F(KeptWorkObjectRecordTest, AnUnfoldedProcedureKeepsItsBlockAndRowsWhileEntriesArrive) {
    const auto entry = [this](const char* date, const char* condition) {
        return addProcedureEntry(
            catalog(), QStringLiteral("condition"), {ids[0]},
            {{{QStringLiteral("date"), QString(date)}, {QStringLiteral("condition"), QString(condition)}},
             {}},
            QString(date));
    };
    const qint64 first = entry("2024-01-01", "Good");
    defaults->setValue(RecordTab::collectionManagementKey(), true);
    QWidget& shown = openOn(EditTab::record);
    // The entries come with the tab's read of its object, as the form's fields do.
    ASSERT_TRUE(test::waitUntil([&] { return formField(shown, "title") != nullptr; }));
    auto* tab = shown.findChild<RecordTab*>();
    ASSERT_TRUE(tab && tab->collectionManagement());
    const QPointer<QWidget> block = tab->collectionManagement()->findChild<QWidget*>("procedure.condition");
    ASSERT_TRUE(block);
    test::clickInView(block->findChild<QAbstractButton*>("fold"));
    const QPointer<QWidget> row = block->findChild<QWidget*>(QStringLiteral("entry.%1").arg(first));
    ASSERT_TRUE(row && row->isVisible()) << "the click unfolds the entries";

    publishUnrelated();
    entry("2024-02-01", "Fair");
    model().part<CatalogChanges>().announce({{ids[0]}, Change::record});
    const auto count = [&] {
        auto* number = block ? block->findChild<QLabel*>(QStringLiteral("count")) : nullptr;
        return number ? number->text() : QString();
    };
    ASSERT_TRUE(test::waitUntil([&] { return count() == "2"; })) << "the new entry is counted in place";

    EXPECT_FALSE(block.isNull()) << "the procedure's block stands";
    EXPECT_FALSE(row.isNull()) << "the entry shown before keeps its row";
    EXPECT_TRUE(row && row->isVisible()) << "the procedure stays unfolded";
}

// An entry written again, or left by the other object it was on, is set on its own row: the new
// values show, the line about the other objects goes, and the user typing a title keeps the keys.
TEST_F(KeptWorkObjectRecordTest, AnEntryThatReadsOtherwiseIsSetOnItsOwnRow) {
    const qint64 shared = addProcedureEntry(catalog(), QStringLiteral("condition"), {ids[0], ids[3]},
                                            {{{QStringLiteral("date"), QStringLiteral("2024-01-01")},
                                              {QStringLiteral("condition"), QStringLiteral("Good")}},
                                             {}},
                                            QStringLiteral("2024-01-01"));
    defaults->setValue(RecordTab::collectionManagementKey(), true);
    QWidget& shown = openOn(EditTab::record);
    // The entries come with the tab's read of its object, as the form's fields do.
    ASSERT_TRUE(test::waitUntil([&] { return formField(shown, "title") != nullptr; }));
    auto* tab = shown.findChild<RecordTab*>();
    ASSERT_TRUE(tab && tab->collectionManagement());
    QWidget* block = tab->collectionManagement()->findChild<QWidget*>("procedure.condition");
    ASSERT_NE(block, nullptr);
    test::clickInView(block->findChild<QAbstractButton*>("fold"));
    const QPointer<QWidget> row = block->findChild<QWidget*>(QStringLiteral("entry.%1").arg(shared));
    ASSERT_TRUE(row && row->isVisible());
    auto* values = row->findChild<QLabel*>(QStringLiteral("values"));
    auto* others = row->findChild<QLabel*>(QStringLiteral("others"));
    ASSERT_TRUE(values && others);
    EXPECT_TRUE(values->text().contains("Good"));
    EXPECT_TRUE(others->isVisible()) << "the entry is on another object too";
    const auto removeText = [&] {
        for (QAction* action : row->findChild<QMenu*>()->actions())
            if (action->objectName() == "remove")
                return action->text().remove(QLatin1Char('&'));
        return QString();
    };
    EXPECT_EQ(removeText(), "Remove for This Object");
    QPointer<QLineEdit> field = intoTitle();
    ASSERT_NO_FATAL_FAILURE(typeAtTheEnd(field, QStringLiteral("Jar")));

    updateProcedureEntry(catalog(), shared,
                         {{{QStringLiteral("date"), QStringLiteral("2024-01-01")},
                           {QStringLiteral("condition"), QStringLiteral("Fair")}},
                          {}});
    removeProcedureEntry(catalog(), shared, ids[3]);
    model().part<CatalogChanges>().announce({{ids[0], ids[3]}, Change::record});
    ASSERT_TRUE(test::waitUntil([&] { return row && values->text().contains("Fair"); }))
        << "the entry's new values show on its row";
    publishUnrelated();

    ASSERT_FALSE(row.isNull()) << "the entry's row was made again";
    EXPECT_FALSE(others->isVisible()) << "the entry is on this object alone now";
    EXPECT_EQ(removeText(), "Remove");
    ASSERT_FALSE(field.isNull());
    EXPECT_EQ(QApplication::focusWidget(), field.data());
    EXPECT_EQ(field->text(), QStringLiteral("Jar"));
}

// A space typed last stays under the cursor when another window takes the keys and the field's
// value is written trimmed meanwhile: the user goes on typing after it.
TEST_F(KeptWorkObjectRecordTest, ASpaceTypedLastSurvivesTheCommitOfAnotherWindowOpening) {
    QPointer<QLineEdit> field = intoTitle();
    ASSERT_TRUE(field && QApplication::focusWidget() == field.data());
    type(QStringLiteral("Roman "));

    window->openAbout();
    QWidget* about = window->aboutWindow();
    ASSERT_NE(about, nullptr);
    about->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return about->isActiveWindow(); }, 2000));
    ASSERT_TRUE(test::waitUntil([&] { return metadataValues(catalog(), ids[0])["title"] == "Roman"; }))
        << "leaving the window commits the field, trimmed";
    test::settle(80);
    EXPECT_EQ(field->text(), QStringLiteral("Roman ")) << "the space stays under the cursor";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    window->activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }, 2000));
    test::clickInView(field);
    press(Qt::Key_End);
    type(QStringLiteral("ware"));
    press(Qt::Key_Return);
    EXPECT_EQ(metadataValues(catalog(), ids[0])["title"], QStringLiteral("Roman ware"));
}

// Settings and About take the keys from a field with an unsaved edit; once they close with Escape
// the field has the keys again with its text and cursor, and typing goes on in it.
TEST_F(KeptWorkObjectRecordTest, TheFieldHasTheKeysAgainWhenAnotherWindowCloses) {
    QPointer<QLineEdit> field = intoTitle();
    ASSERT_TRUE(field && QApplication::focusWidget() == field.data());
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> shown;
    } windows[] = {
        {"Settings", [&] { window->openSettings(); }, [&] { return window->settingsWindow(); }},
        {"About", [&] { window->openAbout(); }, [&] { return window->aboutWindow(); }},
    };
    QString typed;
    for (const auto& each : windows) {
        type(QStringLiteral("ab"));
        typed += QStringLiteral("ab");
        press(Qt::Key_Left);
        each.open();
        QWidget* other = each.shown();
        ASSERT_NE(other, nullptr) << each.name;
        other->activateWindow();
        ASSERT_TRUE(test::waitUntil([&] { return other->isActiveWindow(); }, 2000)) << each.name;
        test::settle(80);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : other, Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] { return !each.shown(); })) << each.name << " closes on Escape";
        window->activateWindow();
        ASSERT_TRUE(test::waitUntil([&] { return window->isActiveWindow(); }, 2000));
        test::settle(80);
        ASSERT_FALSE(field.isNull()) << each.name;
        EXPECT_EQ(QApplication::focusWidget(), field.data()) << each.name << ": the field has the keys again";
        EXPECT_EQ(field->text(), typed) << each.name;
        EXPECT_EQ(field->cursorPosition(), typed.size() - 1) << each.name;
        press(Qt::Key_End);
    }
    type(QStringLiteral("c"));
    EXPECT_EQ(field->text(), typed + "c") << "no key typed after the windows closed is lost";
}

namespace {

// One end of a dating's pair of year fields on the record form.
CommitField* spanField(QWidget& tab, const QString& key, const char* end) {
    for (CommitField* field : tab.findChildren<CommitField*>("span:" + key + ":" + end))
        if (field->isVisible())
            return field;
    return nullptr;
}

// The texts shown under a year field in its block: its era, the help and any complaint.
QStringList textsUnder(QWidget* field) {
    QWidget* span = field;
    while (span && !dynamic_cast<YearSpanView*>(span))
        span = span->parentWidget();
    QStringList texts;
    if (!span || !span->parentWidget())
        return texts;
    const int fieldBottom = field->mapTo(span->window(), QPoint(0, field->height())).y();
    for (QLabel* label : span->parentWidget()->findChildren<QLabel*>())
        if (label->isVisible() && label->mapTo(span->window(), QPoint(0, 0)).y() >= fieldBottom)
            texts << label->text();
    return texts;
}

QString storedValue(const Catalog& catalog, qint64 id, const QString& key) {
    const auto values = metadataValues(catalog, id);
    const auto found = values.find(key);
    return found == values.end() ? QString() : found->second;
}

} // namespace

// A sheet or card over the window takes the keys from a field with an unsaved edit: the edit is
// stored while it shows, and once it goes the field has the keys again with its text and cursor.
TEST_F(KeptWorkObjectRecordTest, AnEditIsStoredWhenASheetOverTheWindowTakesTheKeys) {
    QPointer<QLineEdit> field = intoTitle();
    ASSERT_TRUE(field && QApplication::focusWidget() == field.data());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(folder.filePath("find.jpg"))});
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<bool()> shown;
        std::function<void()> close;
    } sheets[] = {
        {"the import sheet, files dragged over the window",
         [&] {
             QDragEnterEvent enter(QPoint(600, 400), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&content(), &enter);
         },
         [&] { return content().importOverlay() != nullptr; },
         [&] {
             QDragLeaveEvent leave;
             QApplication::sendEvent(&content(), &leave);
         }},
        {"the new collection's name, Ctrl+N",
         [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier); },
         [&] { return model().part<WindowState>().namePrompt().has_value(); },
         [&] { press(Qt::Key_Escape); }},
    };
    QString typed = field->text();
    for (const auto& each : sheets) {
        SCOPED_TRACE(each.name);
        type(QStringLiteral("ab"));
        typed += QStringLiteral("ab");
        press(Qt::Key_Left);
        each.open();
        ASSERT_TRUE(test::waitUntil(each.shown)) << "the sheet did not open";
        test::settle(80);
        ASSERT_NE(QApplication::focusWidget(), field.data()) << "the sheet takes the keys";
        EXPECT_EQ(storedValue(catalog(), ids[0], "title"), typed)
            << "the edit is stored while the sheet shows";
        each.close();
        ASSERT_TRUE(test::waitUntil([&] { return !each.shown(); })) << "the sheet did not close";
        test::settle(80);
        ASSERT_FALSE(field.isNull());
        EXPECT_EQ(QApplication::focusWidget(), field.data()) << "the field has the keys again";
        EXPECT_EQ(field->text(), typed);
        EXPECT_EQ(field->cursorPosition(), typed.size() - 1);
        press(Qt::Key_End);
    }
}

// Typed by hand, a value the field cannot hold stays on screen, is not saved and is marked under the
// field in the words the assistant's relay uses for it; the mark goes once the value is valid or the
// field is cleared.
TEST_F(KeptWorkObjectRecordTest, AValueTheFieldCannotHoldIsMarkedUnderItUntilValidOrCleared) {
    QWidget& shown = openOn(EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] { return spanField(shown, "period_from", "from") != nullptr; }));
    const QPointer<CommitField> from = spanField(shown, "period_from", "from");
    const QString notAYear = QStringLiteral("Dated from must be a year, e.g. -500 or 1650.");
    const struct {
        const char* typed;
        QStringList marks;
        const char* stored;
    } steps[] = {
        {"not a year", {notAYear}, ""},
        {"1650", {}, "1650"},
        {"about 1700", {notAYear}, "1650"},
        {"", {}, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_FALSE(from.isNull()) << "the field was made again";
        test::clickInView(from->editor());
        ASSERT_EQ(QApplication::focusWidget(), from->editor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Backspace);
        type(QString::fromUtf8(step.typed));
        press(Qt::Key_Tab);
        test::settle(80);
        ASSERT_FALSE(from.isNull());
        EXPECT_EQ(from->editor()->text(), QString::fromUtf8(step.typed)) << "what was typed stays on screen";
        const QStringList under = textsUnder(from->editor());
        for (const QString& mark : step.marks)
            EXPECT_TRUE(under.contains(mark)) << under.join(" | ").toStdString();
        if (step.marks.isEmpty()) {
            EXPECT_FALSE(under.join(' ').contains("must be")) << under.join(" | ").toStdString();
        }
        EXPECT_EQ(storedValue(catalog(), ids[0], "period_from"), QString::fromUtf8(step.stored));
    }
}

// A year committed in one end of a dating while the other end holds text that is no year (typed and
// refused) stores the year and clears the other end; the refused text is marked under its field
// until then.
TEST_F(KeptWorkObjectRecordTest, AYearTypedBesideAnEndThatHoldsNoYearIsStoredAndClearsThatEnd) {
    QWidget& shown = openOn(EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] { return spanField(shown, "period_from", "from") != nullptr; }));
    const struct {
        const char* letters;
        const char* year;
        const char* typedYear;
        const char* storedFrom;
        const char* storedTo;
    } cases[] = {{"to", "from", "300", "300", ""}, {"from", "to", "1200", "", "1200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        const QPointer<CommitField> refused = spanField(shown, "period_from", c.letters);
        const QPointer<CommitField> year = spanField(shown, "period_from", c.year);
        ASSERT_TRUE(refused && year);
        const auto enter = [&](CommitField* field, const QString& text) {
            test::clickInView(field->editor());
            ASSERT_EQ(QApplication::focusWidget(), field->editor());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            press(Qt::Key_Backspace);
            type(text);
            press(Qt::Key_Return);
            test::settle(80);
        };
        ASSERT_NO_FATAL_FAILURE(enter(refused, QStringLiteral("later")));
        ASSERT_FALSE(refused.isNull());
        EXPECT_EQ(refused->editor()->text(), QStringLiteral("later"));
        EXPECT_TRUE(textsUnder(refused->editor()).join(' ').contains("must be a year"))
            << textsUnder(refused->editor()).join(" | ").toStdString();
        ASSERT_NO_FATAL_FAILURE(enter(year, QString::fromLatin1(c.typedYear)));
        EXPECT_EQ(storedValue(catalog(), ids[0], "period_from"), QString::fromLatin1(c.storedFrom));
        EXPECT_EQ(storedValue(catalog(), ids[0], "period_to"), QString::fromLatin1(c.storedTo));
        ASSERT_FALSE(refused.isNull());
        EXPECT_EQ(refused->editor()->text(), QString()) << "the end that held no year is cleared";
        EXPECT_FALSE(textsUnder(refused->editor()).join(' ').contains("must be"))
            << textsUnder(refused->editor()).join(" | ").toStdString();
    }
}

// A drag along the dating's track sets the year under the pointer: its place along the drawn bar,
// the bar's left end the year 10000 BCE and its right end this year; at both extremes the handles
// are drawn whole.
TEST_F(KeptWorkObjectRecordTest, DraggingOnTheDatingsTrackSetsTheYearUnderThePointer) {
    QWidget& shown = openOn(EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] { return spanField(shown, "period_from", "from") != nullptr; }));
    model().part<RecordActions>().setMetadata(
        ids[0], std::map<QString, QString>{{"period_from", "1000"}, {"period_to", "1000"}});
    ASSERT_TRUE(test::waitUntil([&] { return spanField(shown, "period_from", "from")->text() == "1000"; }));
    test::settle(80);
    QWidget* span = spanField(shown, "period_from", "from");
    while (span && !dynamic_cast<YearSpanView*>(span))
        span = span->parentWidget();
    ASSERT_NE(span, nullptr);
    QWidget* track = static_cast<YearSpanView*>(span)->track();
    for (QWidget* up = track->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(track, 0, 40);
            break;
        }
    test::settle();

    // The bar's ends, where its middle row leaves the ground; both handles stand inside, at 1000.
    const QImage drawn = track->grab().toImage();
    const int mid = drawn.height() / 2;
    const int ground = qGray(drawn.pixel(0, 0));
    const int bar = qGray(drawn.pixel(drawn.width() / 10, mid));
    const auto onBar = [&](int x) {
        return std::abs(qGray(drawn.pixel(x, mid)) - ground) * 2 > std::abs(bar - ground);
    };
    int left = 0;
    while (left < drawn.width() && !onBar(left))
        ++left;
    int right = drawn.width() - 1;
    while (right > left && !onBar(right))
        --right;
    const double barWidth = right + 1 - left;
    ASSERT_GT(barWidth, 100);

    const int span0 = Metadata::yearMax() - Metadata::yearMin;
    const double yearsPerPoint = span0 / barWidth;
    // Both drags move the low handle, the one nearer the pointer.
    for (const double fraction : {0.1, 0.3}) {
        const int x = int(std::lround(left + fraction * barWidth));
        QTest::mousePress(track, Qt::LeftButton, Qt::NoModifier, QPoint(x + 30, mid));
        QTest::mouseMove(track, QPoint(x + 10, mid));
        QTest::mouseMove(track, QPoint(x, mid));
        QTest::mouseRelease(track, Qt::LeftButton, Qt::NoModifier, QPoint(x, mid));
        test::settle(80);
        const double expected = (x - left) / barWidth * span0 + Metadata::yearMin;
        EXPECT_NEAR(storedValue(catalog(), ids[0], "period_from").toDouble(), expected, 1.5 * yearsPerPoint)
            << "dragged to " << fraction << " of the bar";
    }
}

// Readings finishing in the background, of the open object and of others (a sharpness reading, a
// search for the object), neither move the Record panel nor take the keys from the field typed in,
// and the dating typed meanwhile is saved.
TEST_F(KeptWorkObjectRecordTest, ReadingsFinishingWhileTypingLeaveFocusCursorScrollAndTheDating) {
    std::vector<qint64> photographs;
    for (int each = 0; each < 3; ++each) {
        const QString name = QStringLiteral("find-%1.png").arg(each);
        photographs.push_back(
            test::importPicture(model().library(), folder.path(), name,
                                test::objectOnGround(900, 600, QRect(250 + 40 * each, 180, 300, 200))));
        ASSERT_NE(photographs.back(), 0);
    }
    model().part<SortModel>().reload();
    ASSERT_TRUE(test::waitUntil([&] { return model().part<SortModel>().reloaded(); }));
    const qint64 open = photographs[0];
    model().part<SortState>().openOn(open, EditTab::record);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto* edit = dynamic_cast<EditView*>(window->content()->stepView());
        return edit && edit->panel() && spanField(*edit->panel()->content(), "period_from", "from");
    }));
    test::settle(80);
    QWidget& shown = *dynamic_cast<EditView*>(window->content()->stepView())->panel()->content();
    QScrollBar* scroll = panelScroll(&shown);
    ASSERT_NE(scroll, nullptr);
    const QPointer<CommitField> from = spanField(shown, "period_from", "from");
    test::clickInView(from->editor());
    ASSERT_EQ(QApplication::focusWidget(), from->editor());
    const int offset = scroll->value();
    type(QStringLiteral("-5"));

    const EditModel& edit = model().part<EditModel>();
    MeasureModel& measure = model().part<MeasureModel>();
    const qint64 readingsBefore = edit.edit().assessmentTick;
    askForAssessmentReadings(model().sharedLibrary(), photographs);
    measure.detectObject(open, false, std::nullopt);
    for (const char* digits : {"0", "0"}) {
        type(QString::fromLatin1(digits));
        test::settle(150);
    }
    ASSERT_TRUE(test::waitUntil(
        [&] { return edit.edit().assessmentTick >= readingsBefore + 3 && !measure.measure().detecting; },
        60000))
        << "the readings finish while the user types";
    test::settle(200);

    ASSERT_FALSE(from.isNull()) << "the field was made again under the user's hands";
    EXPECT_EQ(QApplication::focusWidget(), from->editor()) << "the keys stay in the field";
    EXPECT_EQ(from->editor()->text(), QStringLiteral("-500"));
    EXPECT_EQ(from->editor()->cursorPosition(), 4);
    EXPECT_EQ(scroll->value(), offset) << "the panel stays where it was";
    press(Qt::Key_Tab);
    EXPECT_EQ(storedValue(catalog(), open, "period_from"), QStringLiteral("-500")) << "the dating is saved";
}

// The embargo's day follows a day written elsewhere, also once its row shows, but never while the
// user types one: the typed day, the cursor and the keys stay through writes and a theme switch.
TEST_F(KeptWorkObjectRecordTest, TheEmbargoDayShowsADayWrittenElsewhereButNotUnderTheUsersHands) {
    QWidget& shown = openOn(EditTab::record);
    RecordTab* tab = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        tab = shown.findChild<RecordTab*>();
        return tab && tab->embargo() && tab->embargo()->isVisible();
    }));
    const QPointer<EmbargoSection> embargo = tab->embargo();
    const QPointer<QLineEdit> day = embargo->dayField();
    for (const char* written : {"2099-01-01", "2098-06-30"}) {
        SCOPED_TRACE(written);
        ASSERT_TRUE(setEmbargo(model(), ids[0], QString::fromLatin1(written)) == std::nullopt);
        ASSERT_TRUE(test::waitUntil([&] { return day && day->isVisible() && day->text() == written; }))
            << "the day written elsewhere shows in the field";
    }

    test::clickInView(day);
    ASSERT_EQ(QApplication::focusWidget(), day.data());
    day->selectAll();
    type(QStringLiteral("2097-0"));
    ASSERT_TRUE(setEmbargo(model(), ids[0], QStringLiteral("2096-01-01")) == std::nullopt);
    publishUnrelated();
    for (const char* name : {"dark", "light"})
        test::switchThemeTo(*window, QString::fromLatin1(name));
    ASSERT_FALSE(embargo.isNull()) << "the embargo was made again";
    EXPECT_EQ(tab->embargo(), embargo.data());
    ASSERT_FALSE(day.isNull());
    EXPECT_EQ(day->text(), "2097-0") << "what the user types stays";
    EXPECT_EQ(day->cursorPosition(), 6);
    EXPECT_EQ(QApplication::focusWidget(), day.data());
}
