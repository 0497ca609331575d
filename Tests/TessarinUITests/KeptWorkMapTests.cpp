// The objects map's place card stands while the model publishes: its rows keep their widgets and
// where the list is scrolled, and a change to one of its objects shows on that object's row.
#include "KeptWorkMapSupport.h"
#include "KeptWorkThemeSwitch.h"
#include "ShownWindowTestSupport.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Places/ObjectsMapView.h"
#include "TessarinUI/Shared/FilterBar.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace tessarin;

namespace keptmap {

// Three tests run against the objects map with one place card open, each checking that widgets
// survive or animate rather than being replaced. openCard() hands the fixture's ids to
// openOnePlacesCard, which appends four more, sets one find spot on every id and returns once the
// card lists them all. The tests then act through the model or the map and wait on what the
// widgets show, so the event loop has to run between a change and most checks.
class KeptWorkMapTest : public test::ShownWindowTest {
protected:
    // The map of the library with every object found at one place and the place's card open.
    ObjectsMapView& openCard() { return *test::openOnePlacesCard(model(), content(), root, ids); }
};

} // namespace keptmap

using keptmap::KeptWorkMapTest;

TEST_F(KeptWorkMapTest, ThePlaceCardKeepsItsRowsAndScrollAndShowsARenameInPlace) {
    ObjectsMapView& map = openCard();
    // Two lines of the card are not objects, so seven objects give 2 + 7 = 9 lines.
    ASSERT_EQ(map.cardLines().size(), 2 + qsizetype(ids.size()));
    auto* card = map.findChild<QWidget*>(QStringLiteral("placeCard"));
    ASSERT_NE(card, nullptr);
    QScrollBar* bar = card->findChild<QScrollArea*>()->verticalScrollBar();
    // The range must reach past 30, or setValue(30) would be clamped and the later check of the
    // scroll position would compare the wrong value.
    ASSERT_GT(bar->maximum(), 30) << "seven objects scroll";
    bar->setValue(30);
    const QList<QPushButton*> opens = card->findChildren<QPushButton*>();
    // A QPointer turns null when its widget is deleted, so a rebuilt row can be told from a kept
    // one without touching a dangling pointer.
    std::vector<QPointer<QPushButton>> rows(opens.begin(), opens.end());

    // Another object's record, and the name of one on the card.
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("material"), QStringLiteral("clay"));
    model().part<RecordActions>().renameInCatalog(ids[1], QStringLiteral("rim sherd.jpg"));
    // The card shows the name without its extension. Waiting for it proves that the card has taken
    // in a change, so the checks below cannot pass merely because nothing has been published yet.
    ASSERT_TRUE(test::waitUntil([&] { return map.cardLines().contains("rim sherd"); }))
        << "the new name shows on the card";

    for (const QPointer<QPushButton>& row : rows)
        EXPECT_FALSE(row.isNull()) << "a row of the card was made again";
    EXPECT_EQ(bar->value(), 30) << "the list stays where the user scrolled it";
    EXPECT_EQ(map.findChild<QWidget*>(QStringLiteral("placeCard")), card);
}

// The filters open and close in an ease-out of 0.15 s; the place card fades in and out.
TEST_F(KeptWorkMapTest, TheFiltersSlideAndTheCardFades) {
    ObjectsMapView& map = openCard();
    Animation::setEnabled(true);
    // The destructor also runs when an ASSERT returns early, so the global switch does not stay on
    // for later tests.
    const struct AnimationsOff {
        ~AnimationsOff() { Animation::setEnabled(false); }
    } off;
    // Finds only animations parented directly to the target, and all of property, duration in
    // milliseconds and curve must match.
    const auto animating = [](QObject* target, const QByteArray& property, int duration,
                              QEasingCurve::Type curve) {
        for (auto* running : target->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
            if (running->propertyName() == property && running->duration() == duration &&
                running->easingCurve().type() == curve)
                return true;
        return false;
    };
    QWidget* filters = map.filterBar();
    ASSERT_FALSE(filters->isVisible());
    map.filterToggle()->click();
    EXPECT_TRUE(test::waitUntil([&] {
        return animating(filters, "maximumHeight", 150, QEasingCurve::OutQuad);
    })) << "the bar slides open";
    // QWIDGETSIZE_MAX is Qt's value for no height limit. Waiting for it lets the opening slide
    // finish, so the next click starts from a fully open bar and the opening animation is not
    // mistaken for the closing one.
    EXPECT_TRUE(
        test::waitUntil([&] { return filters->isVisible() && filters->maximumHeight() == QWIDGETSIZE_MAX; }));
    map.filterToggle()->click();
    EXPECT_TRUE(test::waitUntil([&] {
        return animating(filters, "maximumHeight", 150, QEasingCurve::OutQuad);
    })) << "and closed";
    EXPECT_TRUE(test::waitUntil([&] { return filters->isHidden(); }));

    // An empty name matches any effect below the map; the card is then reached as the effect's
    // parent.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(
        map.findChild<QGraphicsOpacityEffect*>(QString(), Qt::FindChildrenRecursively));
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->opacity(), 1.0) << "the card opened at the start is fully shown";
    QWidget* card = qobject_cast<QWidget*>(fade->parent());
    ASSERT_TRUE(card && card->isVisible());
    map.choose(std::nullopt);
    // Checked before the event loop runs again: choosing nothing must start the fade at once and
    // leave hiding the card to its end.
    EXPECT_TRUE(card->isVisible()) << "the card stays while it fades";
    EXPECT_TRUE(animating(fade, "opacity", 200, QEasingCurve::InOutQuad));
    EXPECT_TRUE(test::waitUntil([&] { return card->isHidden() && fade->opacity() == 0.0; }));
    // The same effect is used again, so its opacity climbs back from 0 to 1 on a card that is
    // already visible.
    map.choose(map.places()->front().id());
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(animating(fade, "opacity", 200, QEasingCurve::InOutQuad));
    EXPECT_TRUE(test::waitUntil([&] { return fade->opacity() == 1.0; }));
}

// The key's entry stands through a write to an object and a theme switch; its text takes the
// theme's ink.
TEST_F(KeptWorkMapTest, TheKeyKeepsItsEntryThroughWritesAndASwitch) {
    ObjectsMapView& map = openCard();
    auto* key = map.findChild<QWidget*>(QStringLiteral("epochKey"));
    ASSERT_NE(key, nullptr);
    QLabel* undated = nullptr;
    for (QLabel* label : key->findChildren<QLabel*>())
        if (label->text() == "Undated")
            undated = label;
    ASSERT_NE(undated, nullptr);
    // Both the label and the widget around it are watched, so rebuilding either one is noticed.
    const QPointer<QLabel> text = undated;
    const QPointer<QWidget> entry = undated->parentWidget();

    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("material"), QStringLiteral("clay"));
    // The material written does not appear in the key, so there is no text to wait for; the pause
    // gives the publish time to arrive.
    test::settle(80);
    test::switchThemeTo(*window, QStringLiteral("dark"));
    ASSERT_FALSE(text.isNull()) << "the key's entry was made again";
    ASSERT_FALSE(entry.isNull());
    EXPECT_TRUE(text->styleSheet().contains(Theme::named("dark").ink.name()))
        << text->styleSheet().toStdString();
    // Whichever theme the window began with, going from dark to light is a real change, so the ink
    // is seen to follow a switch.
    test::switchThemeTo(*window, QStringLiteral("light"));
    ASSERT_FALSE(text.isNull());
    EXPECT_TRUE(text->styleSheet().contains(Theme::named("light").ink.name()));
}
