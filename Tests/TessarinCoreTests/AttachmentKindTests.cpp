/*
 * Covers how attachments are sorted by file name, how their sizes and categories are written, and
 * which web addresses are accepted for linked models and shortcuts. Most of it runs over tables of
 * cases in which neighbouring rows differ in one detail, so a failing row points to the rule that
 * broke. The two address checks are separate and differ on purpose-built cases: links to models
 * must be https and, for named platforms, on a listed host, while shortcuts also take http and
 * return the address to write.
 */
#include "TessarinCore/Attachments/AttachmentKind.h"
#include "TessarinCore/Attachments/LinkAddress.h"
#include "TessarinCore/Attachments/ModelPlatform.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(AttachmentKind, KindChoicesAndGuessFollowTheEndOfTheName) {
    using C = AttachmentCategory;
    const std::vector<C> ordinary{C::scan, C::olderPhotograph, C::illustration, C::notes, C::document};
    struct Case {
        const char* name;
        AttachmentKind kind;
        C guess;
        std::vector<C> choices;
    };
    // Only the last ending counts, in either case: "photo.png.zip" is no image, and "jpg" without
    // a dot has no ending. Kind and guess are independent, so a TIFF is handled as a document but
    // still guessed to be a scan. A GLB is the one name here that leaves no choice of category.
    const std::vector<Case> cases{
        {"Find 12.JPG", AttachmentKind::image, C::scan, ordinary},
        {"plan.svg", AttachmentKind::image, C::scan, ordinary},
        {"scan.tif", AttachmentKind::document, C::scan, ordinary},
        {"scan.TIFF", AttachmentKind::document, C::scan, ordinary},
        {"report.pdf", AttachmentKind::document, C::document, ordinary},
        {"vessel.GLB", AttachmentKind::document, C::model3D, {C::model3D}},
        {"photo.png.zip", AttachmentKind::document, C::document, ordinary},
        {"jpg", AttachmentKind::document, C::document, ordinary},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Attachments::kind(c.name), c.kind) << c.name;
        EXPECT_EQ(AttachmentCategories::guess(c.name), c.guess) << c.name;
        EXPECT_EQ(AttachmentCategories::choices(c.name), c.choices) << c.name;
    }
}

TEST(AttachmentKind, CategoriesAndTheirTexts) {
    EXPECT_EQ(AttachmentCategories::allCases().size(), 7u);
    EXPECT_EQ(AttachmentCategories::forFiles().size(), 6u);
    EXPECT_EQ(AttachmentCategories::forFiles().back(), AttachmentCategory::model3D);
    EXPECT_EQ(toString(AttachmentCategory::model3DExternal), "model_3d_external");
    EXPECT_EQ(label(AttachmentCategory::olderPhotograph), "Older photograph");
    EXPECT_EQ(label(AttachmentCategory::model3DExternal), "3D model (link)");
    // The text form uses underscores and is matched exactly, so neither the enumerator's own
    // spelling nor a different case is read back.
    EXPECT_EQ(attachmentCategoryFromString("older_photograph"), AttachmentCategory::olderPhotograph);
    EXPECT_FALSE(attachmentCategoryFromString("olderPhotograph"));
    EXPECT_EQ(attachmentKindFromString("image"), AttachmentKind::image);
    EXPECT_FALSE(attachmentKindFromString("Image"));
}

TEST(AttachmentKind, FormatBytes) {
    struct Case {
        std::optional<qint64> bytes;
        const char* text;
    };
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte and reads 1024
    // kB. Kilobytes round to whole numbers, 1535 / 1024 ≈ 1.499 to 1 and 1536 / 1024 = 1.5 to 2,
    // while megabytes keep one decimal. There is no larger unit, so 5 × 1024 MB reads 5120.0 MB.
    // An unknown size gives an empty text, not 0 B.
    for (const Case& c : std::vector<Case>{{std::nullopt, ""},
                                           {-5, "-5 B"},
                                           {0, "0 B"},
                                           {1023, "1023 B"},
                                           {1024, "1 kB"},
                                           {1535, "1 kB"},
                                           {1536, "2 kB"},
                                           {1048575, "1024 kB"},
                                           {1048576, "1.0 MB"},
                                           {1572864, "1.5 MB"},
                                           {1153433, "1.1 MB"},
                                           {5368709120, "5120.0 MB"}})
        EXPECT_EQ(Attachments::formatBytes(c.bytes), c.text) << (c.bytes ? *c.bytes : -1);
}

TEST(ModelPlatform, TextsAndOrder) {
    // The order is part of the check: the general choice stands between the two named platforms.
    EXPECT_EQ(ModelPlatforms::allCases(),
              (std::vector<ModelPlatform>{ModelPlatform::sketchfab, ModelPlatform::other,
                                          ModelPlatform::dynamicCollections}));
    EXPECT_EQ(toString(ModelPlatform::dynamicCollections), "dynamic_collections");
    EXPECT_EQ(modelPlatformFromString("sketchfab"), ModelPlatform::sketchfab);
    EXPECT_FALSE(modelPlatformFromString("Sketchfab"));
    EXPECT_EQ(label(ModelPlatform::other), "External viewer");
    EXPECT_EQ(label(ModelPlatform::dynamicCollections), "Dynamic Collections, Lund University");
}

TEST(ModelPlatform, AllowsHttpsAddressesOnThePlatformsHosts) {
    // Hosts come from the platform's own list, so the cases follow if a host changes. The list
    // must not be empty, since front() needs an element.
    const QString sketchfab = ModelPlatforms::hosts(ModelPlatform::sketchfab).front();
    const QString dynamic = ModelPlatforms::hosts(ModelPlatform::dynamicCollections).front();
    struct Case {
        ModelPlatform platform;
        QString address;
        bool allowed;
    };
    const std::vector<Case> cases{
        {ModelPlatform::sketchfab, " https://" + sketchfab.toUpper() + "/models/abc", true},
        {ModelPlatform::sketchfab, "\thttps://www." + sketchfab + "/3d-models/x\t", true},
        {ModelPlatform::sketchfab, "http://" + sketchfab + "/models/abc", false},
        {ModelPlatform::sketchfab, "https://evil.example/models/abc", false},
        {ModelPlatform::sketchfab, "https://models." + sketchfab + "/x", false},
        {ModelPlatform::sketchfab, "https://" + sketchfab + ".evil.example/x", false},
        {ModelPlatform::sketchfab, "https://" + sketchfab + "@evil.example/x", false},
        {ModelPlatform::sketchfab, "HTTPS://" + sketchfab + "/x", true},
        {ModelPlatform::dynamicCollections, "https://" + dynamic + "/item/1", true},
        {ModelPlatform::dynamicCollections, "https://" + sketchfab + "/item/1", false},
        {ModelPlatform::other, "https://viewer.example.org/m/1", true},
        {ModelPlatform::other, "https:///m/1", false},
        {ModelPlatform::other, "https:/m/1", false},
        {ModelPlatform::other, "https://", false},
        {ModelPlatform::other, "viewer.example.org/m/1", false},
        {ModelPlatform::other, "ftp://viewer.example.org/m/1", false},
        {ModelPlatform::other, "javascript:alert(1)", false},
        {ModelPlatform::other, "https://viewer.example.org/m/1\n", false},
        {ModelPlatform::other, "https://viewer.example.org/m\u200B/1", false},
        {ModelPlatform::other, "https://viewer.example.org/m 1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allows(c.platform, c.address), c.allowed)
            << toString(c.platform).toStdString() << " " << c.address.toStdString();
}

TEST(LinkAddress, ControlCharacters) {
    EXPECT_TRUE(LinkAddress::hasNoControlCharacters("https://example.org/ä"));
    EXPECT_FALSE(LinkAddress::hasNoControlCharacters("a\u0007b"));
    // U+0085 lies above ASCII, so testing for values below 32 would miss it. The next two are
    // invisible formatting characters and count as control characters too.
    EXPECT_FALSE(LinkAddress::hasNoControlCharacters("a\u0085b"));
    EXPECT_FALSE(LinkAddress::hasNoControlCharacters(QString::fromUtf8("a\u202Eb")));
    // This character takes two UTF-16 units in a QString, so it is recognised only when the pair
    // is read as one code point.
    EXPECT_FALSE(LinkAddress::hasNoControlCharacters(QString::fromUtf8("a\U000E0001b")));
}

TEST(LinkAddress, ShortcutsTakeWebAddressesOnly) {
    struct Case {
        const char* address;
        std::optional<QString> written;
    };
    // Unlike the model links above, a trailing newline is trimmed here and http is accepted. An
    // existing %20 stays as it is instead of becoming %2520, and é is written as its UTF-8 bytes,
    // %C3%A9. A raw space inside is refused, not encoded, and so are a carriage return and an
    // invisible direction mark. Other schemes, a missing scheme and an empty host give no address.
    const std::vector<Case> cases{
        {"https://example.org/model/1\n", "https://example.org/model/1"},
        {"  http://example.org/a%20b  ", "http://example.org/a%20b"},
        {"http://example.org/a b", std::nullopt},
        {"https://example.org/caf\u00e9", "https://example.org/caf%C3%A9"},
        {"example.org/model", std::nullopt},
        {"https:///model", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"smb://server/share", std::nullopt},
        {"https://example.org/a\rb", std::nullopt},
        {"https://example.org/\u200Ea", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkAddress::forShortcut(QString::fromUtf8(c.address)), c.written) << c.address;
}
