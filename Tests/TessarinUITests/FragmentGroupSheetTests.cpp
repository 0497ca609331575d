// Fragment groups from the window's side: the model's group actions, the group tile of the sort
// grid and the group's sheet.
#include "ModelFixture.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Collections/GroupSheetView.h"
#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Collections/FragmentGroupActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/GroupTile.h"
#include "TestPaths.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

using namespace tessarin;

namespace {

// Pieces of a broken bowl, each photographed on a light ground with its thumbnail in the library.
class FragmentGroupTest : public ModelTest {
protected:
    // Object ids in the order the pieces were made. The tests lean on that order: the first one
    // leads a fresh group, and stored() finds the group through it.
    std::vector<qint64> pieces;

    // Makes one catalogue object with a drawn thumbnail: a PNG is written below the library root,
    // and a derivatives row of kind 'thumb' holds its path relative to that root. The seed varies
    // colour and outline, so the pieces look different on the sheet.
    qint64 addPiece(const QString& name, int seed) {
        const qint64 id = addObject(name);
        const QString stored = "derivatives/" + name + ".png";
        // QImage::save does not create folders, so without this the picture would not be written
        // and the row below would point at nothing.
        QDir(library->root()).mkpath("derivatives");
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(232, 229, 222));
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The seed has to stay small: seed 4 gives hue 42 and value 198, while from seed 9 on the
        // value would be 258, past the 255 that QColor accepts.
        painter.setBrush(QColor::fromHsv(18 + seed * 6, 150, 150 + seed * 12));
        QPolygonF sherd;
        for (int k = 0; k < 6; ++k) {
            const double angle = k * 2 * M_PI / 6 + seed * 0.5;
            // The radius lies between 70 and 109, so the sherd stays inside the picture: at most
            // 109 of the 160 pixels sideways and 87.2 of the 120 up or down. With seed 0 the first
            // corners lie at 70, 99 and 88.
            const double radius = 70 + ((k * 29 + seed * 41) % 40);
            sherd << QPointF(160 + radius * std::cos(angle), 120 + radius * 0.8 * std::sin(angle));
        }
        painter.drawPolygon(sherd);
        // Painting ends here so that the finished picture is what gets saved.
        painter.end();
        picture.save(QDir(library->root()).filePath(stored));
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)", {id, stored});
        return id;
    }

    // A group of `count` pieces, read into a model.
    qint64 makeGroup(int count) {
        // Names count from 1 and seeds from 0, so pieces[2] is "bowl-3.jpg". The ids are appended,
        // which makes this a call for once per test: a second one would link the earlier pieces
        // again too.
        for (int i = 0; i < count; ++i)
            pieces.push_back(addPiece(QStringLiteral("bowl-%1.jpg").arg(i + 1), i));
        const qint64 group = linkFragments(catalog(), pieces);
        if (!model)
            makeModel();
        // The link was written straight to the catalogue, past the model, so the grid has to be
        // read again before showGroup can find the new group in it.
        sort().reload();
        EXPECT_TRUE(sort().reloaded());
        return group;
    }

    SortModel& sort() { return model->part<SortModel>(); }
    std::optional<QString> failure() { return model->part<NoticeModel>().failure(); }
    // Reads from the catalogue, not from the grid, so a test sees what was really written. The
    // first piece must still belong to a group, because the result is dereferenced at once.
    FragmentGroup stored(qint64 group) { return *fragmentGroup(catalog(), pieces.front()); }
};

TEST_F(FragmentGroupTest, OnlyAGroupTheGridHoldsOpensItsSheet) {
    const qint64 group = makeGroup(2);
    // An id that no group has. showGroup leaves the open group unset rather than storing an id the
    // grid cannot resolve.
    FragmentGroupActions::showGroup(*model, group + 100);
    EXPECT_FALSE(sort().grid().openGroupID);
    EXPECT_FALSE(FragmentGroupActions::openGroup(*model));

    FragmentGroupActions::showGroup(*model, group);
    EXPECT_EQ(sort().grid().openGroupID, group);
    ASSERT_TRUE(FragmentGroupActions::openGroup(*model));
    EXPECT_EQ(FragmentGroupActions::openGroup(*model)->members.size(), 2u);

    // Setting the id directly goes past the check in showGroup, so here it is openGroup that has
    // to find no match.
    sort().setOpenGroupID(group + 100);
    EXPECT_FALSE(FragmentGroupActions::openGroup(*model)) << "an id the grid does not hold names no group";
}

TEST_F(FragmentGroupTest, ChangesReachOnlyTheOpenGroupAndAreReadBack) {
    const qint64 group = makeGroup(3);
    // No group is open yet, so these three calls have nothing to act on and must leave the stored
    // group as it was.
    FragmentGroupActions::setGroupName(*model, "Bowl");
    FragmentGroupActions::setGroupDisplay(*model, GroupDisplay::replace);
    FragmentGroupActions::setGroupLead(*model, pieces[2]);
    EXPECT_EQ(stored(group).name, std::nullopt) << "without an open group nothing changes";
    EXPECT_EQ(stored(group).display, GroupDisplay::pieces);

    FragmentGroupActions::showGroup(*model, group);
    // The outer spaces are trimmed before the name is stored.
    FragmentGroupActions::setGroupName(*model, "  Bowl with a rim ");
    FragmentGroupActions::setGroupDisplay(*model, GroupDisplay::extra);
    FragmentGroupActions::setGroupLead(*model, pieces[2]);
    ASSERT_TRUE(sort().reloaded());
    EXPECT_EQ(stored(group).name, "Bowl with a rim");
    EXPECT_EQ(stored(group).display, GroupDisplay::extra);
    EXPECT_EQ(stored(group).primaryID, pieces[2]);
    ASSERT_TRUE(FragmentGroupActions::openGroup(*model));
    EXPECT_EQ(FragmentGroupActions::openGroup(*model)->title(), "Bowl with a rim")
        << "the grid was read again";
    EXPECT_FALSE(failure());

    // Trimmed, this name is empty and counts as no name. The title then falls back to the leading
    // piece, which is pieces[2] since the change above, hence "bowl-3.jpg" and not "bowl-1.jpg".
    FragmentGroupActions::setGroupName(*model, "   ");
    ASSERT_TRUE(sort().reloaded());
    EXPECT_EQ(FragmentGroupActions::openGroup(*model)->title(), "bowl-3.jpg")
        << "a blank name gives the title back to the leading piece";
}

TEST_F(FragmentGroupTest, ARefusedChangeSaysWhatWasNotDone) {
    const qint64 group = makeGroup(2);
    // An object of the catalogue that is not a member of the group, so it exists but cannot lead.
    const qint64 stranger = addObject("stranger.jpg");
    FragmentGroupActions::showGroup(*model, group);
    FragmentGroupActions::setGroupLead(*model, stranger);
    ASSERT_TRUE(failure());
    EXPECT_TRUE(failure()->startsWith("The leading piece was not changed: ")) << failure()->toStdString();
    EXPECT_EQ(stored(group).primaryID, pieces[0]);
}

TEST_F(FragmentGroupTest, TakingOutTheSecondOfTwoPiecesDissolvesTheGroupAndEndsTheSheet) {
    const qint64 group = makeGroup(2);
    FragmentGroupActions::showGroup(*model, group);
    // A group needs two pieces. Taking one out of two leaves a single piece, which must then be in
    // no group either.
    FragmentGroupActions::removeFromGroup(*model, pieces[1]);
    ASSERT_TRUE(sort().reloaded());
    EXPECT_FALSE(fragmentGroup(catalog(), pieces[0]));
    EXPECT_FALSE(sort().grid().openGroupID) << "the grid read closes the sheet of a group that is gone";
    EXPECT_FALSE(failure());
}

TEST_F(FragmentGroupTest, AnUnnamedGroupBecomesACollectionNamedAfterItsFirstPiece) {
    const qint64 group = makeGroup(3);
    FragmentGroupActions::collectionFromGroup(*model);
    EXPECT_TRUE(folders(catalog()).empty()) << "nothing without an open group";

    FragmentGroupActions::showGroup(*model, group);
    FragmentGroupActions::collectionFromGroup(*model);
    ASSERT_TRUE(sort().reloaded());
    const auto all = folders(catalog());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().name, "bowl-1.jpg");
    EXPECT_EQ(all.front().parentID, std::nullopt);
    EXPECT_EQ(
        value("SELECT group_concat(object_id) FROM folder_members WHERE folder_id = ?", {all.front().id})
            .toText(),
        QStringLiteral("%1,%2,%3").arg(pieces[0]).arg(pieces[1]).arg(pieces[2]));
    EXPECT_FALSE(sort().grid().openGroupID);
    EXPECT_EQ(sort().grid().query.folderID, all.front().id) << "Sort shows the new collection";
}

// The tile's picture grid: one row for up to two pieces, two rows beyond, and the badge for the
// pieces past the fourth.
TEST(GroupTileLayout, RowsAndBadgeFollowTheNumberOfPieces) {
    const double size = 176;
    // Two cells with a margin of 4 on both sides and a gap of 4 between them: (176 - 3 * 4) / 2 =
    // 82.
    const double s = GroupTile::cellSide(size);
    EXPECT_DOUBLE_EQ(s, 82);
    struct Case {
        std::size_t pieces;
        double firstTop;
        QString badge;
    };
    // Two pieces make one row centred in height, with its top at (176 - 82) / 2 = 47. From three
    // on the first row starts at the margin of 4 and the second at 4 + 82 + 4 = 90. Seven pieces
    // show four cells and "+3".
    for (const Case& c : {Case{2, (size - s) / 2, ""}, Case{3, 4, ""}, Case{4, 4, ""}, Case{7, 4, "+3"}}) {
        const int shown = int(std::min<std::size_t>(4, c.pieces));
        EXPECT_DOUBLE_EQ(GroupTile::cellRect(size, 0, shown).top(), c.firstTop) << c.pieces;
        EXPECT_EQ(GroupTile::cellRect(size, 1, shown), QRectF(4 + s + 4, c.firstTop, s, s)) << c.pieces;
        if (shown > 2) {
            EXPECT_EQ(GroupTile::cellRect(size, 2, shown), QRectF(4, 4 + s + 4, s, s)) << c.pieces;
        }
        EXPECT_EQ(GroupTile::badge(c.pieces), c.badge) << c.pieces;
    }
    // The caption adds 52 below the square, which is where the height 228 in the painting test
    // comes from. The clean view has no caption.
    EXPECT_DOUBLE_EQ(GroupTile::height(size, false), size + 52);
    EXPECT_DOUBLE_EQ(GroupTile::height(size, true), size);
}

TEST(GroupTileLayout, TheTooltipNamesTheGroupAndHowToOpenIt) {
    FragmentGroup group;
    group.members = {{1, "a.jpg", {}}, {2, "b.jpg", {}}, {3, "c.jpg", {}}};
    EXPECT_EQ(GroupTile::tooltip(group), "a.jpg — a group of 3 pieces. Click to open it.");
    group.name = "Amphora";
    EXPECT_EQ(GroupTile::tooltip(group), "Amphora — a group of 3 pieces. Click to open it.");
}

TEST(GroupTilePainting, TheCleanViewIsAWhiteSquareWithoutCaptionThatStillCastsItsShadowWhenLit) {
    Fonts::install();
    FragmentGroup group;
    group.members = {{1, "a.jpg", {}}, {2, "b.jpg", {}}};
    const Theme& theme = Theme::light();
    auto painted = [&](bool lit, bool clean) {
        QImage image(240, 280, QImage::Format_ARGB32_Premultiplied);
        // Starting from full transparency lets the alpha checks below tell painted pixels from
        // untouched ones. The tile's square covers 20 to 196 both ways, leaving room around it for
        // a shadow.
        image.fill(Qt::transparent);
        QPainter p(&image);
        GroupTile::paint(p, QRectF(20, 20, 176, 228), group, {}, lit, clean, theme);
        return image;
    };
    const QImage clean = painted(false, true);
    // One pixel inside the corner at (20, 20), where a rounded corner would show.
    EXPECT_EQ(clean.pixelColor(21, 21), QColor(Qt::white)) << "square corners, white ground";
    EXPECT_EQ(clean.pixelColor(100, 20 + 176 + 20).alpha(), 0) << "no caption below the square";
    const QImage plain = painted(false, false);
    EXPECT_EQ(plain.pixelColor(150, 20 + 176 + 3), theme.plate) << "the caption lies on the plate";
    // The same point, 4 pixels below the square, is read unlit and lit, so the difference can come
    // from nothing but the shadow.
    EXPECT_EQ(painted(false, true).pixelColor(100, 20 + 176 + 4).alpha(), 0);
    EXPECT_GT(painted(true, true).pixelColor(100, 20 + 176 + 4).alpha(), 0) << "the shadow under a lit tile";
}

TEST_F(FragmentGroupTest, TheSheetShowsThePiecesAndHandsTheLeadOver) {
    Fonts::install();
    const qint64 group = makeGroup(5);
    FragmentGroupActions::showGroup(*model, group);
    FragmentGroupActions::setGroupName(*model, "Bowl from trench 4");
    ASSERT_TRUE(sort().reloaded());
    GroupSheetView sheet(*model, ViewEnv{}, LightboxClose{});
    EXPECT_FALSE(sheet.goneText()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.nameField()->text(), "Bowl from trench 4");
    for (qint64 id : pieces) {
        ASSERT_NE(sheet.piece(id), nullptr);
        EXPECT_EQ(sheet.piece(id)->isMarked(), id == pieces[0]) << "only the leading piece is green";
        EXPECT_NE(sheet.takeOutChip(id), nullptr) << "every piece can be taken out";
        EXPECT_TRUE(sheet.piece(id)->hasPicture());
    }
    EXPECT_EQ(Tooltip::textOf(sheet.piece(pieces[0])), "bowl-1.jpg — leads the group");
    EXPECT_EQ(Tooltip::textOf(sheet.piece(pieces[1])), "bowl-2.jpg — click to make it lead the group");
    EXPECT_TRUE(sheet.modeButton(GroupDisplay::pieces)->isOn());
    EXPECT_FALSE(sheet.modeButton(GroupDisplay::replace)->isOn());
    // The sheet is never shown, so it is given its preferred size by hand before it is grabbed.
    sheet.resize(sheet.sizeHint());
    ASSERT_TRUE(sheet.grab().save(test::outputDir("screens") + "/fragment-group-sheet.png"));

    sheet.piece(pieces[0])->click();
    ASSERT_TRUE(sort().reloaded());
    EXPECT_EQ(stored(group).primaryID, pieces[0]) << "the green piece keeps the lead";
    // Lead and display are changed one after the other before the grid is awaited, so neither
    // change may undo the other.
    sheet.piece(pieces[3])->click();
    sheet.modeButton(GroupDisplay::replace)->click();
    ASSERT_TRUE(sort().reloaded());
    EXPECT_EQ(stored(group).primaryID, pieces[3]);
    // The sheet may redraw later than the grid is read. The piece is looked up afresh on each try
    // and tested for null, so no pointer is kept across a redraw.
    EXPECT_TRUE(eventually([&] { return sheet.piece(pieces[3]) && sheet.piece(pieces[3])->isMarked(); }))
        << "the sheet redraws from the group read again";
    EXPECT_TRUE(sheet.modeButton(GroupDisplay::replace)->isOn());
    EXPECT_FALSE(sheet.modeButton(GroupDisplay::pieces)->isOn());

    // This piece is neither the first nor the leading one, so stored() still finds the group and
    // the lead stays put.
    sheet.takeOutChip(pieces[4])->click();
    ASSERT_TRUE(sort().reloaded());
    EXPECT_TRUE(eventually([&] { return sheet.piece(pieces[4]) == nullptr; }));
    EXPECT_EQ(stored(group).members.size(), 4u);
}

TEST_F(FragmentGroupTest, TheNameIsSavedOnReturnOnly) {
    const qint64 group = makeGroup(2);
    FragmentGroupActions::showGroup(*model, group);
    GroupSheetView sheet(*model, ViewEnv{}, LightboxClose{});
    EXPECT_EQ(sheet.nameField()->text(), "") << "an unnamed group starts with an empty field";
    EXPECT_EQ(sheet.nameField()->placeholderText(), "Name the object");
    sheet.nameField()->setText("Lid");
    EXPECT_EQ(stored(group).name, std::nullopt) << "nothing is saved while typing";
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the name can be read from the catalogue on
    // the next line.
    QCoreApplication::sendEvent(sheet.nameField(), &enter);
    EXPECT_EQ(stored(group).name, "Lid");
}

TEST_F(FragmentGroupTest, CloseAndTheFooterActionsEndTheSheet) {
    const qint64 group = makeGroup(2);
    FragmentGroupActions::showGroup(*model, group);
    bool dismissed = false;
    // The callback holds a reference to `dismissed`, which is declared before the sheet and so
    // outlives it.
    GroupSheetView sheet(*model, ViewEnv{}, LightboxClose{[&] { dismissed = true; }});
    EXPECT_EQ(sheet.canvasButton()->text(), "Open on canvas");
    EXPECT_EQ(sheet.collectionButton()->text(), "Create collection");
    EXPECT_TRUE(sheet.closeButton()->isProminent());
    sheet.closeButton()->click();
    EXPECT_FALSE(sort().grid().openGroupID);
    EXPECT_TRUE(dismissed);

    // Each button ends the open group, so it is opened again before the next click. That works
    // after the collection is made as well, since the group itself stays.
    FragmentGroupActions::showGroup(*model, group);
    sheet.collectionButton()->click();
    EXPECT_FALSE(sort().grid().openGroupID);
    EXPECT_EQ(folders(catalog()).size(), 1u);

    FragmentGroupActions::showGroup(*model, group);
    sheet.canvasButton()->click();
    EXPECT_FALSE(sort().grid().openGroupID);
    EXPECT_EQ(model->part<WindowState>().step(), Step::canvases) << "the pieces go on the group's canvas";
}

TEST_F(FragmentGroupTest, ASheetWhoseGroupIsGoneSaysSo) {
    const qint64 group = makeGroup(2);
    // showGroup would turn this id down, so it is set directly. The real group still exists, yet
    // the sheet follows the open id and shows none of its pieces.
    sort().setOpenGroupID(group + 7);
    GroupSheetView sheet(*model, ViewEnv{}, LightboxClose{});
    EXPECT_TRUE(sheet.goneText()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.goneText()->text(), "This group is gone — fewer than two pieces are left.");
    EXPECT_EQ(sheet.piece(pieces[0]), nullptr);
}

} // namespace
