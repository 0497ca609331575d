/*
 * Runs attachments, model links, fragment groups, notes and the link search of one object, through
 * the model's actions as well as through the views that show them. A test acts through an action
 * or a widget and then reads the outcome back from the catalogue, from the notice or failure line,
 * or from the widget's own text and pixels. Views are either built after the catalogue is written
 * or told to refresh(), since the tests do not count on a standing view to follow a write. Where
 * layout or pixels matter, the widget is resized, shown and given a round of events before it is
 * measured.
 */
#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Undo/UndoModel.h"
#include "TessarinUI/ObjectTab/AddModelLinkSheet.h"
#include "TessarinUI/ObjectTab/AnglePicker.h"
#include "TessarinUI/ObjectTab/AnnotationsView.h"
#include "TessarinUI/ObjectTab/AttachmentsView.h"
#include "TessarinUI/ObjectTab/FragmentView.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/LinkSearch.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSvgRenderer>

using namespace tessarin;

TEST(AttachmentRows, BadgesCategoriesAndViewersReadAsTheListShowsThem) {
    const std::pair<QString, QString> badges[] = {{"data.json", "JSON"},
                                                  {"sheet.xlsx", "XLSX"},
                                                  {"archive.tar.gz", "GZ"},
                                                  {"README", ""},
                                                  {"x.jpeg2000", "JPEG"}};
    for (const auto& [name, badge] : badges)
        EXPECT_EQ(AttachmentsView::extensionBadge(name), badge) << name.toStdString();
    // An attachment with no known platform still gets a readable name, the same one that a link of
    // platform "other" carries in the list.
    EXPECT_EQ(AttachmentsView::viewerLabel(std::nullopt), "External viewer");
    EXPECT_EQ(AttachmentsView::viewerLabel(ModelPlatform::dynamicCollections),
              "Dynamic Collections, Lund University");
    EXPECT_EQ(AttachmentsView::categoryLabel(AttachmentCategory::model3DExternal), "3D model (link)");
    EXPECT_EQ(AddModelLinkSheet::addressPlaceholder(ModelPlatform::other), "https://…");
    // Only the scheme is held fixed here, so the example address for this platform can be reworded
    // without touching the test.
    EXPECT_TRUE(AddModelLinkSheet::addressPlaceholder(ModelPlatform::sketchfab).startsWith("https://"));
    EXPECT_EQ(AnnotationsView::privateTooltip(true, {}),
              "Shared with your organisation when pushed, as you.");
    EXPECT_EQ(AnnotationsView::shareTitle({"7", std::nullopt, std::nullopt}), "Share with my organisation");
    ArchiveAccount account;
    // The address stands in for the person until a display name is set. The second check keeps the
    // address in place, so it shows that the name takes precedence and not merely that it is used
    // when nothing else is there.
    account.email = "ada@museum.example";
    EXPECT_EQ(AnnotationsView::sharedAs(account), "ada@museum.example");
    account.displayName = "Ada";
    EXPECT_EQ(AnnotationsView::sharedAs(account), "Ada");
}

// Two names share the word "sherd" and the third does not. Seen from the first object, a search
// for "sherd" therefore finds one other object and a search for "lamp" finds one too, and the
// counts in the tests rest on that. Renaming a file here changes those counts.
class ObjectPartsTest : public ModelTest {
protected:
    qint64 a = 0, b = 0, c = 0;
    void SetUp() override {
        // None of the three is marked as a fragment, linked or annotated, so each test starts from
        // bare objects. Some tests add more objects after the model is made, and views and
        // searches built later find those as well.
        a = addObject("sherd-a.jpg");
        b = addObject("sherd-b.jpg");
        c = addObject("lamp.jpg");
        makeModel();
    }
    // Both lines are read from the model at each call, so they give the latest message. They stay
    // optional because "no message" must differ from an empty one: an absent value compares
    // unequal to any expected text.
    std::optional<QString> notice() { return model->part<NoticeModel>().notice(); }
    std::optional<QString> failure() { return model->part<NoticeModel>().failure(); }
};

TEST_F(ObjectPartsTest, ALinkSheetRefusesAnAddressItsViewerDoesNotTakeAndAddsACorrectedOne) {
    bool closed = false;
    // The callback writes to a local flag, so the sheet must not outlive it. The same sheet serves
    // for both attempts, which shows that a refusal leaves it usable.
    AddModelLinkSheet sheet(*model, a, ViewEnv{}, LightboxClose{[&] { closed = true; }});
    sheet.setPlatform(ModelPlatform::other);
    // Plain http is refused. The refusal has to do three things together: name the problem, keep
    // the sheet open and write no row.
    sheet.address()->setText("http://example.org/model");
    EXPECT_FALSE(sheet.add());
    EXPECT_EQ(sheet.problem(), "The address must start with https://.");
    EXPECT_FALSE(closed);
    EXPECT_TRUE(attachments(catalog(), a).empty());
    sheet.address()->setText("  https://example.org/model  \n");
    sheet.title()->setText("Rim: scan");
    EXPECT_TRUE(sheet.add());
    EXPECT_TRUE(closed);
    EXPECT_EQ(notice(), "Link to the 3D model added");
    const auto rows = attachments(catalog(), a);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].externalURL, "https://example.org/model");
    // The file name is made from the title: the colon becomes a hyphen and ".url" is appended, so
    // "Rim: scan" ends up as "Rim- scan.url".
    EXPECT_EQ(rows[0].filename, "Rim- scan.url");

    AttachmentsView view(*model, a, ViewEnv{});
    ASSERT_EQ(view.rows().size(), 1u);
    // The button may be left out altogether or merely be hidden; both count. The view is never
    // shown in this test, so isVisibleTo() is asked, which tells whether the button would appear
    // if the view did.
    const QWidget* reveal = view.findChild<QWidget*>("Reveal:" + QString::number(rows[0].id));
    EXPECT_FALSE(reveal && reveal->isVisibleTo(&view)) << "a link has no Reveal";
    EXPECT_EQ(view.findChild<CommitField*>("attachmentTitle:" + QString::number(rows[0].id))->placeholder(),
              "Title");
}

// The link line is cut in the middle to the room the row has, not to a fixed width.
TEST_F(ObjectPartsTest, ALinksLineFitsTheRoomItHas) {
    // The address is 20 + 4 × 21 + 5 = 109 characters long, and the viewer's name and the dot come
    // before it. That is meant to fit at 900 and to be far too long at 260.
    const QString address = "https://example.org/" + QString("collections/trench-4/").repeated(4) + "model";
    addAttachmentLink(catalog(), a, ModelPlatform::other, address, "Rim");
    const QString full = QString::fromUtf8("External viewer · ") + address;
    // Each width gets a view of its own, so the narrow case cannot inherit a text already fitted
    // to the wide one. The events have to run first, because the label learns its room from the
    // layout.
    for (const int width : {900, 260}) {
        AttachmentsView view(*model, a, ViewEnv{});
        view.resize(width, 400);
        view.show();
        QCoreApplication::processEvents();
        const auto* line = view.findChild<QLabel*>("linkLine");
        ASSERT_NE(line, nullptr);
        if (width == 900) {
            EXPECT_EQ(line->text(), full) << "room enough: the whole line";
        } else {
            // Both ends must survive with an ellipsis somewhere in the line: the start tells the
            // viewer and the end tells which model it is. Cutting at the end would lose the
            // second.
            EXPECT_TRUE(line->text().startsWith("External") && line->text().endsWith("model") &&
                        line->text().contains(QChar(0x2026)))
                << line->text().toStdString();
            // A shortened text does not prove a fit by itself, so the label's right edge is
            // checked against the view as well.
            EXPECT_LE(line->geometry().right(), view.width());
        }
    }
}

// When the library cannot be asked at all, the failure says so and nothing announces a change.
TEST_F(ObjectPartsTest, AttachingThatThrowsAnnouncesNoChange) {
    // The file exists and can be read, so the failure below comes from the catalogue and not from
    // the source.
    const QString source = folder.filePath("letter.pdf");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    // A successful record write raises this counter by one, as the test of the side and the shared
    // note shows. An unchanged value therefore means that no change was announced.
    const qint64 tick = model->part<EditModel>().edit().recordTick;
    // With the table under another name, statements on it throw. The name is put back before the
    // first ASSERT, which would leave the test at once and the catalogue without its table.
    sql("ALTER TABLE objects RENAME TO objects_aside");
    ObjectParts::addAttachments(*model, a, {source});
    sql("ALTER TABLE objects_aside RENAME TO objects");
    // This must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(failure());
    EXPECT_TRUE(failure()->startsWith("Could not attach: ")) << failure()->toStdString();
    EXPECT_EQ(model->part<EditModel>().edit().recordTick, tick);
    EXPECT_TRUE(attachments(catalog(), a).empty());
}

TEST_F(ObjectPartsTest, AttachedFilesAreCopiedAndTheirFieldsWrittenThroughTheModel) {
    const QString source = folder.filePath("letter.pdf");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    // One good and one missing path go in together. The missing one does not stop the other: the
    // notice counts what was attached, the failure names the file that was not, without its
    // folder, and both stand at the same time.
    ObjectParts::addAttachments(*model, a, {source, folder.filePath("missing.pdf")});
    EXPECT_EQ(notice(), "1 file attached to this object");
    EXPECT_EQ(failure(), "Could not attach missing.pdf");
    auto rows = attachments(catalog(), a);
    ASSERT_EQ(rows.size(), 1u);
    // The row is not read again between these three calls, so the copy handed to the second and
    // third still lacks the new title. Each setter has to write its own field alone; one that
    // wrote the whole row back would undo the call before it.
    ObjectParts::setAttachmentTitle(*model, rows[0], "Find report");
    ObjectParts::setAttachmentNote(*model, rows[0], "Page 3 names the context");
    ObjectParts::setAttachmentCategory(*model, rows[0], AttachmentCategory::notes);
    rows = attachments(catalog(), a);
    EXPECT_EQ(rows[0].title, "Find report");
    EXPECT_EQ(rows[0].note, "Page 3 names the context");
    EXPECT_EQ(rows[0].category, AttachmentCategory::notes);
    EXPECT_TRUE(QFile::exists(ObjectParts::attachmentFile(*model, rows[0])));

    // Only the copy in memory gets a path that leads nowhere; the catalogue keeps the right one.
    // The failure shows that opening goes by the row it is handed, and its text replaces the
    // earlier one about missing.pdf.
    AttachmentRow gone = rows[0];
    gone.path = "attachments/none.pdf";
    ObjectParts::openAttachment(*model, gone);
    EXPECT_EQ(failure(), "That file could not be found in the library");
}

TEST_F(ObjectPartsTest, TheFragmentSectionShowsTheGroupAndLinksThroughTheSearch) {
    // An unmarked object has no search at all, so callers must test search() for null before they
    // use it.
    FragmentView lone(*model, c, ViewEnv{});
    EXPECT_FALSE(lone.mark()->isChecked());
    EXPECT_EQ(lone.search(), nullptr) << "an unmarked object offers no search";

    // The mark is written before the view is built, since it decides whether the view offers a
    // search.
    setFragment(catalog(), a, true);
    FragmentView view(*model, a, ViewEnv{});
    ASSERT_NE(view.search(), nullptr);
    EXPECT_EQ(view.search()->field()->placeholderText(), "Belongs with… search filename or metadata");
    view.search()->field()->setText("sherd");
    // "sherd" fits two file names, but the open object is never among its own matches, which
    // leaves sherd-b.jpg at index 0.
    ASSERT_EQ(view.search()->matches().size(), 1u);
    view.search()->choose(0);
    EXPECT_EQ(notice(), "Linked with sherd-b.jpg — together they form a group");
    EXPECT_FALSE(view.search()->isOpen());
    // The view is read again before its lines are checked. The count in the text includes the open
    // object, so one link makes "One of 2 pieces", while the name listed is that of the other
    // piece.
    view.refresh();
    EXPECT_TRUE(view.lines().contains("One of 2 pieces, together with:"));
    EXPECT_TRUE(view.lines().contains("sherd-b.jpg"));

    // Taking the mark from one of two pieces leaves a single piece, and one piece is no group. The
    // other object loses its group too, although nothing was done to it directly.
    model->part<RecordActions>().setFragment(a, false);
    EXPECT_FALSE(fragmentGroup(catalog(), b).has_value()) << "a group of two is dissolved";
}

TEST_F(ObjectPartsTest, ALongPieceNameIsShortenedInTheMiddleInsteadOfWideningTheSection) {
    const QString longName = "rim-sherd-from-trench-4-context-112-north-baulk-second-season.jpg";
    const qint64 piece = addObject(longName);
    linkFragments(catalog(), {a, piece});
    FragmentView view(*model, a, ViewEnv{});
    // A plain QLabel without word wrap asks for at least the width of its text, which would force
    // the section as wide as its longest name. The hint is read before the view is given a size,
    // so it is the section's own demand.
    EXPECT_LT(view.minimumSizeHint().width(), 200) << "the name does not set the section's width";
    view.resize(200, view.sizeHint().height());
    view.show();
    QCoreApplication::processEvents();
    auto* name = view.findChild<QLabel*>("piece");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().startsWith("rim-sherd") && name->text().endsWith("season.jpg") &&
                name->text().contains(QChar(0x2026)))
        << name->text().toStdString();
    // lines() reports the full name even while the label shows a cut one, so a check against it
    // says nothing about what is drawn.
    EXPECT_TRUE(view.lines().contains(longName));
}

// A piece or a found object without a thumbnail shows an empty stage-coloured square beside its name.
TEST_F(ObjectPartsTest, APieceOrAFoundObjectWithoutAThumbnailShowsAnEmptyStageSquare) {
    linkFragments(catalog(), {a, b});
    // The mark gives the section its search, which the second half of this test needs.
    setFragment(catalog(), a, true);
    FragmentView view(*model, a, ViewEnv{});
    view.resize(320, view.sizeHint().height());
    view.show();
    QCoreApplication::processEvents();
    // This relies on the row's layout: the name's parent holds the square as its first item.
    // Putting another item before the square would make these checks look at the wrong widget.
    const auto squareBeside = [](QWidget* name) {
        return name->parentWidget()->layout()->itemAt(0)->widget();
    };
    // One colour inside the square's rounded edge: the stage and nothing on it.
    const auto bare = [&](QWidget* square) {
        const QImage drawn = square->grab().toImage();
        // The middle pixel serves as the reference, so the test demands one even colour and does
        // not say which. A placeholder icon or a letter would give at least two.
        const QRgb stage = drawn.pixel(drawn.width() / 2, drawn.height() / 2);
        // Three pixels on each side are left out so that the edge does not count: in a picture 40
        // pixels wide, columns 3 to 36 are compared.
        for (int y = 3; y < drawn.height() - 3; ++y)
            for (int x = 3; x < drawn.width() - 3; ++x)
                if (drawn.pixel(x, y) != stage)
                    return false;
        return true;
    };
    auto* piece = view.findChild<QLabel*>("piece");
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(bare(squareBeside(piece))) << "the piece's square shows nothing but the stage";

    ASSERT_NE(view.search(), nullptr);
    view.search()->field()->setText("lamp");
    ASSERT_EQ(view.search()->matches().size(), 1u);
    QWidget* found = nullptr;
    // The label is found by its text; if no row reads so, the pointer stays null and the ASSERT
    // stops the test before it is used.
    for (auto* name : view.search()->findChildren<QLabel*>())
        if (name->text() == "lamp.jpg")
            found = name;
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(bare(squareBeside(found))) << "the found object's square shows nothing but the stage";
    view.grab().save(test::outputDir("screens") + "/fragment-pieces-without-thumbnails.png");
}

TEST_F(ObjectPartsTest, ALinkSearchOpensOnReturnWithTheNewestAndShowsAtMostEight) {
    // With the fixture's three objects this makes thirteen, twelve of them besides the open one,
    // so an empty search has more to offer than the list may show.
    for (int i = 0; i < 10; ++i)
        addObject(QString("piece-%1.jpg").arg(i));
    LinkSearch search(
        *model, a, "Find", {}, [](const LinkTarget&) {}, ViewEnv{});
    EXPECT_FALSE(search.isOpen());
    search.openList();
    EXPECT_EQ(search.matches().size(), size_t(LinkSearch::shownAtMost));
    EXPECT_EQ(search.matches().front().filename, "piece-9.jpg") << "newest first";
    // "sherd" would find the open object and sherd-b.jpg. The first is left out by the search
    // itself and the second by the caller's list, so the search says that nothing matches.
    LinkSearch excluding(
        *model, a, "Find", {b, c}, [](const LinkTarget&) {}, ViewEnv{});
    excluding.field()->setText("sherd");
    EXPECT_TRUE(excluding.showsNoMatches()) << "what the caller leaves out is not offered";
}

TEST_F(ObjectPartsTest, ALinkSearchEmptiesAndClosesOnChoosingAndIsStillInASnapshot) {
    // Collecting the ids in a list and comparing the whole of it shows that the callback ran
    // exactly once and with the right object.
    std::vector<qint64> picked;
    LinkSearch search(
        *model, a, "Find", {}, [&](const LinkTarget& target) { picked.push_back(target.id); }, ViewEnv{});
    search.field()->setText("lamp");
    ASSERT_EQ(search.matches().size(), 1u);
    search.choose(0);
    EXPECT_EQ(picked, std::vector<qint64>{c});
    // Emptying the field is itself a change of text, and a change of text opens the list, as the
    // "s" below shows. The search must tell its own clearing from typing, or the list would spring
    // open again after each choice.
    EXPECT_TRUE(search.field()->text().isEmpty());
    EXPECT_FALSE(search.isOpen()) << "emptying the field after a choice is no edit of the user's";
    search.field()->setText("s");
    EXPECT_TRUE(search.isOpen());
    EXPECT_EQ(search.matches().size(), 1u) << "the open object itself is never offered";

    // A snapshot gets a plain box in place of the working field, so field() is null there. The box
    // shows the same placeholder but takes neither focus nor text.
    ViewEnv still;
    still.isSnapshot = true;
    LinkSearch snapshot(
        *model, a, "Find", {}, [](const LinkTarget&) {}, still);
    EXPECT_EQ(snapshot.field(), nullptr);
    const auto boxes = snapshot.findChildren<QLineEdit*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->placeholderText(), "Find");
    EXPECT_TRUE(boxes[0]->text().isEmpty());
    EXPECT_TRUE(boxes[0]->isReadOnly());
    EXPECT_EQ(boxes[0]->focusPolicy(), Qt::NoFocus);
}

TEST_F(ObjectPartsTest, NotesAreEditedAndADeletedNoteComesBackWithUndo) {
    AnnotationsView empty(*model, a, ViewEnv{});
    EXPECT_TRUE(empty.showsNothingWritten());

    // Blanks and line ends around the text are dropped on writing, for pinned notes and the
    // private note alike. A note added without a place is put at 0.5 across.
    ObjectParts::addNote(*model, a, "  chipped edge \n");
    const auto notes = objectNotes(catalog(), a);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].text, "chipped edge");
    EXPECT_DOUBLE_EQ(notes[0].x, 0.5);
    ObjectParts::updateNote(*model, notes[0].id, " burnt ");
    EXPECT_EQ(objectNote(catalog(), notes[0].id)->text, "burnt");
    ObjectParts::setPrivateNote(*model, a, "  mine  ");
    EXPECT_EQ(cullingNote(catalog(), a), "mine");

    // After trimming nothing is left, and an empty note is treated as a deletion. It takes the
    // same way back through undo as any deletion, so clearing the text by mistake loses nothing.
    ObjectParts::updateNote(*model, notes[0].id, " \n ");
    EXPECT_TRUE(objectNotes(catalog(), a).empty()) << "an emptied note is deleted";
    EXPECT_EQ(notice(), "Note deleted — Ctrl+Z brings it back");
    model->part<UndoModel>().undo();
    EXPECT_EQ(objectNotes(catalog(), a).size(), 1u);
    EXPECT_EQ(notice(), "The note is back");

    // The shape goes in by SQL with a geometry and no label. Undo has to restore such a row as
    // well, not only notes with text.
    sql("INSERT INTO annotations (object_id, geometry_json) VALUES (?, '{\"type\":\"line\"}')", {a});
    AnnotationsView view(*model, a, ViewEnv{});
    EXPECT_FALSE(view.showsNothingWritten());
    const qint64 shape = value("SELECT id FROM annotations").toInt();
    ObjectParts::deleteAnnotation(*model, shape);
    EXPECT_EQ(notice(), "Annotation deleted — Ctrl+Z brings it back");
    model->part<UndoModel>().undo();
    EXPECT_EQ(notice(), "The annotation is back");
    // The one row is the shape. The pinned note restored above is not counted here, since such
    // notes are not kept in this table.
    EXPECT_EQ(value("SELECT count(*) FROM annotations").toInt(), 1);
}

TEST(AnglePickerDrawings, BothPlansHaveTheirDrawingAndAMissingOneIsNone) {
    for (const char* name : {"angle-plan", "angle-sphere"}) {
        const auto drawing = AnglePicker::drawing(name);
        ASSERT_NE(drawing, nullptr) << name;
        EXPECT_TRUE(drawing->isValid());
    }
    // An unknown name gives null and not a renderer without content, so callers can test the
    // pointer alone.
    EXPECT_EQ(AnglePicker::drawing("angle-cube"), nullptr);
    // The picker's plan takes its height from these proportions: at a width of 260, the square
    // drawing gives 260 and the other 841 × 260 / 820, about 266.66.
    EXPECT_EQ(AnglePicker::drawing("angle-plan")->defaultSize(), QSize(841, 841));
    EXPECT_EQ(AnglePicker::drawing("angle-sphere")->defaultSize(), QSize(820, 841));
}

// The side of a view and the sharing of the private note are written, and the records read again.
TEST_F(ObjectPartsTest, ASideAndASharedPrivateNoteAreWrittenAndTheRecordsReadAgain) {
    struct Case {
        const char* what;
        std::function<void()> act;
        QString query;
        QString expected;
    };
    // The cases run in this order and build on each other: clearing needs the side set before it,
    // and "private again" needs the shared note. " back " is stored trimmed, and an empty side is
    // stored as NULL: ifnull turns NULL into "-", while a stored empty text would come back empty
    // and fail.
    const std::vector<Case> cases{
        {"side", [&] { model->part<RecordActions>().setSide(b, " back "); },
         "SELECT view_angle FROM objects WHERE id = " + QString::number(b), "back"},
        {"side cleared", [&] { model->part<RecordActions>().setSide(b, ""); },
         "SELECT ifnull(view_angle, '-') FROM objects WHERE id = " + QString::number(b), "-"},
        {"note shared", [&] { ObjectParts::setPrivateNoteShared(*model, a, true); },
         "SELECT note_shared FROM objects WHERE id = " + QString::number(a), "1"},
        {"note private again", [&] { ObjectParts::setPrivateNoteShared(*model, a, false); },
         "SELECT note_shared FROM objects WHERE id = " + QString::number(a), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is taken anew for each case, because the one before has already raised it.
        // Exactly one step is expected: none would leave the records unread, two would read them
        // twice.
        const qint64 tick = model->part<EditModel>().edit().recordTick;
        c.act();
        EXPECT_FALSE(failure()) << failure().value_or(QString()).toStdString();
        EXPECT_EQ(value(c.query).toText(), c.expected);
        EXPECT_EQ(model->part<EditModel>().edit().recordTick, tick + 1);
    }
}

// A shape's label is ink, the dash of an unlabelled one stone, and both follow a theme switch.
TEST_F(ObjectPartsTest, TheAnnotationLabelsColourFollowsAThemeSwitch) {
    // This object hides the fixture's first one for the rest of the test.
    const qint64 a = addObject("a.jpg");
    sql("INSERT INTO annotations (object_id, geometry_json, label) VALUES (?, '{\"type\":\"line\"}', "
        "'Crack')",
        {a});
    sql("INSERT INTO annotations (object_id, geometry_json) VALUES (?, '{\"type\":\"arrow\"}')", {a});
    // The view's environment keeps the address of this local theme, so it is declared before the
    // view and outlives it. Assigning to it in the loop changes the colours the view looks up.
    Theme theme = Theme::light();
    AnnotationsView view(*model, a, ViewEnv{&theme});
    view.resize(320, view.sizeHint().height());
    view.show();
    QCoreApplication::processEvents();
    const auto colourOf = [&](const QString& text) {
        for (QLabel* label : view.findChildren<QLabel*>("annotationLabel"))
            if (label->text() == text) {
                // The style may not have reached a label yet; polishing it first makes its palette
                // the one it is drawn with.
                label->ensurePolished();
                return label->palette().color(QPalette::WindowText);
            }
        // An invalid colour equals no theme colour, so a missing label fails the comparison.
        return QColor();
    };
    for (const Theme* now : {&Theme::light(), &Theme::dark()}) {
        theme = *now;
        // The assignment alone tells no widget anything; this call makes the labels take their
        // colours again. The first round announces the light theme the view already has, the
        // second is the real switch.
        ThemeSwitch::instance().announce();
        SCOPED_TRACE(now == &Theme::dark() ? "dark" : "light");
        EXPECT_EQ(colourOf("Crack"), now->ink);
        EXPECT_EQ(colourOf(QStringLiteral("—")), now->stone);
    }
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/annotations-dark.png"));
}

// The squares beside a piece and a found object are plain squares, and a found row is one line with
// no inset: its square at the row's edge, the name 6 points after it, both centred on the line.
TEST_F(ObjectPartsTest, PieceAndFoundSquaresArePlainAndAFoundRowHasNoInset) {
    linkFragments(catalog(), {a, b});
    setFragment(catalog(), a, true);
    FragmentView view(*model, a, ViewEnv{});
    view.resize(320, view.sizeHint().height());
    view.show();
    ASSERT_NE(view.search(), nullptr);
    view.search()->field()->setText("lamp");
    // Typing has added a found row to the section, so the height is set a second time from the new
    // hint; otherwise the row would be squeezed and the measures below would be off.
    view.resize(320, view.sizeHint().height());
    QCoreApplication::processEvents();
    const auto nameCalled = [&](const QString& text) -> QWidget* {
        for (auto* name : view.findChildren<QLabel*>())
            if (name->text() == text)
                return name;
        return nullptr;
    };
    QWidget* piece = view.findChild<QLabel*>("piece");
    QWidget* found = nameCalled("lamp.jpg");
    ASSERT_TRUE(piece && found);
    for (QWidget* name : {piece, found}) {
        QWidget* square = name->parentWidget()->layout()->itemAt(0)->widget();
        const QImage drawn = square->grab().toImage();
        const QRgb stage = drawn.pixel(drawn.width() / 2, drawn.height() / 2);
        // A rounded corner would let the ground show through at the outermost pixels, so the first
        // and the last pixel must equal the middle one.
        EXPECT_EQ(drawn.pixel(0, 0), stage) << "a plain corner";
        EXPECT_EQ(drawn.pixel(drawn.width() - 1, drawn.height() - 1), stage) << "a plain corner";
    }
    QWidget* row = found->parentWidget();
    QWidget* square = row->layout()->itemAt(0)->widget();
    EXPECT_EQ(square->geometry().topLeft(), QPoint(0, 0)) << "no inset";
    EXPECT_EQ(row->height(), 26);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. With a square 26
    // wide at 0, right() is 25, and a name at 32 gives 32 - 25 - 1 = 6.
    EXPECT_EQ(found->x() - square->geometry().right() - 1, 6);
    // Centres are whole numbers, so a label and a square of odd and even heights may differ by one
    // and still be centred.
    EXPECT_NEAR(found->geometry().center().y(), square->geometry().center().y(), 1);
    ASSERT_TRUE(view.grab().save(test::outputDir("screens") + "/fragment-plain-squares.png"));
}

// What is typed in the link search is in the system font at 12 points, whatever the placeholder needs.
TEST_F(ObjectPartsTest, TheLinkSearchKeepsTypedTextAtTwelvePoints) {
    LinkSearch search(
        *model, a, QString::fromUtf8("Add another piece… search filename or metadata"), {},
        [](const LinkTarget&) {}, ViewEnv{});
    // At this width the placeholder is too long, and the field shrinks its font to fit it. That
    // smaller size must go as soon as there is typed text.
    search.resize(150, search.sizeHint().height());
    search.show();
    QCoreApplication::processEvents();
    EXPECT_LT(search.field()->font().pixelSize(), Fonts::system(12).pixelSize()) << "the placeholder fitted";
    search.field()->setText("lamp");
    EXPECT_EQ(search.field()->font().pixelSize(), Fonts::system(12).pixelSize());
    EXPECT_EQ(search.field()->font().family(), Fonts::system(12).family());
    ASSERT_TRUE(search.grab().save(test::outputDir("screens") + "/link-search-typed.png"));
}
