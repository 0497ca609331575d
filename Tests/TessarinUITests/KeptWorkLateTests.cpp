// Views of the shown window that are kept where they stand: the contact-sheet dialog takes a theme
// switch on the same widgets, with the focus where the user left it, in the new theme's colours.
#include "KeptWorkThemeSwitch.h"
#include "ShownWindowTestSupport.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Sidebar/ContactSheetView.h"
#include "TestPaths.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace tessarin;

namespace {

// Puts every object into one folder, opens the contact sheet for that folder in the window's
// lightbox and switches the theme by keys under it. The test takes guarded pointers to the dialog,
// one button and one label before the switches. After each switch it checks those same pointers,
// the focus and the style sheets, so a rebuilt widget shows up as a null pointer.
class KeptWorkLate : public test::ShownWindowTest {
protected:
    void SetUp() override {
        test::ShownWindowTest::SetUp();
        ASSERT_TRUE(test::closeGreeting(*window));
        // The test asks for folder 1 by id, so the id is fixed here; the second insert needs the
        // objects to be in the catalog already.
        model().library().catalog().writer().write([&](Connection& db) {
            db.execute(QStringLiteral("INSERT INTO folders (id, name) VALUES (1, 'Finds')"));
            db.execute(QStringLiteral(
                "INSERT INTO folder_members (folder_id, object_id) SELECT 1, id FROM objects"));
        });
        test::settle();
    }

    // The View menu's keys for the theme, sent to the widget with the focus.
    void switchThemeWithTheKeys(const char* name) { test::switchThemeWithKeys(*window, name); }

    // Null both when no lightbox is open and when it holds some other content, so it can be polled
    // until the dialog appears.
    ContactSheetView* contactSheet() const {
        return content().lightbox() ? dynamic_cast<ContactSheetView*>(content().lightbox()->content())
                                    : nullptr;
    }
};

TEST_F(KeptWorkLate, TheContactSheetTakesAThemeSwitchOnTheSameWidgets) {
    presentContactSheetForFolder(model(), 1, QStringLiteral("Finds"));
    ASSERT_TRUE(test::waitUntil([&] { return contactSheet() != nullptr; }));
    const QPointer<ContactSheetView> sheet(contactSheet());
    const QPointer<QPushButton> kind(sheet->findChild<QPushButton*>(QStringLiteral("kindSheet")));
    ASSERT_FALSE(kind.isNull());
    QLabel* subtitle = nullptr;
    for (QLabel* label : sheet->findChildren<QLabel*>())
        if (label->text().endsWith(QStringLiteral("in the order the inventory has them.")))
            subtitle = label;
    ASSERT_NE(subtitle, nullptr);
    const QPointer<QLabel> paper(subtitle);
    // The click both checks the button and gives it the focus, the two states looked for after
    // each switch.
    QTest::mouseClick(kind, Qt::LeftButton, Qt::NoModifier, kind->rect().center());
    test::settle();
    ASSERT_EQ(focus(), kind.data());

    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        const Theme& theme = Theme::named(name);
        switchThemeWithTheKeys(name);
        ASSERT_FALSE(sheet.isNull()) << "the dialog was made again";
        // A live old dialog is not enough: the lightbox must still be showing that one.
        EXPECT_EQ(contactSheet(), sheet.data());
        ASSERT_FALSE(kind.isNull());
        ASSERT_FALSE(paper.isNull());
        EXPECT_EQ(focus(), kind.data());
        EXPECT_TRUE(kind->isChecked());
        // The colour is matched as text in the style sheet, so this label must carry its own
        // style.
        EXPECT_TRUE(paper->styleSheet().contains(theme.muted.name())) << paper->styleSheet().toStdString();
        EXPECT_TRUE(kind->styleSheet().contains(theme.ink.name())) << kind->styleSheet().toStdString();
        EXPECT_TRUE(kind->styleSheet().contains(theme.selected.name()));
        EXPECT_TRUE(
            window->grab().save(test::outputDir("screens") + "/contact-sheet-switched-" + name + ".png"));
    }
}

} // namespace
