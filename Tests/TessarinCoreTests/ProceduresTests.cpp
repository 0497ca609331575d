/*
 * Holds the table of museum procedures to its agreed contents: ids and their order, kinds, batch
 * flags, and the fields with their labels and types. Lookups go in two steps, from an id to a
 * procedure and from a key to a field within it, and either step can come back empty. A change to
 * the table that alters an id, the order or a checked label will fail here.
 */
#include "TessarinCore/CollectionManagement/Procedures.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(Procedures, TwelveInStandardOrderWithTheirKindsAndBatchFlags) {
    std::vector<QString> ids;
    std::vector<QString> singles;
    std::vector<QString> unbatched;
    for (const Procedure& procedure : Procedures::all()) {
        ids.push_back(procedure.id);
        if (procedure.kind == Procedure::Kind::single)
            singles.push_back(procedure.id);
        if (!procedure.batch)
            unbatched.push_back(procedure.id);
        // Asserted because the next lines dereference it. The date field is stored as a key, so it
        // must also name a field the procedure really has, and one of the date type.
        ASSERT_TRUE(procedure.dateField.has_value()) << procedure.id.toStdString();
        EXPECT_TRUE(procedure.field(*procedure.dateField).has_value()) << procedure.id.toStdString();
        EXPECT_EQ(procedure.field(*procedure.dateField)->kind.kind, ProcedureField::Kind::Case::date);
    }
    // Vectors compare in order, so moving a procedure fails as surely as adding or removing one.
    EXPECT_EQ(ids, (std::vector<QString>{"intake", "acquisition", "location", "inventory", "condition",
                                         "conservation", "loanOut", "loanIn", "valuation", "damage", "use",
                                         "deaccession"}));
    EXPECT_EQ(singles, (std::vector<QString>{"acquisition", "deaccession"}));
    EXPECT_EQ(unbatched, (std::vector<QString>{"conservation", "valuation"}));
}

TEST(Procedures, LookupIsExactAndCaseSensitive) {
    // Asserted first, since the name is then read through the result.
    ASSERT_TRUE(Procedures::procedure("loanOut"));
    EXPECT_EQ(Procedures::procedure("loanOut")->name, "Loans out");
    EXPECT_FALSE(Procedures::procedure("loanout"));
    EXPECT_FALSE(Procedures::procedure("LOANOUT"));
    EXPECT_FALSE(Procedures::procedure(""));
    EXPECT_EQ(Procedures::procedure("intake")->summary,
              QString::fromUtf8(
                  "An object arriving \u2014 for study, on deposit, as an enquiry or before acquisition."));
}

TEST(Procedures, SameKeyMeansDifferentFieldsInDifferentProcedures) {
    // A key has meaning only together with its procedure: "to" is a required storage place for a
    // move, but an optional date for a loan.
    const ProcedureField moved = *Procedures::procedure("location")->field("to");
    EXPECT_EQ(moved.label, "Moved to");
    EXPECT_EQ(moved.kind, ProcedureField::Kind::of(ProcedureField::Kind::Case::storage));
    EXPECT_TRUE(moved.required);

    const ProcedureField due = *Procedures::procedure("loanOut")->field("to");
    EXPECT_EQ(due.label, "Due back");
    EXPECT_EQ(due.kind.kind, ProcedureField::Kind::Case::date);
    EXPECT_FALSE(due.required);

    EXPECT_FALSE(Procedures::procedure("location")->field("treatment"));
}

TEST(Procedures, DateFieldIsRequiredEverywhereButAcquisition) {
    // Conservation and the two loans are not in this list, so it says nothing about whether their
    // dates are required.
    for (const char* id :
         {"intake", "location", "inventory", "condition", "valuation", "damage", "use", "deaccession"})
        EXPECT_TRUE(Procedures::procedure(id)->field("date")->required) << id;
    EXPECT_FALSE(Procedures::procedure("acquisition")->field("date")->required);
}

TEST(Procedures, ChoiceKindsCompareOptionsInOrder) {
    using Kind = ProcedureField::Kind;
    EXPECT_EQ(Kind::choice({"Good", "Fair"}), Kind::choice({"Good", "Fair"}));
    EXPECT_NE(Kind::choice({"Good", "Fair"}), Kind::choice({"Fair", "Good"}));
    // A choice without options is still a choice: the case is compared as well as the list.
    EXPECT_NE(Kind::choice({}), Kind::of(Kind::Case::text));
    EXPECT_EQ(Procedures::procedure("inventory")->field("result")->kind,
              Kind::choice({"Found where recorded", "Found elsewhere", "Missing"}));
}

TEST(Procedures, KindRawValues) {
    EXPECT_EQ(procedureKindFromString("log"), Procedure::Kind::log);
    EXPECT_EQ(procedureKindFromString("single"), Procedure::Kind::single);
    // Raw values match by exact case, and an unknown text gives no value instead of a default
    // kind.
    EXPECT_FALSE(procedureKindFromString("Log"));
    EXPECT_EQ(toString(Procedure::Kind::single), "single");
}
