// Which of the model's sheets the window's lightbox shows when several are asked for at once, and
// how the camera fact editor closes.
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Capture/FactEditorSheet.h"
#include "TessarinUI/Collections/BatchMetadataSheet.h"
#include "TessarinUI/Collections/GroupSheetView.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/NamePromptView.h"
#include "TessarinUI/Window/Session.h"
#include "TessarinUI/Window/WatchSettingsView.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

using namespace tessarin;

namespace {

// Both tests hand this edit to the capture model; the value 200 is one of the listed steps, the
// middle one of 100, 200 and 400.
CaptureFactEdit isoEditor() {
    CaptureFactEdit edit;
    edit.label = "ISO";
    edit.steps = {100, 200, 400};
    edit.value = 200;
    return edit;
}

// Holds a window over a library of three objects, the first two linked into one group. Members are
// destroyed in reverse order, so the window goes before the session whose model it uses.
class LightboxPanelTest : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        ids = test::addObjects(root, {"rim-1.jpg", "rim-2.jpg", "lid.jpg"});
        {
            // This handle on the library serves only to link the two rims; the block closes it
            // before the session is built.
            auto library = TessarinLibrary::open(root, false);
            group = linkFragments(library->catalog(), {ids[0], ids[1]});
        }
        session = std::make_unique<Session>(*defaults, environment);
        // A session may come up without a model, and model() dereferences it, so a failure here
        // has to keep the test body from running.
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        test::settle();
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    AppModel& model() { return *session->model(); }
    ContentView& content() { return *window->content(); }
    // Null means that no lightbox is there at all; otherwise this is the sheet's own widget, which
    // the tests tell apart by its type.
    QWidget* shown() { return content().lightbox() ? content().lightbox()->content() : nullptr; }

    std::vector<qint64> ids;
    qint64 group = 0;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(LightboxPanelTest, TheGroupSheetComesBeforeTheBoxesAndTheFactEditorLast) {
    using Open = std::function<void()>;
    // Each opener only sets a request on a part of the model, so several can be pending before the
    // window reacts to one.
    const Open factEditor = [&] { model().part<CaptureModel>().setCaptureEditing(isoEditor()); };
    const Open prompt = [&] { model().part<WindowState>().setNamePrompt(NamePrompts::NewCollection{}); };
    const Open groupSheet = [&] { model().part<SortModel>().setOpenGroupID(group); };
    const Open watch = [&] { model().part<WindowState>().setWatchSettingsOpen(true); };
    const Open batch = [&] { model().part<WindowState>().setBatchMetadataIDs(std::vector<qint64>{ids[2]}); };
    using Shows = std::function<bool(QWidget*)>;
    // Read together, the cases rank the group sheet before the prompt and the prompt before the
    // fact editor, and likewise the batch sheet, the watched folder and the fact editor.
    const struct {
        const char* what;
        std::vector<Open> open;
        Shows shows;
    } cases[] = {
        {"the prompt over the fact editor",
         {factEditor, prompt},
         [](QWidget* w) { return dynamic_cast<NamePromptView*>(w) != nullptr; }},
        {"the group over the prompt",
         {prompt, groupSheet},
         [](QWidget* w) { return dynamic_cast<GroupSheetView*>(w) != nullptr; }},
        {"the batch sheet over the watched folder",
         {watch, batch},
         [](QWidget* w) { return dynamic_cast<BatchMetadataSheet*>(w) != nullptr; }},
        {"the watched folder over the fact editor",
         {factEditor, watch},
         [](QWidget* w) { return dynamic_cast<WatchSettingsView*>(w) != nullptr; }},
        {"the fact editor alone",
         {factEditor},
         [](QWidget* w) { return dynamic_cast<FactEditorSheet*>(w) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The requests are made back to back, with no events run between them, so the lightbox has
        // to choose.
        for (const Open& open : c.open)
            open();
        test::settle();
        QWidget* content = shown();
        ASSERT_NE(content, nullptr);
        EXPECT_TRUE(c.shows(content)) << content->metaObject()->className();
        // The local variable hides the method of the same name, hence this->. Closing has to drop
        // the hidden request as well as the shown one, or the next sheet would come up and the
        // last check would fail.
        this->content().closeLightbox();
        test::settle();
        ASSERT_EQ(shown(), nullptr) << "every sheet closed";
    }
}

// The fact editor closes itself alone: a sheet asked for behind it stays asked for.
TEST_F(LightboxPanelTest, TheFactEditorsOwnCloseClearsOnlyTheEdit) {
    model().part<SortModel>().setBadgeSheet(NoteBadge{"rim-1.jpg", "Rim sherd"});
    model().part<CaptureModel>().setCaptureEditing(isoEditor());
    test::settle();
    ASSERT_NE(dynamic_cast<FactEditorSheet*>(shown()), nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The key goes to whatever has the focus, so the editor must have taken the keys itself.
    QTest::keyClick(focus, Qt::Key_Return);
    test::settle();
    EXPECT_FALSE(model().part<CaptureModel>().capture().captureEditing);
    EXPECT_EQ(model().part<SortModel>().sortView().badgeSheet,
              BadgeSheet(NoteBadge{"rim-1.jpg", "Rim sherd"}))
        << "the editor's close is not the lightbox's";
}
