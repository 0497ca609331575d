/*
 * Fills one object with values, attachments, a linked fragment and a note, opens it in a window
 * and goes through the edit step: the Record tab, the Object tab, then a second object that has no
 * attachments. The panels are checked by their contents and also saved as pictures in the screens
 * output folder. The data is written before the session is made, so the window finds it on its
 * first read. Changes of object, step or tab are followed by a wait, because the panels are filled
 * in later turns of the event loop.
 */
#include "InkCheck.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/ObjectTab/AttachmentsView.h"
#include "TessarinUI/ObjectTab/FragmentView.h"
#include "TessarinUI/ObjectTab/ObjectTab.h"
#include "TessarinUI/RecordTab/RecordTab.h"
#include "TessarinUI/Shared/LinkSearch.h"
#include "TessarinUI/Shared/Thumbnail.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>

using namespace tessarin;

class RecordTabScreen : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        root = pinnedLibrary();
        ids = test::addObjects(root, {"amphora-rim.jpg", "amphora-shoulder.jpg", "lamp-nozzle.jpg"});
        auto library = TessarinLibrary::open(root, false);
        const Catalog& catalog = library->catalog();
        const qint64 a = ids[0];
        setMetadata(catalog, {{a, "inventory_no", "SB 2024:117"},
                              {a, "title", "Amphora rim with stamped handle"},
                              {a, "object_type", "Amphora"},
                              {a, "material", "Ceramic"},
                              {a, "site", "Sandby borg"},
                              {a, "context", "Trench 4, context 112"},
                              {a, "period_from", "-50"},
                              {a, "period_to", "150"},
                              {a, "condition", "Fair"},
                              {a, "weight_g", "212"},
                              {a, "dc:rights", "CC BY-SA 4.0"}});
        // This link and the report below are the two attachment rows the test counts later.
        addAttachmentLink(catalog, a, ModelPlatform::other, "https://models.example.org/amphora-rim",
                          "Rim, photogrammetry");
        const QString report = folder.filePath("excavation-report.pdf");
        QFile file(report);
        file.open(QIODevice::WriteOnly);
        file.write("%PDF-1.4\n");
        // Closed before it is attached, so that the bytes have left the file's buffer and are on
        // disk.
        file.close();
        addAttachments(*library, a, {report});
        linkFragments(catalog, {a, ids[1]});
        // The other piece has no picture at all.
        catalog.writer().write([&](Connection& db) {
            db.execute(QStringLiteral("DELETE FROM derivatives WHERE object_id = ?"), {ids[1]});
        });
        addObjectNote(catalog, a, "Stamp reads …RVFI, check against the Dressel corpus", 0.4, 0.3,
                      std::nullopt, false);
        // The session comes after the writes above, and the window after the session it is built
        // on.
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, false);
        window->resize(1280, 900);
        window->show();
        test::settle(100);
    }
    AppModel& model() { return *session->model(); }
    // Null while another step is shown.
    EditView* edit() { return dynamic_cast<EditView*>(window->content()->stepView()); }
    void showTab(EditTab tab) { model().part<EditModel>().setEditTab(tab); }
    // Needs the edit step on screen, since it looks inside the edit view without asking whether
    // there is one. The test asserts that view before its first use.
    RecordTab* recordTab() { return edit()->findChild<RecordTab*>(); }
    ObjectTab* objectTab() { return edit()->findChild<ObjectTab*>(); }

    QString root;
    std::vector<qint64> ids;
    // Declared before the window: members are destroyed in reverse order, so the window goes while
    // its session still exists.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(RecordTabScreen, TheEditStepShowsTheRecordAndTheObjectTabsOfTheOpenObject) {
    model().part<SortModel>().setOpenObject(ids[0]);
    model().part<WindowState>().setStep(Step::edit);
    test::settle(100);
    ASSERT_NE(edit(), nullptr) << "the edit step has its panel";
    showTab(EditTab::record);
    test::settle(200);
    ASSERT_NE(recordTab(), nullptr);
    // This object has no persistent identifier, whose heading would otherwise come first.
    EXPECT_EQ(recordTab()->headings().front(), "LICENCE");
    // The greeting is closed before the window is grabbed, so that it does not stand in the
    // picture.
    ASSERT_TRUE(test::closeGreeting(*window));
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/edit-step-record.png"));
    // The whole tab, top to bottom, as the panel scrolls through it.
    QWidget* whole = recordTab()->parentWidget();
    QImage record(whole->size(), QImage::Format_ARGB32_Premultiplied);
    // Rendering the children alone leaves out the widget's own background, so the picture is
    // filled with the theme's plate colour first.
    record.fill(Theme::light().plate);
    whole->render(&record, QPoint(), QRegion(), QWidget::DrawChildren);
    // Taller than the window's 900 points, so the picture holds more than the part a user sees
    // without scrolling.
    ASSERT_GT(record.height(), 1200) << "the form's sections are all there";
    ASSERT_TRUE(record.save(test::outputDir("screens") + "/record-tab.png"));

    showTab(EditTab::object);
    test::settle(200);
    ObjectTab* tab = objectTab();
    ASSERT_NE(tab, nullptr);
    // The sections do not exist until the first read is back; this wait has to come before they
    // are used.
    ASSERT_TRUE(test::waitUntil([&] { return tab->attachments() != nullptr; }))
        << "the first read comes back";
    // The sections are laid out once they are made.
    test::settle(100);
    EXPECT_EQ(tab->attachments()->rows().size(), 2u);
    EXPECT_TRUE(tab->fragments()->lines().contains("amphora-shoulder.jpg"));
    // The other piece has no picture: its square shows the empty stage and nothing on it.
    const QWidget* piece = tab->fragments()->findChild<QWidget*>(QStringLiteral("piece"));
    ASSERT_TRUE(piece);
    // The thumbnail has no name of its own and is found beside the named piece label, under the
    // same parent.
    Thumbnail* square = piece->parentWidget()->findChild<Thumbnail*>();
    ASSERT_TRUE(square);
    EXPECT_EQ(test::inkedPixels(*square), 0);
    // The piece search's invitation stands whole in the panel's field.
    ASSERT_TRUE(tab->fragments()->search());
    QLineEdit* search = tab->fragments()->search()->field();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->toolTip().isEmpty());
    // 11 = the field's border and padding on each side, 4 = the room Qt keeps around the text.
    const QFontMetrics metrics(search->font());
    // The text has the width less 26 points: a field 300 wide leaves 274. An invitation longer
    // than that would be cut off.
    EXPECT_LE(metrics.horizontalAdvance(search->placeholderText()), search->width() - 2 * 11 - 4)
        << search->font().pixelSize();
    QWidget* parts = tab->parentWidget();
    QImage partsPicture(parts->size(), QImage::Format_ARGB32_Premultiplied);
    partsPicture.fill(Theme::light().plate);
    parts->render(&partsPicture, QPoint(), QRegion(), QWidget::DrawChildren);
    ASSERT_TRUE(partsPicture.save(test::outputDir("screens") + "/object-tab-parts.png"));

    model().part<SortModel>().setOpenObject(ids[2]);
    test::settle(100);
    // The tab is asked for again instead of using the pointer from above, which may belong to a
    // tab that is gone once another object is open.
    ASSERT_TRUE(test::waitUntil([&] { return objectTab() && objectTab()->attachments(); }));
    // The section is there for an object without attachments too; it simply has no rows.
    EXPECT_TRUE(objectTab()->attachments()->rows().empty()) << "the panel follows the open object";
}
