/*
 * Feeds hand-made DescribableObject values to Describe and compares the English it returns word
 * for word. Describe::describeObject turns metadata, measurements, colours and counts into an
 * ordered list of sentences plus the same text joined; sayMm, sayFill, sayColour and fillFromAlpha
 * are checked on their own. Several tests pick sentences by position, so a change in sentence
 * order breaks them as surely as a change in wording.
 */
#include "TessarinCore/Text/Describe.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// Keeps the list and drops the joined text. In the tests below index 0 says what the object is,
// index 1 gives its size or the missing scale, and index 2 is the shape when a size is known, or
// the colour when it is not.
QStringList sentences(const DescribableObject& object) {
    return Describe::describeObject(object).sentences;
}

TEST(Describe, AnUnknownObjectGetsTwoSentences) {
    const auto description = Describe::describeObject({});
    EXPECT_EQ(description.sentences,
              (QStringList{"An object, not yet identified in the record.",
                           "No scale has been set for this photograph, so its size is not known."}));
    EXPECT_EQ(description.text, description.sentences.join(' '));
}

TEST(Describe, WhatItIsFromTypeAndMaterial) {
    DescribableObject object;
    object.metadata = {{"object_type", "brooch"}, {"material", "bronze"}};
    EXPECT_EQ(sentences(object).front(), "Bronze brooch.");
    // A type of blanks counts as no type, so the material alone carries the sentence.
    object.metadata = {{"material", "bronze"}, {"object_type", "   "}};
    EXPECT_EQ(sentences(object).front(), "An object of bronze.");
}

TEST(Describe, SizeAndShape) {
    struct Case {
        double w, h;
        QString size, shape;
    };
    // The wording follows the ratio of the sides: 120 / 60 is 2, 62 / 60 is about 1.03 and still
    // counts as almost equal, 120 / 100 is 1.2 and is slight, and 254 / 100 is 2.54, said as 2.5.
    for (const Case& c : std::vector<Case>{
             {120, 60, "120 by 60 millimetres.", "About twice as wide as it is tall."},
             {60, 62, "60 by 62 millimetres.", "Almost as wide as it is tall."},
             {100, 120, "100 by 120 millimetres.", "Slightly taller than wide."},
             {254, 100, "254 by 100 millimetres.", "About 2.5 times as wide as it is tall."},
         }) {
        DescribableObject object;
        object.widthMm = c.w;
        object.heightMm = c.h;
        const auto said = sentences(object);
        EXPECT_EQ(said[1], c.size);
        EXPECT_EQ(said[2], c.shape);
    }
    DescribableObject both;
    both.widthMm = 10;
    both.heightMm = 10;
    // Length and breadth win over width and height: 90 / 30 gives three times, where 10 by 10
    // would have been square, and the words change from tall to long.
    both.lengthMm = 90;
    both.breadthMm = 30;
    EXPECT_EQ(sentences(both).mid(1, 2),
              (QStringList{"90 by 30 millimetres.", "About three times as long as it is wide."}));
    // Small sizes keep one decimal and lose a trailing zero, so 9.96 rounds to 10.0 and is said as
    // 10; at 123.4 the decimal is dropped.
    EXPECT_EQ(Describe::sayMm(8.04), "8");
    EXPECT_EQ(Describe::sayMm(8.05), "8.1");
    EXPECT_EQ(Describe::sayMm(9.96), "10");
    EXPECT_EQ(Describe::sayMm(123.4), "123");
}

TEST(Describe, FillAndColours) {
    EXPECT_EQ(Describe::sayFill(0.9),
              QString::fromUtf8("It fills almost all of its box — a blocky, closed shape"));
    // A fill is a share of the box: 0 and anything above 1 get no words.
    EXPECT_FALSE(Describe::sayFill(0));
    EXPECT_FALSE(Describe::sayFill(1.2));
    for (const auto& [hex, words] : std::vector<std::pair<QString, QString>>{
             {"#808080", "grey"}, {"#111111", "near-black"}, {"#f5f5f5", "near-white"}, {"#8b4513", "brown"}})
        EXPECT_EQ(Describe::sayColour(hex), words) << hex.toStdString();

    struct Case {
        std::vector<double> shares;
        QString sentence;
    };
    for (const Case& c : std::vector<Case>{
             {{0.6}, QString::fromUtf8("Mostly brown — more than half of it.")},
             {{0.3}, QString::fromUtf8("More brown than anything else — about a quarter of it.")},
             {{0.1}, "Its largest single colour is brown, about a tenth of it."},
             {{}, "Mostly brown."},
         }) {
        DescribableObject object;
        // Both browns are said with the same word, so the list stays at three: what it is, the
        // missing scale and one colour.
        object.colors = {"#8b4513", "#8a4512"};
        object.colorShares = c.shares;
        const auto said = sentences(object);
        EXPECT_EQ(said[2], c.sentence);
        EXPECT_EQ(said.size(), 3) << "two colours with the same words give no Also";
    }

    DescribableObject tinged;
    tinged.colors = {"#808080"};
    tinged.tinge = {"#3060d0"};
    tinged.tingeShares = {0.4};
    EXPECT_FALSE(sentences(tinged).join(' ').contains("Tinged")) << "a tinge over 0.35 is no tinge";
    // The same tinge at a tenth is spoken of, so the share alone decided the case before.
    tinged.tingeShares = {0.1};
    EXPECT_TRUE(sentences(tinged).contains("Tinged pale blue over about a tenth of it."));
}

TEST(Describe, ConditionPiecesSidesPlaceAndDate) {
    DescribableObject object;
    object.metadata = {{"condition", "Chipped"}, {"site", "Sandby borg"}, {"period", "5th century"}};
    object.fragmentCount = 3;
    // A single angle is no news, so nothing is said of the sides photographed.
    object.angleCount = 1;
    const auto said = sentences(object);
    EXPECT_TRUE(said.contains("Recorded as chipped."));
    EXPECT_TRUE(said.contains("One of 3 linked pieces."));
    EXPECT_FALSE(said.join(' ').contains("Photographed from"));
    EXPECT_EQ(said.back(), "From Sandby borg, dated 5th century.");
}

TEST(Describe, FillFromAlpha) {
    // Four RGBA pixels with one opaque: the box shrinks to that pixel, which fills it wholly.
    const std::vector<std::uint8_t> one{0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Describe::fillFromAlpha(one, 2, 2, 4), 1.0);
    // Two opposite corners span the whole 2 by 2 box and cover 2 of its 4 pixels. Alpha 200 counts
    // as a full pixel here; weighed by alpha the result would be about 0.45.
    const std::vector<std::uint8_t> diagonal{0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200};
    EXPECT_EQ(Describe::fillFromAlpha(diagonal, 2, 2, 4), 0.5);
    // With no covered pixel, or no width, there is no box to fill, and the answer is empty and not
    // 0.
    EXPECT_FALSE(Describe::fillFromAlpha(std::vector<std::uint8_t>(16, 0), 2, 2, 4));
    EXPECT_FALSE(Describe::fillFromAlpha(one, 0, 2, 4));
}

} // namespace
