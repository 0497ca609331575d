// A theme switch recolours the window where it stands: a colour being typed in the Sort colour search
// and an export format row holding the keys keep their text, cursor and focus, on the same widgets.
// Everything is driven through the shown window.
#include "KeptWorkThemeSwitch.h"
#include "ShownWindowTestSupport.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/ColorSearch.h"
#include "TessarinUI/Shared/FilterBar.h"
#include "TessarinUI/Sort/SortView.h"
#include "TessarinUI/Window/Header.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

using namespace tessarin;

namespace {

class KeptWorkTheme : public test::ShownWindowPastGreetingTest {
protected:
    // The View menu's keys for the theme, sent to the widget with the focus.
    void switchThemeWithTheKeys(const char* name) { test::switchThemeWithKeys(*window, name); }

    QAbstractButton* shownButton(QWidget* in, const QString& start) {
        for (QAbstractButton* button : in->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->accessibleName().startsWith(start))
                return button;
        return nullptr;
    }
};

TEST_F(KeptWorkTheme, AFormatRowKeepsTheKeysThroughASwitchWithTheKeys) {
    model().part<WindowState>().setStep(Step::export_);
    ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<ExportView*>(content().stepView()) != nullptr; }));
    const QPointer<QWidget> view(content().stepView());
    ASSERT_TRUE(test::waitUntil([&] { return shownButton(view, QStringLiteral("Pictures, ")) != nullptr; }));
    test::clickInView(shownButton(view, QStringLiteral("Pictures, ")));
    const QPointer<QAbstractButton> row(shownButton(view, QStringLiteral("TIFF image")));
    ASSERT_FALSE(row.isNull());
    test::clickInView(row);
    ASSERT_EQ(focus(), row.data()) << "the click gives the row the keys";

    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        switchThemeWithTheKeys(name);
        ASSERT_FALSE(view.isNull()) << "the export step was made again";
        EXPECT_EQ(content().stepView(), view.data());
        ASSERT_FALSE(row.isNull()) << "the format row was made again";
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(focus(), row.data());
        // The step's own ground, at its corner, is the new theme's.
        EXPECT_EQ(view->grab().toImage().pixelColor(1, 1).rgb(), Theme::named(name).ground.rgb());
        EXPECT_TRUE(window->grab().save(test::outputDir("screens") + "/export-switched-" + name + ".png"));
    }
}

TEST_F(KeptWorkTheme, AColourBeingTypedInTheSortSearchStaysThroughASwitch) {
    model().part<WindowState>().setStep(Step::sort);
    ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<SortView*>(content().stepView()) != nullptr; }));
    auto* sort = static_cast<SortView*>(content().stepView());
    model().part<SortModel>().setFiltersOpen(true);
    ASSERT_TRUE(test::waitUntil([&] { return sort->filterBar()->isVisible(); }));
    const QPointer<FilterBar> bar(sort->filterBar());
    ColorSearchButton* button = bar->colorSearch();
    test::clickInView(button);
    ASSERT_TRUE(test::waitUntil([&] { return button->panel() != nullptr && button->panel()->isVisible(); }));
    const QPointer<ColorSearchPanel> panel(button->panel());
    const QPointer<QLineEdit> hex(panel->hexField());
    test::clickInView(hex);
    ASSERT_EQ(focus(), hex.data());
    hex->selectAll();
    type(QStringLiteral("#a1b"));
    key(Qt::Key_Left);
    ASSERT_EQ(hex->cursorPosition(), 3);

    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        // The open panel holds the keys, as a popup does: the switch comes from the View menu's own
        // call.
        window->setThemeName(name);
        test::settle(80);
        ASSERT_FALSE(bar.isNull()) << "the filter bar was made again";
        EXPECT_EQ(sort->filterBar(), bar.data());
        ASSERT_FALSE(panel.isNull()) << "the colour search was made again";
        ASSERT_FALSE(hex.isNull());
        EXPECT_TRUE(hex->isVisible());
        EXPECT_EQ(hex->text(), "#a1b");
        EXPECT_EQ(hex->cursorPosition(), 3);
        EXPECT_EQ(focus(), hex.data());
        EXPECT_TRUE(window->grab().save(test::outputDir("screens") + "/sort-switched-" + name + ".png"));
    }
}

namespace {

// The colour of the most opaque pixel of a drawn symbol: its ink.
QColor symbolInk(const QIcon& icon) {
    const QImage drawn = icon.pixmap(12).toImage();
    QColor ink(0, 0, 0, 0);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (const QColor c = drawn.pixelColor(x, y); c.alpha() > ink.alpha())
                ink = c;
    return ink;
}

QColor textColor(const QWidget* widget) {
    static const QRegularExpression styled(QStringLiteral("(?:^|[;{\\s])color:\\s*(#[0-9a-fA-F]{6})"));
    return QColor(styled.match(widget->styleSheet()).captured(1));
}

} // namespace

// The export column's own colours follow a switch: the What step's link buttons and the arrow of the
// list of files, the Check step's counts of none, which stand in the theme's stone, and the seal of
// pictures not sealed.
TEST_F(KeptWorkTheme, TheExportStepsOwnColoursTakeTheNewTheme) {
    model().part<WindowState>().setStep(Step::export_);
    ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<ExportView*>(content().stepView()) != nullptr; }));
    QWidget* view = content().stepView();
    const auto button = [view](const QString& start) -> QPushButton* {
        for (QPushButton* each : view->findChildren<QPushButton*>())
            if (each->isVisible() && each->text().startsWith(start))
                return each;
        return nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return button(QStringLiteral("Hide the pictures")) != nullptr; }));
    const QPointer<QPushButton> review = button(QStringLiteral("Hide the pictures"));
    ASSERT_TRUE(test::waitUntil([&] { return button(QStringLiteral("The files, by name")) != nullptr; }));
    const QPointer<QPushButton> files = button(QStringLiteral("The files, by name"));
    const auto noneCounts = [view] {
        std::vector<QLabel*> counts;
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisible() && label->font().pixelSize() == 22 && label->text() == "0")
                counts.push_back(label);
        return counts;
    };
    ASSERT_TRUE(test::waitUntil([&] { return !noneCounts().empty(); })) << "a count of none shows";
    // The seal beside "Content Credentials", unsealed on a computer not signed in to the archive.
    const auto sealSymbol = [view]() -> QLabel* {
        for (const QLabel* text : view->findChildren<QLabel*>())
            if (text->isVisible() && text->text().startsWith("Content Credentials — not sealed"))
                for (QLabel* symbol : text->parentWidget()->findChildren<QLabel*>())
                    if (!symbol->pixmap().isNull())
                        return symbol;
        return nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return sealSymbol() != nullptr; })) << "the seal shows";

    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        switchThemeWithTheKeys(name);
        const Theme& theme = Theme::named(name);
        ASSERT_FALSE(review.isNull()) << "the review button was made again";
        ASSERT_FALSE(files.isNull()) << "the list's button was made again";
        EXPECT_EQ(textColor(review).rgb(), theme.muted.rgb());
        EXPECT_EQ(textColor(files).rgb(), theme.ink.rgb());
        const QColor arrow = symbolInk(files->icon());
        EXPECT_TRUE(test::nearColor(arrow, theme.ink))
            << "the arrow " << arrow.name().toStdString() << " for ink " << theme.ink.name().toStdString();
        for (const QLabel* count : noneCounts())
            EXPECT_EQ(count->palette().color(QPalette::WindowText).rgb(), theme.stone.rgb());
        const QColor seal = symbolInk(QIcon(sealSymbol()->pixmap()));
        EXPECT_TRUE(test::nearColor(seal, theme.stone)) << "the unsealed seal " << seal.name().toStdString()
                                                        << " for stone " << theme.stone.name().toStdString();
        EXPECT_TRUE(window->grab().save(test::outputDir("screens") + "/export-colours-" + name + ".png"));
    }
}

// The header's symbols are drawn in the colours of the theme switched to: the sidebar button, shown
// in ink while the sidebar shows, is the dark theme's light ink on its dark plate, not the light
// theme's.
TEST_F(KeptWorkTheme, TheHeadersSymbolsTakeTheNewThemesInk) {
    model().part<WindowState>().setStep(Step::sort);
    ASSERT_TRUE(test::waitUntil([&] { return dynamic_cast<SortView*>(content().stepView()) != nullptr; }));
    QAbstractButton* toggle = nullptr;
    for (QAbstractButton* button : content().header()->findChildren<QAbstractButton*>())
        if (button->isVisible() && toggle == nullptr)
            toggle = button;
    ASSERT_NE(toggle, nullptr);
    for (const char* name : {"dark", "light"}) {
        SCOPED_TRACE(name);
        switchThemeWithTheKeys(name);
        const Theme& theme = Theme::named(name);
        const QImage drawn = toggle->grab().toImage();
        // The drawn pixel farthest from the plate: the symbol's own colour.
        int farthest = 0;
        QColor symbol;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                const int apart = std::abs(c.lightness() - theme.plate.lightness());
                if (apart > farthest) {
                    farthest = apart;
                    symbol = c;
                }
            }
        EXPECT_LT(std::abs(symbol.lightness() - theme.ink.lightness()), 40)
            << symbol.name().toStdString() << " for ink " << theme.ink.name().toStdString();
    }
}

} // namespace
