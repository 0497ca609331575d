/*
 * Checks that PackedTexts decodes bytes exactly as QString::fromUtf8 does, and that the strings it
 * packs together in blocks behave like separate ones. They must outlive the packer and stay
 * unaffected when a neighbour changes.
 */
#include "TessarinCatalog/Objects/PackedTexts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessarin;

namespace {

// Bytes that QString::fromUtf8 decodes in its own ways: a leading byte order mark is dropped, a bad
// or cut sequence becomes replacement characters.
const std::vector<QByteArray> awkwardTexts = {
    "IMG_0001.NEF",
    "",
    "Uppåkra fynd 7.jpg",
    "\xEF\xBB\xBF"
    "bom.jpg",
    "bad \xFF byte.jpg",
    "overlong \xC0\xAF.jpg",
    "cut at the end \xE2\x82",
    "four bytes \xF0\x9F\x8F\xBA.tif",
    QByteArray("nul \0 inside", 13),
    QByteArray(40000, 'x'),
};

TEST(PackedTextsTest, EachTextEqualsItsDecodingAndOutlivesThePacker) {
    // Declared outside the packer's scope, so the packer is destroyed before the first text is
    // compared.
    std::vector<QString> texts;
    {
        PackedTexts packer;
        // Enough rounds to fill several blocks of every size.
        for (int round = 0; round < 400; ++round)
            for (const QByteArray& bytes : awkwardTexts)
                texts.push_back(packer.text(bytes));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        // Texts were added round after round, so the remainder finds the source: text 23 comes
        // from entry 3 of the ten.
        const QByteArray& bytes = awkwardTexts[i % awkwardTexts.size()];
        SCOPED_TRACE(bytes.left(40).toStdString());
        const QString expected = QString::fromUtf8(bytes);
        EXPECT_EQ(texts[i], expected);
        EXPECT_EQ(texts[i].size(), expected.size());
        EXPECT_EQ(texts[i].utf16()[texts[i].size()], 0) << "not terminated";
    }
}

TEST(PackedTextsTest, ChangingATextLeavesTheOthersOfItsBlockAlone) {
    PackedTexts packer;
    QString first = packer.text("bowl.jpg");
    const QString second = packer.text("jug.jpg");
    QString third = packer.text("cup.jpg");
    // Grows the text far past its own place; done within the block, it would overwrite "jug.jpg".
    first.append(QStringLiteral("-long-suffix-that-would-run-over-the-next-text"));
    first[0] = u'B';
    third.chop(4);
    // Prepending grows at the front, towards the text packed before it.
    third.prepend(QStringLiteral("tea"));
    EXPECT_EQ(first, QStringLiteral("Bowl.jpg-long-suffix-that-would-run-over-the-next-text"));
    EXPECT_EQ(second, QStringLiteral("jug.jpg"));
    EXPECT_EQ(third, QStringLiteral("teacup"));
    EXPECT_EQ(packer.text("dish.jpg"), QStringLiteral("dish.jpg"));
}

} // namespace
