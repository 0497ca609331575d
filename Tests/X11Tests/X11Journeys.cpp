// Whole paths a user takes through the real window, each step seen in a screenshot and every
// result read back with this program's own connection to the catalogue or with other programs.
#include "X11Desktop.h"

#include "TessarinUI/Model/Edit/EditTab.h"

#include <gtest/gtest.h>

namespace tessarin::x11 {
namespace {

// Generous: other builds load the machine while these run.
constexpr int patience = 20000;

class Journey : public ::testing::Test {
protected:
    TestLibrary library;
    std::unique_ptr<RunningApp> app;

    void SetUp() override { start(); }

    void start() {
        app = std::make_unique<RunningApp>(library);
        ASSERT_TRUE(app->started()) << "the window of tessarin-app did not appear: "
                                    << app->problem().toStdString();
    }

    QString record(qint64 id, const QString& field) const {
        return library
            .value(QStringLiteral("SELECT value FROM metadata WHERE object_id = ? AND field = ?"),
                   {id, field})
            .toText();
    }

    // Opens the card's object on the record tab through its context menu: Open In › Record.
    void openRecord(int card) {
        Layout& layout = app->layout();
        const int alone = app->visibleWindows();
        app->click(layout.card(card), 3);
        ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no card menu";
        app->key("Down Down Right");
        ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone + 1; }, patience))
            << "Open In did not open";
        app->key("Down Down Down Return");
        ASSERT_TRUE(eventually([&] { return app->visibleWindows() == alone; }, patience))
            << "the menus stayed open";
        layout.openOn(layout.cardId(card), EditTab::record);
    }

    // Reaches the field (or the button beside it) as a person does who cannot see it: the panel
    // scrolled to its top, a click into the catalogue name and Tab until it is there.
    void reach(const QString& field, const QString& buttonText = {}) {
        Layout& layout = app->layout();
        const int tabs = layout.tabsToward("filename", field, buttonText);
        ASSERT_GT(tabs, 0) << "no way by Tab to " << field.toStdString();
        app->wheel(layout.panelMargin(), -60);
        const QPoint start = layout.named("filename");
        ASSERT_FALSE(start.isNull()) << "the catalogue name is not shown";
        app->click(start);
        QStringList keys;
        for (int i = 0; i < tabs; ++i)
            keys << "Tab";
        app->key(keys.join(' '));
        layout.followTabs();
    }

    // Types the text into the field and commits it with Return.
    void fill(const QString& field, const QString& text) {
        reach(field);
        app->key("ctrl+a");
        app->type(text);
        app->saveScreen("description-typing-" + QString(field).replace(':', '-'));
        app->key("Return");
    }
};

TEST_F(Journey, DescriptionFilledInTheRecordIsThereAfterARestart) {
    const qint64 id = app->layout().cardId(0);
    ASSERT_NO_FATAL_FAILURE(openRecord(0));
    app->saveScreen("description-1-record-open");

    ASSERT_NO_FATAL_FAILURE(fill("field:title", "Amphora rim with stamped handle"));
    ASSERT_TRUE(
        eventually([&] { return record(id, "title") == "Amphora rim with stamped handle"; }, patience))
        << "the title was not written";
    ASSERT_NO_FATAL_FAILURE(fill("span:period_from:from", "-50"));
    app->saveScreen("description-2-dating-started");
    ASSERT_TRUE(eventually([&] { return record(id, "period_from") == "-50"; }, patience))
        << "the start of the dating was not written: " << record(id, "period_from").toStdString();
    ASSERT_NO_FATAL_FAILURE(fill("span:period_from:to", "150"));
    ASSERT_TRUE(eventually([&] { return record(id, "period_to") == "150"; }, patience))
        << "the end of the dating was not written";
    app->saveScreen("description-2-title-and-dates");

    ASSERT_NO_FATAL_FAILURE(reach("choice:material", "+"));
    const QPoint addTerm = app->layout().buttonBeside("choice:material", "+");
    ASSERT_FALSE(addTerm.isNull()) << "no button adds a material";
    app->click(addTerm);
    app->saveScreen("description-3-new-material");
    app->type("Ceramic");
    app->key("Return");
    ASSERT_TRUE(eventually([&] { return record(id, "material") == "Ceramic"; }, patience))
        << "the new material was not set on the object";
    app->saveScreen("description-4-filled");

    ASSERT_TRUE(app->quit());
    start();
    ASSERT_EQ(app->layout().cardId(0), id) << "another object leads the grid after the restart";
    ASSERT_NO_FATAL_FAILURE(openRecord(0));
    // Tab to the title, where the panel shows the title, the material and the dating below it.
    ASSERT_NO_FATAL_FAILURE(reach("field:title"));
    app->saveScreen("description-5-after-restart");
    EXPECT_EQ(record(id, "title"), "Amphora rim with stamped handle");
    EXPECT_EQ(record(id, "period_from"), "-50");
    EXPECT_EQ(record(id, "period_to"), "150");
    EXPECT_EQ(record(id, "material"), "Ceramic");
}

} // namespace
} // namespace tessarin::x11
