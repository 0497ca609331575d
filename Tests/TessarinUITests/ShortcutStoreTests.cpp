/*
 * Runs ShortcutStore on a defaults file in a temporary directory and checks who holds a combo
 * after each change, what gets saved and what is read back. The test framework builds a new
 * fixture for each test, so stored shortcuts never pass from one test to the next. Within a test,
 * a second store on the same defaults plays the part of a restarted program.
 */
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Model/Settings/ShortcutStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVariant>

using namespace tessarin;

namespace {

class ShortcutStoreTest : public ::testing::Test {
protected:
    // Must be declared before defaults, whose path is taken from it. Destruction runs the other
    // way, so the defaults are gone before the directory is removed.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.ini")};

    static KeyCombo command(const char* key) {
        KeyCombo combo = KeyCombo::plain(key);
        combo.command = true;
        return combo;
    }
};

} // namespace

TEST_F(ShortcutStoreTest, TakingAHeldComboLeavesItsHolderWithoutOneAndSurvivesARestart) {
    {
        ShortcutStore store(defaults);
        EXPECT_EQ(store.action(command("a")), ShortcutAction::selectAll);
        EXPECT_EQ(store.action(KeyCombo::plain("a")), ShortcutAction::angles);
        EXPECT_FALSE(defaults.contains("shortcuts")) << "no change, nothing stored";

        // set() returns the action that lost the combo, or nothing when the combo was free.
        EXPECT_EQ(store.set(command("a"), ShortcutAction::goToSort), ShortcutAction::selectAll);
        EXPECT_EQ(store.combo(ShortcutAction::selectAll), KeyCombo());
        EXPECT_TRUE(label(store.combo(ShortcutAction::selectAll)).isEmpty());
        // Two entries: the new combo of goToSort and the empty one of selectAll. Were the loss not
        // stored too, selectAll would claim Ctrl+A again after a restart.
        EXPECT_EQ(store.custom().size(), 2u);
        EXPECT_EQ(store.action(command("a")), ShortcutAction::goToSort);
    }
    ShortcutStore restarted(defaults);
    EXPECT_EQ(restarted.combo(ShortcutAction::goToSort), command("a"));
    EXPECT_EQ(restarted.combo(ShortcutAction::selectAll), KeyCombo());

    restarted.resetAll();
    EXPECT_FALSE(defaults.contains("shortcuts"));
    EXPECT_EQ(restarted.combo(ShortcutAction::selectAll), command("a"));
}

TEST_F(ShortcutStoreTest, GoingBackToTheStandardTakesItFromItsNewHolder) {
    ShortcutStore store(defaults);
    // Moving goToCanvas to k frees its standard c, which pick then takes. The reset hands c back,
    // and pick ends with an empty combo.
    EXPECT_FALSE(store.set(KeyCombo::plain("k"), ShortcutAction::goToCanvas));
    EXPECT_FALSE(store.set(KeyCombo::plain("c"), ShortcutAction::pick)) << "c is free now";
    store.reset(ShortcutAction::goToCanvas);
    EXPECT_EQ(store.combo(ShortcutAction::goToCanvas), KeyCombo::plain("c"));
    EXPECT_EQ(store.combo(ShortcutAction::pick), KeyCombo()) << "the new holder lost it";

    EXPECT_FALSE(store.set(standardKeys(ShortcutAction::reject), ShortcutAction::reject));
    EXPECT_FALSE(store.custom().count(ShortcutAction::reject)) << "its own standard is no change";
}

TEST_F(ShortcutStoreTest, StoredDataThatDoesNotReadWholeIsIgnored) {
    struct Case {
        const char* title;
        QByteArray json;
        bool goToSortChanged;
    };
    // An entry has to carry all its flags as booleans: a missing shift, or 0 in place of false,
    // leaves goToSort at its standard. An unknown action costs just its own entry.
    const Case cases[] = {
        {"whole", R"({"goToSort":{"key":"h","command":false,"option":false,"control":false,"shift":false}})",
         true},
        {"an unknown action is dropped",
         R"({"nothing":{"key":"q","command":false,"option":false,"control":false,"shift":false},)"
         R"("goToSort":{"key":"h","command":false,"option":false,"control":false,"shift":false}})",
         true},
        {"shift missing", R"({"goToSort":{"key":"h","command":false,"option":false,"control":false}})",
         false},
        {"a flag of the wrong type",
         R"({"goToSort":{"key":"h","command":0,"option":false,"control":false,"shift":false}})", false},
        {"not JSON", "{goToSort", false},
    };
    for (const Case& c : cases) {
        defaults.setValue("shortcuts", c.json);
        ShortcutStore store(defaults);
        EXPECT_EQ(store.combo(ShortcutAction::goToSort) == KeyCombo::plain("h"), c.goToSortChanged)
            << c.title;
        // Loading must not write: the stored bytes stay as they were, even when nothing could be
        // read from them.
        EXPECT_EQ(defaults.value("shortcuts").toByteArray(), c.json) << c.title << ": left in place";
    }
}
