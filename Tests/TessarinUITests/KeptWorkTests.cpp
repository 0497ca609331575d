// The main window keeps what the user is in the middle of while other parts of the model publish:
// typed text, focus and cursor, open lists and menus, opened explanations, a voice reading, the plan
// chosen, the grid's place and the edit tab. Everything is driven as a user drives it, through the
// shown window and the widget that has the focus.
#include "KeptWorkArchiveSignIn.h"
#include "KeptWorkFixture.h"
#include "SilentVoice.h"
#include "TessarinCatalog/Canvas/CanvasStore.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Places/PlaceEdits.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Speech.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Archive/CloudModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AnglePicker.h"
#include "TessarinUI/ObjectTab/AnglesView.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/Panels/InWordsPanel.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/LinkSearch.h"
#include "TessarinUI/Sidebar/FolderTreeRow.h"
#include "TessarinUI/Sidebar/PlaceRow.h"
#include "TessarinUI/Sidebar/Sidebar.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/Header.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace tessarin;

namespace {

// A photograph of a pot on a grey ground, as a camera leaves one.
QString drawnPhotograph(const QString& path, int seed) {
    // The seed varies the pot so that files differ: seed 1 gives a red of 129 and a left edge of
    // 260, seed 8 a red of 192 and the same edge. The edge repeats every 7 seeds, the red every
    // 100.
    QImage scene(900, 600, QImage::Format_RGB32);
    scene.fill(QColor(200, 198, 192));
    QPainter painter(&scene);
    painter.setBrush(QColor(120 + seed * 9 % 100, 80, 50));
    painter.drawEllipse(QRectF(250 + seed % 7 * 10, 150, 400, 300));
    // The painter has to let go of the image before it is saved, so that the drawing is complete.
    painter.end();
    // An EXPECT and not an ASSERT, since an ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(scene.save(path, "JPEG", 92));
    return path;
}

// The shown widget of a kind, whichever of the view's children it is.
template <typename T> T* shownChild(const QWidget& parent) {
    // Goes through all widgets with dynamic_cast because findChildren by type relies on Qt's
    // meta-object, which a class without Q_OBJECT does not have. The first visible match is
    // returned, or null.
    for (QWidget* child : parent.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(child); found && child->isVisible())
            return found;
    return nullptr;
}

// A test may set prepare, then calls open(), and after that signIn() if the archive is to answer,
// since signing in needs the window's model. publishUnrelated() then takes the signed-in or the
// signed-out path by itself.
class KeptWorkTest : public test::KeptWorkFixture {
protected:
    // The answers are registered before any window exists, so that the first request already finds
    // them.
    KeptWorkTest() {
        test::answerWithAnAccount(stub);
        stub.on("GET", "/api/desktop/vocabulary", test::StubAnswer{200, R"({"vocabularies":{}})"});
        stub.on("GET", "/api/desktop/schema", test::StubAnswer{204, ""});
        // Answered by a function because the upload addresses contain the stub's own. Each role is
        // sent to /store/ and its name, for instance /store/thumb, where the PUT answers below
        // take it in; a role added here needs its PUT as well.
        stub.on("POST", "/api/desktop/archive/prepare", [this](const test::StubRequest&) {
            QJsonArray uploads;
            for (const char* role : {"master", "thumb", "preview", "web", "sidecar"})
                uploads.append(QJsonObject{{"role", role},
                                           {"url", stub.url(QStringLiteral("/store/") + role)},
                                           {"headers", QJsonObject{}}});
            return test::StubAnswer::json({{"object_id", "obj-1"}, {"uploads", uploads}});
        });
        for (const char* role : {"master", "thumb", "preview", "web", "sidecar"})
            stub.on("PUT", QStringLiteral("/store/") + role, test::StubAnswer{200, ""});
        // Commits under the same object_id that the prepare step handed out, so both answers have
        // to be changed together.
        stub.on(
            "POST", "/api/desktop/archive/commit",
            test::StubAnswer::json(
                {{"object_id", "obj-1"}, {"published", false}, {"deep_zoom", false}, {"url", "o/obj-1"}}));
        stub.on("POST", "/api/desktop/archive/notes", test::StubAnswer::json({{"pins", 0}}));
        stub.on("POST", "/api/desktop/archive/update", test::StubAnswer{200, "{}"});
    }

    // A library of drawn photographs, opened in the main window as the user opens it.
    void open(int photographs = 3) {
        // Builds the library first and opens the window on it second. The block around the first
        // part lets go of the library before the window opens the same folder.
        root = pinnedLibrary();
        {
            auto library = TessarinLibrary::open(root, false);
            QStringList paths;
            for (int i = 1; i <= photographs; ++i)
                paths << drawnPhotograph(folder.filePath(QStringLiteral("sherd-%1.jpg").arg(i)), i);
            ids = importFiles(*library, paths, std::nullopt).importedIDs;
            // Tests index ids directly and use ids.back(), so a photograph that failed to import
            // has to stop here.
            ASSERT_EQ(int(ids.size()), photographs);
            // Runs after ids is filled, which is why a test's prepare can already refer to ids[0].
            prepare(*library);
        }
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }
    // What a test adds to the library before the window opens on it.
    std::function<void(TessarinLibrary&)> prepare = [](TessarinLibrary&) {};

    const Catalog& catalog() { return model().library().catalog(); }

    // Opens the object on a tab of the Edit step and waits for the tab to show.
    QWidget& openOn(qint64 id, EditTab tab) {
        // Switching is asynchronous: until the Edit step is up the cast gives null, and until the
        // tab is built the heading holds another title. Both count as not yet shown.
        model().part<SortState>().openOn(id, tab);
        EXPECT_TRUE(test::waitUntil([&] {
            const auto* edit = dynamic_cast<EditView*>(content().stepView());
            const auto* heading =
                edit && edit->panel() ? edit->panel()->findChild<QLabel*>("tabTitle") : nullptr;
            return heading && heading->text() == title(tab) && heading->isVisible();
        }));
        test::settle(80);
        return *dynamic_cast<EditView*>(content().stepView())->panel()->content();
    }

    // A key pressed as the window system delivers it: to an open menu, else to the widget with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // QTest hands a key straight to the widget it is given, so the choice the window system
        // would make is made here. With neither a menu nor a focus the main window gets the key,
        // as the arrow keys in the Edit step need.
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, key, mods);
        test::settle();
    }
    void type(const QString& text) {
        // Types into whatever holds the focus and not into a named field, so a focus that wandered
        // off shows up as text missing from the field. Some widget must have the focus.
        QTest::keyClicks(QApplication::focusWidget(), text);
        test::settle();
    }

    // Work the user did not start: an assessment reading arriving, a push or sync of another object
    // reporting its progress (the archive part changing, when not signed in) and a photograph from the
    // watched folder imported, each publishing its changes while the view is in use.
    void publishUnrelated() {
        // Calls the readings' own callback with the last photograph, as if its measuring had just
        // ended. The tests work on other objects, so this is news from elsewhere.
        model().library().assessmentReadings().onMeasured()(ids.back());
        test::settle();
        ArchiveModel& archive = model().part<ArchiveModel>();
        if (archive.archiveAccount()) {
            // The first time the last photograph is pushed; after that its record changes, written
            // as any view writes it, and a sync sends the change.
            const qint64 sent = ids.back();
            // Decides between the two archive runs. On the first call the object is unknown to the
            // archive and is pushed; from the second on it is known, gets a new title and is
            // synced.
            const bool inArchive = archive.archiveStates().count(sent) > 0;
            if (inArchive) {
                // The number makes each title new, so there is a change to send: the second call
                // writes "Sherd, version 1", the third "Sherd, version 2".
                model().part<RecordActions>().setMetadata(sent, QStringLiteral("title"),
                                                          QStringLiteral("Sherd, version %1").arg(arrivals_));
                // The states are read again after the write, so that the sync starts from ones
                // that know of the changed title.
                archive.loadArchiveStatesNow();
            }
            bool done = false;
            if (inArchive)
                archive.syncWithArchive({sent}, [&done] { done = true; });
            else
                archive.pushToArchive({sent}, [&done] { done = true; });
            EXPECT_TRUE(test::waitUntil([&] { return done; }));
            const QString said = model().part<NoticeModel>().notice().value_or(QString());
            // The end of a run does not say that it worked, so the notice is checked too; if it
            // differs, the failure message is printed with it.
            EXPECT_TRUE(said.startsWith(inArchive ? "Synced 1 of 1 object" : "Pushed 1 object"))
                << said.toStdString() << " / "
                << model().part<NoticeModel>().failure().value_or(QString()).toStdString();
            if (!inArchive) {
                // The next call relies on this state to choose a sync, so the push has to be
                // visible in the states before this one returns.
                EXPECT_TRUE(test::waitUntil([&] { return archive.archiveStates().count(sent) > 0; }));
            }
        } else {
            // Signed out, there is nothing to push, so a problem is set and cleared, with a turn
            // between them for the first to be delivered.
            archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
            test::settle();
            archive.setArchiveProblem(std::nullopt);
        }
        test::settle();
        ++arrivals_;
        // Every call writes a file of its own: the first arrival-1.jpg from seed 21, the second
        // arrival-2.jpg from seed 22. The counter is raised before the path is made.
        const QString path =
            drawnPhotograph(folder.filePath(QStringLiteral("arrival-%1.jpg").arg(arrivals_)), 20 + arrivals_);
        WatchedFolder& watched = model().part<WatchedFolder>();
        watched.importWatched(path);
        // The import is waited out, so that its changes fall within this call and not into the
        // checks that follow it.
        EXPECT_TRUE(test::waitUntil([&] { return !watched.importing(); }));
        test::settle(80);
    }

    void signIn() { test::signInToTheStandIn(stub, model()); }

    // The archive as its server answers a desktop: an account, a token, and pushes taken in whole.
    test::ArchiveStub stub;

    QString root;
    std::vector<qint64> ids;

private:
    // Counts the calls of publishUnrelated(); both the arriving file's name and the synced title
    // are made from it.
    int arrivals_ = 0;
};

// The text fields a user can type into on a tab, in the order they show.
std::vector<QLineEdit*> typingFields(QWidget& tab) {
    std::vector<QLineEdit*> fields;
    // Hidden, disabled and read-only fields are left out because a click could not give them
    // typing to lose.
    for (QLineEdit* field : tab.findChildren<QLineEdit*>())
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly())
            fields.push_back(field);
    return fields;
}

// Names a field for a failure message by the nearest object name above it.
std::string nameOf(const QLineEdit* field) {
    // The line edit inside a field often has no name of its own, so the search climbs to the first
    // named parent and adds the placeholder. With no name anywhere above, the class name has to
    // do.
    for (const QWidget* up = field; up; up = up->parentWidget())
        if (!up->objectName().isEmpty())
            return up->objectName().toStdString() + " (" + field->placeholderText().toStdString() + ")";
    return field->metaObject()->className();
}

} // namespace

TEST_F(KeptWorkTest, TypingInEveryFieldOfTheObjectAndRecordTabsSurvivesWhatTheModelPublishes) {
    // The note and the attachment link each put a row with a field of its own on the Object tab,
    // so rows of lists are typed in as well as single fields.
    prepare = [this](TessarinLibrary& library) {
        const Catalog& catalog = library.catalog();
        setFragment(catalog, ids[0], true);
        addObjectNote(catalog, ids[0], QStringLiteral("rim chipped"), 0.4, 0.4, std::nullopt, false);
        addAttachmentLink(catalog, ids[0], ModelPlatform::sketchfab,
                          QStringLiteral("https://sketchfab.com/3d-models/bowl-0123456789abcdef"),
                          QStringLiteral("Bowl model"));
    };
    open();
    // Signed in, the work published below is a real push first and syncs afterwards.
    signIn();
    for (const EditTab tab : {EditTab::object, EditTab::record}) {
        QWidget& shown = openOn(ids[0], tab);
        // A lower bound on the fields found: without it a tab that showed none would pass, as the
        // loop below would have nothing to check.
        const size_t least = tab == EditTab::object ? 5 : 4;
        ASSERT_TRUE(test::waitUntil([&] { return typingFields(shown).size() >= least; }))
            << title(tab).toStdString();
        const std::vector<QLineEdit*> fields = typingFields(shown);
        for (QLineEdit* each : fields) {
            SCOPED_TRACE(title(tab).toStdString() + " › " + nameOf(each));
            QPointer<QLineEdit> field(each);
            test::clickInView(field);
            ASSERT_EQ(QApplication::focusWidget(), field.data()) << "the click gives the field the keys";
            const QString before = field->text();
            // The click decides where the cursor lands, so what is expected is built around that
            // place. In "rim chipped" with the cursor at 3, typing gives "rim47 chipped", and the
            // step left puts the cursor at 4, which is at + 1.
            const int at = field->cursorPosition();
            type(QStringLiteral("47"));
            press(Qt::Key_Left);
            const QString typed = before.left(at) + QStringLiteral("47") + before.mid(at);
            ASSERT_EQ(field->text(), typed);
            // Null for a field that is not part of a link search. For one that is, the list may be
            // open or closed after typing; what matters is that publishing leaves it so.
            auto* search = dynamic_cast<LinkSearch*>(field->parentWidget());
            const bool listOpen = search && search->isOpen();

            publishUnrelated();

            ASSERT_FALSE(field.isNull()) << "the field was made again under the user's hands";
            EXPECT_EQ(QApplication::focusWidget(), field.data());
            EXPECT_EQ(field->text(), typed);
            EXPECT_EQ(field->cursorPosition(), at + 1);
            if (search) {
                EXPECT_EQ(search->isOpen(), listOpen) << "the search's list stays as it was";
            }
            // Takes the typing back, so that leaving the field writes nothing.
            press(Qt::Key_Right);
            // The cursor stands between the 4 and the 7. Without the step right the first
            // Backspace would take the 4 and the second a character of the original text.
            press(Qt::Key_Backspace);
            press(Qt::Key_Backspace);
            EXPECT_EQ(field->text(), before);
        }
    }
}

// Here the change hits the very list the user types in: a second note joins the notes, a second
// link the attachments, and the first row has to keep its field.
TEST_F(KeptWorkTest, ARowBeingTypedInKeepsItsFieldWhileAnotherRowJoinsItsList) {
    prepare = [this](TessarinLibrary& library) {
        addObjectNote(library.catalog(), ids[0], QStringLiteral("rim chipped"), 0.4, 0.4, std::nullopt,
                      false);
        addAttachmentLink(library.catalog(), ids[0], ModelPlatform::sketchfab,
                          QStringLiteral("https://sketchfab.com/3d-models/bowl-0123456789abcdef"),
                          QStringLiteral("Bowl model"));
    };
    open();
    QWidget& shown = openOn(ids[0], EditTab::object);
    // The fields are named after the record's id, such as "note:12", so the ids are read from the
    // catalog once the window is open.
    const QString note = QStringLiteral("note:") + QString::number(objectNotes(catalog(), ids[0]).at(0).id);
    const QString title =
        QStringLiteral("attachmentTitle:") + QString::number(attachments(catalog(), ids[0]).at(0).id);
    // Each case names the field typed in, the prefix by which its list's rows are counted, and the
    // action that adds a row.
    const struct {
        QString field;
        QString rows; // the object names the list's rows share
        std::function<void()> arrive;
    } cases[] = {
        {note, QStringLiteral("note:"),
         [&] { ObjectParts::addNote(model(), ids[0], QStringLiteral("glaze runs on the foot")); }},
        {title, QStringLiteral("attachmentTitle:"),
         [&] {
             ObjectParts::addAttachmentLink(
                 model(), ids[0], ModelPlatform::sketchfab,
                 QStringLiteral("https://sketchfab.com/3d-models/lid-fedcba9876543210"),
                 QStringLiteral("Lid model"));
         }},
    };
    // Counts the visible rows of one list; each comparison adds 1 or 0.
    const auto count = [&](const QString& prefix) {
        int found = 0;
        for (const CommitField* field : shown.findChildren<CommitField*>())
            found += field->objectName().startsWith(prefix) && field->isVisible();
        return found;
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.field.toStdString());
        auto* commit = shown.findChild<CommitField*>(each.field);
        ASSERT_NE(commit, nullptr);
        // The object name belongs to the CommitField, but the keys go to the line edit inside it,
        // so that one is clicked and watched.
        QPointer<QLineEdit> field(commit->editor());
        test::clickInView(field);
        ASSERT_EQ(QApplication::focusWidget(), field.data());
        type(QStringLiteral("47"));
        const QString typed = field->text();
        const int cursor = field->cursorPosition();
        const int before = count(each.rows);

        each.arrive();
        // The field is judged only after the list has grown by exactly one row; checked earlier,
        // it would pass before the list had changed at all.
        ASSERT_TRUE(test::waitUntil([&] { return count(each.rows) == before + 1; })) << "the new row shows";

        ASSERT_FALSE(field.isNull()) << "the row being typed in was made again";
        EXPECT_EQ(QApplication::focusWidget(), field.data());
        EXPECT_EQ(field->text(), typed);
        EXPECT_EQ(field->cursorPosition(), cursor);
        // The cursor was never moved back from the end of the typing, so two Backspaces remove the
        // 7 and the 4 and leave the field as it was.
        press(Qt::Key_Backspace);
        press(Qt::Key_Backspace);
    }
}

TEST_F(KeptWorkTest, TheAnglesPlanStaysOnTheAnglesAfterPickingASideOnIt) {
    open();
    QWidget& shown = openOn(ids[0], EditTab::object);
    auto* tab = shownChild<ObjectTab>(shown);
    ASSERT_NE(tab, nullptr);
    // The angles are built only when the tab's first read has come back, and are null until then.
    ASSERT_TRUE(test::waitUntil([&] { return tab->angles() != nullptr; })) << "the first read comes back";
    AnglePicker* picker = tab->angles()->picker();
    // The plan is reached by its place as the second item of the picker's layout, so a change of
    // that order has to be followed here.
    QWidget* plan = picker->layout()->itemAt(1)->widget();
    // Finds the point to click from the spots the picker offers at the moment, so it has to be
    // called again after the plan changes. The spot that leads to the angles has an empty angle
    // name and toDiagonals set.
    const auto spot = [&](const QString& angle, bool toDiagonals) {
        for (const AnglePicker::Hotspot& each : picker->spots())
            if (each.angle == angle && each.toDiagonals == toDiagonals)
                return picker->spotRect(each).center().toPoint();
        // Records the failure and goes on, since the lambda has to return a point.
        ADD_FAILURE() << "no spot " << angle.toStdString();
        return QPoint();
    };
    test::clickInView(plan, Qt::LeftButton, spot(QString(), true));
    ASSERT_TRUE(picker->diagonals()) << "the corner spot brings up the plan of the angles";

    // Two sides in turn, so the second click falls on a plan that has already been through a pick
    // and a round of publishing.
    for (const QString side : {"top", "left"}) {
        SCOPED_TRACE(side.toStdString());
        test::clickInView(plan, Qt::LeftButton, spot(side, false));
        publishUnrelated();
        // Three things are held apart here: the pick was written, the picker is the same widget,
        // and it still shows the angles instead of falling back to its first plan.
        EXPECT_EQ(tab->angles()->ownSide(), side) << "the side is written";
        EXPECT_EQ(tab->angles()->picker(), picker) << "the plan is the one the user clicked on";
        EXPECT_TRUE(picker->diagonals()) << "the plan stays on the angles";
    }
}

TEST_F(KeptWorkTest, ARightClickMenuOnASidebarRowStaysOpenWhileTheModelPublishes) {
    // One row of each kind that has a menu. The rows are taken by index 0 below, hence the size
    // checks once the window is open.
    prepare = [](TessarinLibrary& library) {
        createFolder(library.catalog(), QStringLiteral("Trench 4"), std::nullopt);
        createCanvas(library.catalog(), QStringLiteral("Plate 1"), CanvasLayout{});
        library.setKeepsPhysicalArchive(true);
        addPlace(library.catalog(), QStringLiteral("Store room"), std::nullopt);
    };
    open();
    Sidebar& sidebar = *content().sidebar();
    ASSERT_EQ(sidebar.folderRows().size(), 1u);
    ASSERT_EQ(sidebar.canvasRows().size(), 1u);
    ASSERT_EQ(sidebar.placeRows().size(), 1u);
    const std::vector<std::pair<const char*, QWidget*>> rows{{"collection", sidebar.folderRows()[0]},
                                                             {"canvas", sidebar.canvasRows()[0]},
                                                             {"place", sidebar.placeRows()[0]}};
    for (const auto& [what, row] : rows) {
        SCOPED_TRACE(what);
        QPointer<QWidget> shownRow(row);
        // Sent through the native window, in its coordinates, because Qt raises the context menu
        // event from there.
        const QPoint at = row->mapTo(window.get(), row->rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        test::settle();
        QPointer<QWidget> menu = QApplication::activePopupWidget();
        ASSERT_TRUE(qobject_cast<QMenu*>(menu.data())) << "the right click opens the row's menu";

        publishUnrelated();
        // Adds a change of the grid's selection to the usual work, as publishUnrelated() does not
        // touch it.
        model().part<SortModel>().setSelection({ids[1]});
        test::settle();

        EXPECT_FALSE(shownRow.isNull()) << "the row was made again";
        ASSERT_FALSE(menu.isNull()) << "the menu went with its row";
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
        // Closes this menu before the next row is tried, as an open popup would take the next
        // click. Whether closing hides the menu or deletes it makes no difference.
        press(Qt::Key_Escape);
        EXPECT_TRUE(menu.isNull() || !menu->isVisible());
    }
}

TEST_F(KeptWorkTest, AnExplanationOpenedInTheAssessmentStaysOpenWhileReadingsAndRecordsArrive) {
    open();
    QWidget& shown = openOn(ids[0], EditTab::info);
    QPointer<ValidationRows> rows = shownChild<ValidationRows>(shown);
    ASSERT_FALSE(rows.isNull());
    // The rows are made again as the readings of the opened photograph arrive: the row pressed is
    // one that stands.
    // Readings of a whole photograph: on a busy machine they take a while.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Both have to be at rest: the measuring of the opened photograph and the queue of
            // readings. Either could still replace the rows.
            return !model().part<MeasureModel>().measure().detecting &&
                   model().library().assessmentReadings().waiting() == 0;
        },
        60000));
    QPointer<QAbstractButton> check;
    // A button is accepted when two looks in a row, with a pause between, find the same one. The
    // first look never succeeds because check is still null; a button deleted in between makes it
    // null again and the count starts over.
    ASSERT_TRUE(test::waitUntil([&] {
        test::settle(80);
        QAbstractButton* now = nullptr;
        for (QAbstractButton* button : rows->findChildren<QAbstractButton*>())
            if (button->isVisible() && !now)
                now = button;
        const bool stood = now && now == check.data();
        check = now;
        return stood;
    }));
    const auto lines = [&] {
        QStringList shown;
        for (const QLabel* label : rows->findChildren<QLabel*>())
            if (label->isVisible())
                shown << label->text();
        return shown;
    };
    // Taken before the click, so that the explanation can be told apart as the lines that were not
    // there earlier.
    const QStringList closed = lines();
    test::clickInView(check);
    ASSERT_TRUE(rows->openCheck()) << "the click opens the row's explanation";
    const auto opened = rows->openCheck();
    QStringList explanation;
    ASSERT_TRUE(test::waitUntil([&] {
        explanation.clear();
        // A line whose text was already on show is not counted as explanation, so the wait goes on
        // until at least one new text appears.
        for (const QString& line : lines())
            if (!closed.contains(line))
                explanation << line;
        return !explanation.isEmpty();
    }));

    publishUnrelated();
    model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
    // The first write is to another object, this one to the object on show: even rows that have to
    // follow the new record must keep the explanation open.
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("material"), QStringLiteral("bronze"));
    test::settle(80);

    ASSERT_FALSE(rows.isNull()) << "the assessment was made again and forgot what was open";
    EXPECT_EQ(rows->openCheck(), opened);
    // The rows made again for the new record come on a later turn, later still on a loaded machine.
    test::waitUntil([&] {
        const QStringList now = lines();
        return std::all_of(explanation.begin(), explanation.end(),
                           [&](const QString& line) { return now.contains(line); });
    });
    // The wait above has no verdict of its own; this loop gives it and names each line that is
    // missing.
    for (const QString& line : explanation)
        EXPECT_TRUE(lines().contains(line)) << line.toStdString();
}

TEST_F(KeptWorkTest, DuringSpeechTheInWordsButtonSaysStopAndStopsTheVoice) {
    // Takes the place of a real voice: it collects what is to be spoken and counts the stops,
    // which the checks below read.
    test::SilentVoice voice;
    open();
    QWidget& shown = openOn(ids[0], EditTab::info);
    // The object's box and silhouette are made in the background after it opens, and the words then
    // say how the object fills its box: the words read are those that follow.
    QPointer<InWordsPanel> words;
    ASSERT_TRUE(test::waitUntil([&] {
        const MeasureStepState& measure = model().part<MeasureModel>().measure();
        // All three are needed before the words are final: a box, no detection running and the
        // silhouette setting on.
        return measure.liveBox && !measure.detecting && measure.measureSilhouette;
    }));
    ASSERT_TRUE(test::waitUntil([&] {
        test::settle(80);
        InWordsPanel* now = shownChild<InWordsPanel>(shown);
        // The panel counts as settled when two looks in a row find the same one; words is null at
        // first, so at least two looks are made.
        const bool stood = now && now == words.data();
        words = now;
        return stood;
    }));
    test::clickInView(words->speakButton());
    ASSERT_EQ(voice.spoken.size(), 1);

    publishUnrelated();
    model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
    test::settle(80);

    ASSERT_FALSE(words.isNull()) << "the words were made again under the user's hands";
    InWordsPanel* now = shownChild<InWordsPanel>(shown);
    ASSERT_EQ(now, words.data());
    // The label is the sign that the panel still knows of the reading it started.
    EXPECT_EQ(now->speakButton()->text(), "Stop") << "the voice is still reading";
    // The same button now has the opposite effect: the number of texts spoken stays at 1, one stop
    // is counted, and the label returns to "Speak".
    test::clickInView(now->speakButton());
    EXPECT_EQ(voice.spoken.size(), 1) << "pressing it does not read again";
    EXPECT_EQ(voice.stopped, 1);
    EXPECT_EQ(now->speakButton()->text(), "Speak");
}

TEST_F(KeptWorkTest, LeavingSortAndComingBackShowsTheSameCardAtTheSameOffset) {
    // Sixty photographs make the grid tall enough to scroll by a page and a step with room left
    // over.
    open(60);
    // Looked up anew at each use, because the step view is another one while the user is away; it
    // gives null whenever Sort is not the step shown.
    const auto grid = [&] {
        auto* sort = dynamic_cast<SortView*>(content().stepView());
        return sort ? sort->grid() : nullptr;
    };
    ASSERT_NE(grid(), nullptr);
    QScrollBar* bar = grid()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 900) << "the grid is taller than the window";
    // A page and one more step, so that the place to be kept is neither the top nor a plain page
    // down.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    test::settle();
    // The card at the top left of the view, and how far its top lies above the view's top.
    const auto topCard = [&]() -> std::optional<std::pair<qint64, double>> {
        // The point is a little inside the view's corner. Where no card lies under it there is no
        // index, and nothing is returned.
        const std::optional<int> index = grid()->indexAt(QPoint(40, 40));
        if (!index)
            return std::nullopt;
        // A card is known by its id, as its index may shift when photographs arrive. The second
        // value is how far it is scrolled past: at an offset of 700, a card whose top is at 640
        // gives 60.
        return std::pair{model().part<SortModel>().grid().rows[size_t(*index)].id(),
                         grid()->scrollOffset() - grid()->cellRect(*index).top()};
    };
    const auto before = topCard();
    ASSERT_TRUE(before);
    ASSERT_GT(before->first, 0);

    const std::vector<StepButton*>& steps = content().header()->stepButtons();
    // Leaves by two different steps in turn; steps[0] is the button that leads back to Sort.
    for (StepButton* away : {steps[1], steps[3]}) {
        test::clickInView(away);
        ASSERT_NE(model().part<WindowState>().step(), Step::sort);
        // Published while Sort is out of sight: the imported photograph changes the library that
        // the grid has to show on return.
        publishUnrelated();
        test::clickInView(steps[0]);
        // The grid can be visible before its cards are laid out, so the wait also asks for a card
        // at the corner.
        ASSERT_TRUE(test::waitUntil([&] { return grid() && grid()->isVisible() && topCard(); }));
        test::settle(80);
        EXPECT_EQ(topCard(), before) << "the same card at the same offset";
    }
}

TEST_F(KeptWorkTest, LeftAndRightInTheEditStepKeepTheTabTheUserIsOn) {
    open();
    const auto& cards = model().part<SortModel>().grid().cards;
    for (const EditTab tab : {EditTab::exposure, EditTab::object, EditTab::record, EditTab::info}) {
        SCOPED_TRACE(title(tab).toStdString());
        // The middle one of three cards, so that there is a neighbour on either side for Right and
        // Left to reach.
        openOn(cards[1].id, tab);
        auto* edit = dynamic_cast<EditView*>(content().stepView());
        QWidget* stage = edit->findChildren<QWidget*>().value(0);
        ASSERT_NE(stage, nullptr);
        // A line edit would use the arrow keys to move its cursor. Without a focus there, press()
        // sends them to the window or to whichever widget has the focus then.
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QApplication::focusWidget()->clearFocus();
        press(Qt::Key_Right);
        EXPECT_EQ(model().part<SortModel>().grid().openObject, cards[2].id);
        EXPECT_EQ(model().part<EditModel>().edit().editTab, tab);
        test::settle(80);
        // The model keeping its tab is not enough: the panel's heading is read as well, after a
        // pause in which the next object is shown.
        const auto* heading = edit->panel()->findChild<QLabel*>("tabTitle");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), title(tab));
        // Goes back to the first object, so that the tab is shown to hold in both directions.
        press(Qt::Key_Left);
        EXPECT_EQ(model().part<SortModel>().grid().openObject, cards[1].id);
        EXPECT_EQ(model().part<EditModel>().edit().editTab, tab);
    }
}

TEST_F(KeptWorkTest, TheAIAdminMarkFollowsTheSwitchAtOnce) {
    open();
    QWidget* mark = nullptr;
    // Hidden widgets are found as well, and this relies on it: the mark exists from the start and
    // is only shown or hidden by the switch.
    for (SymbolButton* each : content().header()->findChildren<SymbolButton*>())
        if (each->accessibleName() == "AI admin is on")
            mark = each;
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->isVisible());
    AIAdminModel& admin = model().part<AIAdminModel>();
    admin.setEnabled(true);
    // The server starts and stops after the switch is set, so the mark is judged only once
    // listening() has followed.
    ASSERT_TRUE(test::waitUntil([&] { return admin.listening(); }));
    test::settle();
    EXPECT_TRUE(mark->isVisible()) << "the mark shows as soon as the server listens";
    admin.setEnabled(false);
    ASSERT_TRUE(test::waitUntil([&] { return !admin.listening(); }));
    test::settle();
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(KeptWorkTest, TheSidebarsArchiveRowShowsAsSoonAsTheUserSignsIn) {
    open();
    // The row is there when signed out too, merely hidden, so the same pointer serves before and
    // after signing in.
    SidebarRow* row = content().sidebar()->archiveRow();
    test::settle();
    EXPECT_FALSE(row->isVisible()) << "signed out, the archive has no row";
    signIn();
    // Checked without a wait: the row has to be visible by the time signIn() returns.
    EXPECT_TRUE(row->isVisible()) << "the row shows as soon as the user is signed in";
    EXPECT_EQ(row->count(), int(model().part<CloudModel>().cloudObjects().size()));
}
