// The Measure tab's margin prompt keeps a thickness or distance being typed, its cursor and the keys
// while a photograph joins the object's sitting and the theme switches, and takes the larger sitting
// in where it stands. Driven through the shown window, keys to the focused widget.
#include "KeptWorkFixture.h"
#include "KeptWorkThemeSwitch.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/HeightMarginCatalog.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Measure/MarginViews.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/Edit/EditModel.h"

#include <QAbstractButton>
#include <QPointer>

using namespace tessarin;

namespace {

// What the margin asks for, the figure the record already holds so that it asks for just that, and
// what the prompt offers for the sitting before and after the photograph joins it.
struct MarginAsk {
    const char* name;
    const char* known;
    const char* knownValue;
    const char* placeholder;
    const char* sittingOfTwo;
    const char* sittingOfThree;
};

class KeptWorkMarginPrompt : public test::KeptWorkFixture, public ::testing::WithParamInterface<MarginAsk> {
protected:
    // A photograph whose object is found, on a board scale and with one of its thickness and camera
    // distance recorded, sharing a reference card with a second picture, so one sitting of two; and a
    // third picture outside the sitting.
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            auto library = TessarinLibrary::open(root, false);
            open = test::importPicture(*library, folder.path(), QStringLiteral("sherd.png"),
                                       test::objectOnGround(600, 400, QRect(200, 125, 180, 110)));
        }
        const std::vector<qint64> others = test::addObjects(root, {"other.jpg", "joining.jpg"});
        joining = others[1];
        {
            auto library = TessarinLibrary::open(root, false);
            const Catalog& catalog = library->catalog();
            card = catalog.writer().write([&](Connection& db) {
                db.execute(QStringLiteral(
                    "INSERT INTO reference_cards (name, found, squares_json, gain, lift, balance_r, "
                    "balance_g, balance_b) VALUES ('Card', 'vision', '[]', 1, 0, 1, 1, 1)"));
                const qint64 inserted = db.lastInsertRowId();
                db.execute(QStringLiteral("UPDATE objects SET reference_card_id = ? WHERE id IN (?, ?)"),
                           {inserted, open, others[0]});
                return inserted;
            });
            saveCalibration(catalog, open, 200, 100, std::nullopt, QStringLiteral("sheet"), true);
            setMetadata(catalog, open, QString::fromLatin1(GetParam().known),
                        QString::fromLatin1(GetParam().knownValue));
        }
        defaults->setValue("theme", "light");
        ASSERT_NO_FATAL_FAILURE(openWindow());
    }

    // Whether the prompt offers its figure for the sitting as `text` says; hidden where it is none.
    static bool offers(const MarginPromptView& prompt, const char* text) {
        return text ? prompt.wholeSitting()->isVisible() && prompt.wholeSitting()->text() == text
                    : !prompt.wholeSitting()->isVisible();
    }

    // The margin prompt the open tab shows; none while it is hidden.
    MarginPromptView* shownPrompt() {
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<MarginPromptView*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    qint64 open = 0;
    qint64 joining = 0;
    qint64 card = 0;
};

} // namespace

TEST_P(KeptWorkMarginPrompt, AFigureBeingTypedSurvivesAPhotographJoiningTheSittingAndAThemeSwitch) {
    const MarginAsk& c = GetParam();
    // Nothing waits for the window's background reads but what a user sees: the prompt showing.
    openInEdit(open, EditTab::measure);
    ASSERT_TRUE(test::waitUntil([&] { return shownPrompt() != nullptr; }, 20000))
        << "the margin asks for a figure";
    const QPointer<MarginPromptView> prompt = shownPrompt();
    ASSERT_EQ(prompt->entry()->placeholderText(), QString::fromLatin1(c.placeholder));
    ASSERT_TRUE(offers(*prompt, c.sittingOfTwo));
    const QPointer<QLineEdit> entry = prompt->entry();
    ASSERT_NO_FATAL_FAILURE(typeAtTheEnd(entry, QStringLiteral("35")));
    ASSERT_EQ(entry->text(), QStringLiteral("35"));
    ASSERT_EQ(entry->cursorPosition(), 1);

    const auto keptAsTyped = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_FALSE(prompt.isNull()) << "the prompt was made again";
        ASSERT_FALSE(entry.isNull());
        EXPECT_EQ(shownPrompt(), prompt.data());
        EXPECT_EQ(entry->text(), QStringLiteral("35"));
        EXPECT_EQ(entry->cursorPosition(), 1);
        EXPECT_EQ(QApplication::focusWidget(), entry.data()) << "the keys stay in the field";
        EXPECT_TRUE(prompt->setButton()->isEnabled());
    };

    // The photograph joins the sitting as the Edit step's card choice puts it there; the tab reads the
    // sitting again on its own, and shows it once read.
    auto* tab = dynamic_cast<MeasureTab*>(window->findChild<QWidget*>(QStringLiteral("measureTab")));
    ASSERT_NE(tab, nullptr);
    model().part<EditModel>().chooseReferenceCard(card, {open, joining});
    ASSERT_EQ(sittingIDs(model().library().catalog(), open).size(), 3u)
        << "the photograph joined the sitting";
    test::settle(80);
    ASSERT_TRUE(test::waitUntil([&] { return !tab->isReading(); }, 20000));
    test::settle(80);
    ASSERT_FALSE(prompt.isNull()) << "the prompt was made again";
    EXPECT_TRUE(offers(*prompt, c.sittingOfThree)) << "the prompt takes the larger sitting in";
    ASSERT_NO_FATAL_FAILURE(keptAsTyped("a photograph joined the sitting"));

    ASSERT_NO_FATAL_FAILURE(test::switchThemeWithKeys(*window, "dark"));
    ASSERT_NO_FATAL_FAILURE(keptAsTyped("a switch to dark"));
    EXPECT_TRUE(offers(*prompt, c.sittingOfThree));
    ASSERT_NO_FATAL_FAILURE(test::switchThemeWithKeys(*window, "light"));
    ASSERT_NO_FATAL_FAILURE(keptAsTyped("a switch back to light"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KeptWorkMarginPrompt,
    ::testing::Values(MarginAsk{"thickness", "camera_distance_mm", "400", "Thickness, mm", nullptr, nullptr},
                      MarginAsk{"distance", "thickness_mm", "40", "Distance, mm",
                                "For the whole sitting (2 pictures)", "For the whole sitting (3 pictures)"}),
    [](const ::testing::TestParamInfo<MarginAsk>& info) { return std::string(info.param.name); });
