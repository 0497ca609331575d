#pragma once

// The steps the journeys share: a library, the real program on it, and the ways a user reaches a
// record's fields.
#include "X11Desktop.h"

#include "TessarinUI/Model/Edit/EditTab.h"

#include <gtest/gtest.h>

namespace tessarin::x11 {

// Generous: other builds load the machine while these run.
constexpr int patience = 20000;

// Opens the card's object on the record tab through its context menu: Open In › Record.
inline void openRecordFromCardMenu(RunningApp& app, int card) {
    Layout& layout = app.layout();
    const int alone = app.visibleWindows();
    app.click(layout.card(card), 3);
    ASSERT_TRUE(eventually([&] { return app.visibleWindows() > alone; }, patience)) << "no card menu";
    app.key("Down Down Right");
    ASSERT_TRUE(eventually([&] { return app.visibleWindows() > alone + 1; }, patience))
        << "Open In did not open";
    app.key("Down Down Down Return");
    ASSERT_TRUE(eventually([&] { return app.visibleWindows() == alone; }, patience))
        << "the menus stayed open";
    layout.openOn(layout.cardId(card), EditTab::record);
}

class Journey : public ::testing::Test {
protected:
    std::unique_ptr<TestLibrary> library;
    std::unique_ptr<RunningApp> app;

    // Starts the program on this library.
    void begin(std::unique_ptr<TestLibrary> made) {
        library = std::move(made);
        start();
    }

    // Starts the program again on the same library.
    void start() {
        app.reset();
        app = std::make_unique<RunningApp>(*library);
        ASSERT_TRUE(app->started()) << "the window of tessarin-app did not appear: "
                                    << app->problem().toStdString();
    }

    QString record(qint64 id, const QString& field) const {
        return library
            ->value(QStringLiteral("SELECT value FROM metadata WHERE object_id = ? AND field = ?"),
                    {id, field})
            .toText();
    }

    void openRecord(int card) { openRecordFromCardMenu(*app, card); }

    // Opens the card's record and types the words over its title, unsaved.
    void typeOverTheTitle(int card, const QString& words) {
        ASSERT_NO_FATAL_FAILURE(openRecord(card));
        ASSERT_NO_FATAL_FAILURE(reach("field:title"));
        app->key("ctrl+a");
        app->type(words);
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

} // namespace tessarin::x11
