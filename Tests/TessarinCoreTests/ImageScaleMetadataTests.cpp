/*
 * Checks how ImageScaleMetadata formats its numbers, writes its XMP and rates its own
 * completeness. Most tests start from required(), which fills in the least a record needs, and
 * then add or damage single fields. The expected XMP is compared as literal text, so element
 * order, indentation and line ends are part of what is fixed here.
 */
#include "QStringPrinter.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

ImageScaleMetadata required() {
    ImageScaleMetadata ism;
    ism.scale = 0.04233333;
    ism.referenceWidth = 6000;
    ism.referenceHeight = 4000;
    ism.method = ImageScaleMetadata::Method::ruler;
    return ism;
}

TEST(ImageScaleMetadata, NumbersDropTrailingZeros) {
    EXPECT_EQ(ImageScaleMetadata::number(0.04233333, 8), "0.04233333");
    EXPECT_EQ(ImageScaleMetadata::number(1.5, 6), "1.5");
    EXPECT_EQ(ImageScaleMetadata::number(12.0, 2), "12");
    EXPECT_EQ(ImageScaleMetadata::number(100.0, 0), "100");
    EXPECT_EQ(ImageScaleMetadata::number(0.125, 2), "0.12") << "the exact value decides, ties to even";
}

TEST(ImageScaleMetadata, RequiredFieldsAloneGiveLevelA) {
    ImageScaleMetadata ism = required();
    // A null note must leave no empty element behind in the output.
    ism.methodNote = QString();
    EXPECT_EQ(ism.xmpElements("  "), "  <ism:version>0.1</ism:version>\n"
                                     "  <ism:scale>0.04233333</ism:scale>\n"
                                     "  <ism:referenceWidth>6000</ism:referenceWidth>\n"
                                     "  <ism:referenceHeight>4000</ism:referenceHeight>\n"
                                     "  <ism:method>ruler</ism:method>\n");
    EXPECT_EQ(ism.level(), ImageScaleMetadata::Level::a);
    // The scale is in millimetres per pixel, so the resolution is 25.4 / 0.0254 = 1000 pixels per
    // inch.
    ism.scale = 0.0254;
    EXPECT_DOUBLE_EQ(ism.pixelsPerInch(), 1000);
}

TEST(ImageScaleMetadata, LevelsFollowCompleteness) {
    ImageScaleMetadata ism = required();
    ism.objectBox = std::vector<qint64>{1, 2, 3, 4};
    ism.objectWidthMm = 10;
    ism.objectHeightMm = 20;
    // The object's box and size do not raise the level by themselves while uncertainty, date and
    // software are absent.
    EXPECT_EQ(ism.level(), ImageScaleMetadata::Level::a);
    ism.uncertainty = 0.01;
    ism.measuredAt = QStringLiteral("2024-05-17");
    ism.software = QStringLiteral("TESSARIN 1.0");
    EXPECT_EQ(ism.level(), ImageScaleMetadata::Level::c);
    // A box needs four numbers. With three it counts as absent, which lowers the level from c to b
    // and keeps it out of the XMP.
    ism.objectBox = std::vector<qint64>{1, 2, 3};
    EXPECT_EQ(ism.level(), ImageScaleMetadata::Level::b);
    EXPECT_FALSE(ism.xmpElements("").contains("objectBox"));
}

TEST(ImageScaleMetadata, PacketEscapesEntitiesOnce) {
    ImageScaleMetadata ism = required();
    ism.methodNote = QStringLiteral("<&");
    ism.objectBox = std::vector<qint64>{1, 2, 3, 4};
    const QString packet = ism.packet();
    // The ampersand of an entity already written must not be escaped again, or the first sign
    // would read &amp;lt;.
    EXPECT_TRUE(packet.contains("      <ism:methodNote>&lt;&amp;</ism:methodNote>\n"));
    EXPECT_TRUE(packet.contains("      <ism:objectBox>\n        <rdf:Seq>\n          <rdf:li>1</rdf:li>\n"));
    EXPECT_TRUE(packet.startsWith("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"));
    EXPECT_TRUE(packet.contains("<rdf:Description rdf:about=\"\" xmlns:ism=\"" +
                                ImageScaleMetadata::namespaceUri() + "\">"));
}

} // namespace
