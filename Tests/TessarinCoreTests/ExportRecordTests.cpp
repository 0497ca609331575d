/*
 * Checks three things ExportRecord works out from its stored fields: the named dimensions, the
 * public notes, and the list of filled custom keys. Each test starts from the bare record and sets
 * only the fields it is about.
 */
#include "QStringPrinter.h"
#include "RecordFixtures.h"
#include "TessarinCore/Records/ExportRecord.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

struct SizeCase {
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    std::optional<QString> view;
    ExportRecord::Dimensions expected;
};

TEST(ExportRecordSize, NamesTheSidesAfterTheView) {
    // Without a view the larger side comes first, so 30 by 50 and 50 by 30 give the same result,
    // and a single side goes to the second place. With "Left" or "top" the picture's width goes to
    // the third place, and its height to the first or the second.
    const std::vector<SizeCase> cases = {
        {30, 50, std::nullopt, {50, 30, std::nullopt}},
        {50, 30, std::nullopt, {50, 30, std::nullopt}},
        {30, 50, QStringLiteral("Left"), {50, std::nullopt, 30}},
        {30, 50, QStringLiteral("top"), {std::nullopt, 50, 30}},
        {30, std::nullopt, QStringLiteral("top"), {std::nullopt, std::nullopt, 30}},
        {std::nullopt, 50, QStringLiteral("top"), {std::nullopt, 50, std::nullopt}},
        {30, std::nullopt, std::nullopt, {std::nullopt, 30, std::nullopt}},
        {std::nullopt, std::nullopt, QStringLiteral("front"), {}},
    };
    for (const SizeCase& c : cases) {
        ExportRecord record = test::bareRecord();
        record.widthMm = c.widthMm;
        record.heightMm = c.heightMm;
        // Without a view the key stays absent instead of being set to an empty text.
        if (c.view)
            record.metadata["view_angle"] = *c.view;
        EXPECT_EQ(record.dimensionsMm(), c.expected) << c.view.value_or("none").toStdString();
    }
}

TEST(ExportRecordNotes, OnlyPublicNotesInTheirOrder) {
    ExportRecord record = test::bareRecord();
    // The last value marks a note as public, so "b" and "d" remain.
    record.notes = {{"a", 0, 0, false}, {"b", 0, 0, true}, {"c", 0, 0, false}, {"d", 0, 0, true}};
    const std::vector<ExportNote> notes = record.publicNotes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].text, "b");
    EXPECT_EQ(notes[1].text, "d");
    record.notes = {{"private", 0, 0, false}};
    EXPECT_TRUE(record.publicNotes().empty());
}

TEST(ExportRecordCustomKeys, FilledKeysSortByLabelInCodePointOrder) {
    ExportRecord record = test::bareRecord();
    // Two keys drop out for being empty, one of them despite its label. The inventory number drops
    // out as well: it is filled, but has neither the custom prefix nor a label.
    record.metadata = {{"custom:empty", ""}, {"custom:b", "1"},        {"custom:a", "2"},
                       {"theme_field", "3"}, {"theme_unlabelled", ""}, {"inventory_no", "x"},
                       {"custom:Zed", "4"}};
    // The labels give the order Mango, Zebra, apple; custom:Zed has none and follows them, since
    // "c" comes after "a".
    record.customLabels = {
        {"custom:b", "apple"}, {"custom:a", "Zebra"}, {"theme_field", "Mango"}, {"theme_unlabelled", "Kiwi"}};
    // Upper case sorts before lower case; an unlabelled key sorts by its own text.
    EXPECT_EQ(record.filledCustomKeys(),
              (std::vector<QString>{"theme_field", "custom:a", "custom:b", "custom:Zed"}));
}

} // namespace
