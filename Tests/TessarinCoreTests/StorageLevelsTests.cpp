/*
 * Checks how storage places are put into words and how an object's present state is worked out
 * from its procedure entries. StorageLevels holds an ordered list of level names, read from text
 * or given directly, and pairs them by position with the parts of a place. CollectionStatus::from
 * reduces a list of entries to location, condition, loan, missing and deaccessioned. The date
 * decides which entry counts, then the id; the order in the list must not matter.
 */
#include "TessarinCore/CollectionManagement/CollectionStatus.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tessarin;

TEST(StorageLevels, ParsingSplitsAtSemicolonsAndCommasAndDropsBlanks) {
    const StorageLevels parsed = StorageLevels::parsing(" Room ; Shelf,,Box; ");
    EXPECT_EQ(parsed.levels, (std::vector<QString>{"Room", "Shelf", "Box"}));
    // Commas and semicolons are both read, but text() writes semicolons, so the text may differ
    // from what was typed while it still gives the same levels.
    EXPECT_EQ(parsed.text(), "Room; Shelf; Box");
    EXPECT_TRUE(StorageLevels::parsing(";, ;").levels.empty());
    EXPECT_EQ(StorageLevels::parsing(";, ;").text(), "");
    EXPECT_EQ(StorageLevels::parsing("Room").levels, (std::vector<QString>{"Room"}));
    // A line break is no blank: it stays part of the name.
    EXPECT_EQ(StorageLevels::parsing("Room\n").levels, (std::vector<QString>{"Room\n"}));
}

TEST(StorageLevels, KeepsNonBlankNamesUntrimmed) {
    // Unlike parsing, the constructor does not trim: " Shelf" keeps its space. It does drop blank
    // names, and a no-break space with a tab counts as blank.
    const StorageLevels levels(std::vector<QString>{"Room", "  ", "", " Shelf", "\u00A0\t"});
    EXPECT_EQ(levels.levels, (std::vector<QString>{"Room", " Shelf"}));
    EXPECT_EQ(StorageLevels::standard().levels, (std::vector<QString>{"Room", "Shelf", "Box"}));
}

TEST(StorageLevels, DescribePairsLevelsWithNames) {
    const StorageLevels& levels = StorageLevels::standard();
    const QString dot = QString::fromUtf8(" \u00B7 ");
    EXPECT_EQ(levels.describe({"3", "B", "Box 14"}), "Room 3" + dot + "Shelf B" + dot + "Box 14");
    // A blank part is left out but keeps its position, so "12" is still paired with Shelf and not
    // with Room.
    EXPECT_EQ(levels.describe({"", "12"}), "Shelf 12");
    // "Box 7" names itself and gets no second Box. The fourth part has no level to go with it and
    // stands alone, trimmed.
    EXPECT_EQ(levels.describe({"A", "  12 ", "Box 7", " extra "}),
              "Room A" + dot + "Shelf 12" + dot + "Box 7" + dot + "extra");
    EXPECT_EQ(levels.describe({"Building A", "Room 2.14", "Shelf C3", "Box 117"}),
              "Building A" + dot + "Room 2.14" + dot + "Shelf C3" + dot + "Box 117");
    EXPECT_EQ(levels.describe({}), "");
    EXPECT_EQ(levels.describe({" ", "\t"}), "");
    // "7" lies beyond the single level, so it stays bare; the level Room is not used again for it.
    EXPECT_EQ(StorageLevels(std::vector<QString>{"Room"}).describe({"Cellar", "7", ""}),
              "Cellar" + dot + "7");
    EXPECT_EQ(StorageLevels().describe({"Box 117"}), "Box 117");
}

// The letters must be neighbours: "A1B" has two, but a digit parts them. Characters count, not
// bytes: Å takes two bytes in UTF-8 and is still one letter, so "Å1" does not name itself.
TEST(StorageLevels, NamesItselfWhenTwoLettersTouch) {
    struct Case {
        const char* name;
        bool namesItself;
    };
    for (const Case& c : std::vector<Case>{{"Cellar", true},
                                           {"Box 14", true},
                                           {"Main store", true},
                                           {"12", false},
                                           {"B", false},
                                           {"B2", false},
                                           {"2-A", false},
                                           {"A1B", false},
                                           {"1AB", true},
                                           {"Å1", false},
                                           {"Gå", true},
                                           // A letter followed by a combining mark counts as two.
                                           {"A\u0301", true}})
        EXPECT_EQ(StorageLevels::namesItself(QString::fromUtf8(c.name)), c.namesItself) << c.name;
}

TEST(StorageLevels, Named) {
    // A blank name gives an empty text, not the bare level name "Box".
    EXPECT_EQ(StorageLevels::named("  ", "Box"), "");
    EXPECT_EQ(StorageLevels::named("Cellar", "Room"), "Cellar");
    EXPECT_EQ(StorageLevels::named("2B", "Box"), "Box 2B");
    EXPECT_EQ(StorageLevels::named(" B2 ", "Shelf"), "Shelf B2");
}

namespace {

// Fills ProcedureEntry by position, so the order of its fields matters here. Dates are written
// year first, which makes their order as text the order in time. The last value is the same for
// every entry and so cannot account for a difference between them.
ProcedureEntry entry(qint64 id, const char* procedure, const char* date,
                     std::map<QString, QString> values = {},
                     std::map<QString, std::vector<QString>> places = {}) {
    return {id, procedure, date, std::move(values), std::move(places), 1};
}

} // namespace

TEST(CollectionStatus, NoEntriesGiveTheNewStatus) {
    EXPECT_EQ(CollectionStatus::from({}), CollectionStatus());
}

TEST(CollectionStatus, InputOrderDoesNotMatter) {
    std::vector<ProcedureEntry> entries{
        entry(1, "location", "2024-01-01", {}, {{"to", {"Room 1"}}}),
        entry(2, "condition", "2024-02-01", {{"condition", "Good"}}),
        entry(3, "loanOut", "2024-03-01", {{"borrower", "City Museum"}, {"to", "2024-06-30"}}),
        entry(4, "location", "2024-04-01", {}, {{"to", {"Room 2", "Shelf 4"}}}),
        entry(5, "condition", "2024-04-01", {{"condition", "Poor"}}),
        entry(6, "deaccession", "2025-01-01", {{"method", "Transfer"}}),
    };
    const CollectionStatus expected = CollectionStatus::from(entries);
    // The fields are checked one by one first; comparing the results with each other alone would
    // also pass if every order gave the same wrong answer.
    EXPECT_EQ(expected.location, (std::vector<QString>{"Room 2", "Shelf 4"}));
    EXPECT_EQ(expected.locationSince, "2024-04-01");
    EXPECT_EQ(expected.condition, "Poor");
    // The loan stays open past its end date of 2024-06-30, though a later entry is dated 2025. A
    // passed date does not close a loan.
    EXPECT_EQ(expected.onLoanTo, "City Museum");
    EXPECT_EQ(expected.deaccessioned, "2025-01-01");
    std::sort(entries.begin(), entries.end(),
              [](const ProcedureEntry& a, const ProcedureEntry& b) { return a.id > b.id; });
    // Starts from the ids in falling order, 6 5 4 3 2 1, and moves the first entry to the end each
    // time. That tries six orders, in each of which a different entry comes first.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(CollectionStatus::from(entries), expected);
        std::rotate(entries.begin(), entries.begin() + 1, entries.end());
    }
}

TEST(CollectionStatus, SameDayGoesToTheLargerId) {
    // The larger id stands first in the list, so taking the last entry met on that day would give
    // "Seven" and fail.
    const CollectionStatus status = CollectionStatus::from({
        entry(9, "location", "2024-05-01", {}, {{"to", {"Nine"}}}),
        entry(7, "location", "2024-05-01", {}, {{"to", {"Seven"}}}),
    });
    EXPECT_EQ(status.location, (std::vector<QString>{"Nine"}));
}

TEST(CollectionStatus, LoansOpenAndCloseByBorrower) {
    const ProcedureEntry lent =
        entry(1, "loanOut", "2024-01-10", {{"borrower", "City Museum"}, {"to", "2024-06-30"}});
    CollectionStatus status = CollectionStatus::from({lent});
    EXPECT_EQ(status.onLoanTo, "City Museum");
    EXPECT_EQ(status.onLoanUntil, "2024-06-30");

    // An entry with a return date closes the open loan to the same borrower, and borrower and end
    // date go together.
    status = CollectionStatus::from(
        {lent, entry(2, "loanOut", "2024-07-01", {{"borrower", "City Museum"}, {"returned", "2024-07-01"}})});
    EXPECT_FALSE(status.onLoanTo);
    EXPECT_FALSE(status.onLoanUntil);

    status = CollectionStatus::from(
        {lent, entry(2, "loanOut", "2024-07-01", {{"borrower", "Another"}, {"returned", "2024-07-01"}})});
    // A return by someone else leaves the loan as it was.
    EXPECT_EQ(status.onLoanTo, "City Museum");

    // A single entry may hold both the lending and the return; it leaves no loan open. An empty
    // return date counts as not returned.
    EXPECT_FALSE(CollectionStatus::from(
                     {entry(1, "loanOut", "2024-01-10", {{"borrower", "X"}, {"returned", "2024-02-01"}})})
                     .onLoanTo);
    EXPECT_EQ(
        CollectionStatus::from({entry(1, "loanOut", "2024-01-10", {{"borrower", "X"}, {"returned", ""}})})
            .onLoanTo,
        "X");
    // A return without a borrower closes a loan opened without one.
    status = CollectionStatus::from({entry(1, "loanOut", "2024-01-10", {{"to", "2024-03-01"}}),
                                     entry(2, "loanOut", "2024-02-10", {{"returned", "2024-02-10"}})});
    // Tested by the end date, because this loan has no borrower: onLoanTo would be empty whether
    // or not the loan had been closed.
    EXPECT_FALSE(status.onLoanUntil);
}

TEST(CollectionStatus, MissingFollowsDamageInventoryAndMoves) {
    const ProcedureEntry stolen = entry(1, "damage", "2024-01-01", {{"what", "Stolen"}});
    EXPECT_TRUE(CollectionStatus::from({stolen}).missing);
    EXPECT_FALSE(
        CollectionStatus::from({stolen, entry(2, "inventory", "2024-02-01", {{"result", "Found elsewhere"}})})
            .missing);
    // Any later location entry clears the mark, even one that names no place.
    EXPECT_FALSE(CollectionStatus::from({stolen, entry(2, "location", "2024-02-01")}).missing);
    // A later damage entry of another kind does not clear it: a stolen object stays missing.
    EXPECT_TRUE(
        CollectionStatus::from({stolen, entry(2, "damage", "2024-02-01", {{"what", "Damaged"}})}).missing);
    EXPECT_TRUE(
        CollectionStatus::from({entry(1, "inventory", "2024-01-01", {{"result", "Missing"}})}).missing);
    // The value is matched exactly, so "missing" in lower case does not set the mark.
    EXPECT_FALSE(
        CollectionStatus::from({entry(1, "inventory", "2024-01-01", {{"result", "missing"}})}).missing);
    // A location entry without a place clears the place but still dates it.
    const CollectionStatus moved = CollectionStatus::from(
        {entry(1, "location", "2024-01-01", {}, {{"to", {"A"}}}), entry(2, "location", "2024-02-01")});
    EXPECT_FALSE(moved.location);
    EXPECT_EQ(moved.locationSince, "2024-02-01");
}

TEST(CollectionStatus, ConditionWithoutValueStillDates) {
    const CollectionStatus status = CollectionStatus::from(
        {entry(1, "condition", "2024-01-01", {{"condition", "Good"}}), entry(2, "condition", "2024-03-01")});
    // The later entry wins even without a value. Keeping "Good" would tie it to the date
    // 2024-03-01, on which nobody recorded it.
    EXPECT_FALSE(status.condition);
    EXPECT_EQ(status.conditionOn, "2024-03-01");
}

TEST(CollectionStatus, OtherProceduresChangeNothing) {
    std::vector<ProcedureEntry> entries;
    qint64 id = 0;
    // These entries carry a borrower, a condition, a result and a place, which would show in the
    // status if the procedure's name were not looked at first. A procedure that is not known is
    // passed over in the same way.
    for (const char* procedure :
         {"intake", "acquisition", "conservation", "loanIn", "valuation", "use", "unknown"})
        entries.push_back(
            entry(++id, procedure, "2024-01-01",
                  {{"borrower", "X"}, {"condition", "Poor"}, {"result", "Missing"}, {"what", "Lost"}},
                  {{"to", {"Room"}}}));
    EXPECT_EQ(CollectionStatus::from(entries), CollectionStatus());
}
