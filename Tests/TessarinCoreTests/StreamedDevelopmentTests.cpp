/*
 * Checks the streamed development with the full one as its reference. The first test writes each
 * picture to a JPEG, develops that file both ways from one Development value and compares sizes
 * and bytes. The second hands over developments that streaming must decline; a null Picture is the
 * sign of declining, which a caller can tell from a result. Both tests keep their files in a
 * temporary folder that is removed when the test ends.
 */
#include "Pictures/CardFixtures.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/Presentation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tessarin;

namespace {

// Large enough that the full development shares its rows among threads and the stream cuts it into
// many bands, with an odd size so that the last band is short.
vips::VImage noise(int width = 701, int height = 523) {
    return test::levelNoise(width, height);
}

// The three balance values differ, so a path that mixed up its channels would give other bytes.
ReferenceCard balanceCard() {
    ReferenceCard card;
    card.tone = {1.6, 0.01};
    card.balance = {1.2, 1, 0.8};
    return card;
}

// Combines settings that act on one pixel at a time. Sharpening and a separate ground or object
// exposure stay out, since the second test shows that they stop the streaming.
Presentation fullLook() {
    Presentation look;
    look.exposure = 0.4;
    look.blackPoint = 0.5;
    look.contrast = 0.35;
    look.saturation = 0.3;
    look.whiteRed = 1.1;
    look.whiteBlue = 0.9;
    return look;
}

// A development that treats each pixel on its own streams the very bytes the full development gives,
// at full size and brought down.
TEST(StreamedDevelopment, GivesTheBytesOfTheFullDevelopment) {
    QTemporaryDir dir;
    Presentation exposedOnly;
    exposedOnly.exposure = -0.7;
    Presentation flattened;
    flattened.contrast = -0.5;
    flattened.saturation = -1;
    // Scale and orientation come last and default to 1, so a row that needs neither ends at its
    // look.
    struct Case {
        const char* name;
        vips::VImage picture;
        std::optional<ReferenceCard> card;
        Presentation look;
        float scale = 1;
        int orientation = 1;
    };
    const std::vector<Case> cases = {
        {"profiled card, its own look", noise(), test::warmCastCard(), Presentation::chartTrue()},
        {"profiled card, a full look", noise(), test::warmCastCard(), fullLook()},
        {"balance card, a full look", noise(), balanceCard(), fullLook()},
        {"no card, an exposure", noise(), std::nullopt, exposedOnly},
        {"no card, flattened and grey", noise(), std::nullopt, flattened},
        {"in Adobe RGB, profiled card", test::inAdobeRgb(noise()), test::warmCastCard(), fullLook()},
        {"one row", noise(333, 1), balanceCard(), fullLook()},
        {"at half scale, odd sides", noise(), balanceCard(), fullLook(), 0.5},
        {"at a third, no card", noise(), std::nullopt, exposedOnly, 1.0f / 3},
        {"at half scale, stored turned", noise(), test::warmCastCard(), fullLook(), 0.5, 6},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString original = dir.filePath(QStringLiteral("photo-%1.jpg").arg(index++));
        // Both paths read this one file, so what JPEG coding loses is common to them and cannot
        // cause a difference.
        if (c.orientation == 1)
            test::save(c.picture, original, "[Q=95]");
        else
            test::savePicture(c.picture, original, c.orientation);
        CalibratedDevelop::Development development;
        development.original = original;
        development.card = c.card;
        development.presentation = c.look;
        development.scale = c.scale;

        const Picture streamed = CalibratedDevelop::streamedPicture(development);
        // A failed ASSERT leaves the whole test, so the cases after it do not run; the EXPECTs
        // below let the loop go on.
        ASSERT_FALSE(streamed.isNull());
        const std::optional<LinearImage> full = CalibratedDevelop::image(development);
        ASSERT_TRUE(full);
        // Odd sides make the rounding count: 701 × 0.5 = 350.5 and 523 × 0.5 = 261.5, and both
        // paths must settle on the same whole numbers.
        EXPECT_EQ(streamed.width(), full->width);
        EXPECT_EQ(streamed.height(), full->height);
        // Equality is exact, with no tolerance. The full result is brought to 8-bit sRGB first, so
        // its last rounding step has to agree as well.
        EXPECT_EQ(streamed.srgb8Pixels(), full->toPicture().srgb8Pixels());
    }
}

// A look that needs the whole picture, or an original that cannot be read as it is stored, is left
// to the full development.
TEST(StreamedDevelopment, WhatNeedsTheWholePictureIsNotStreamed) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.jpg");
    test::save(noise(120, 80), plain);
    const QString turnedFile = dir.filePath("turned.jpg");
    test::savePicture(noise(80, 120), turnedFile, 6);
    const QString raw = dir.filePath("camera.dng");
    test::writeDng(raw, 64, 48);

    // Builds the same streamable development each time and lets the caller alter it, so a refusal
    // has one cause.
    const auto with = [&](auto change) {
        CalibratedDevelop::Development development;
        development.original = plain;
        development.card = balanceCard();
        change(development);
        return development;
    };
    using D = CalibratedDevelop::Development;
    const std::vector<std::pair<const char*, D>> cases = {
        {"sharpened", with([](D& d) { d.presentation.sharpen = 0.5; })},
        {"on the standard white", with([](D& d) { d.presentation.standardWhite = true; })},
        {"ground exposed apart", with([](D& d) { d.presentation.backgroundExposure = 1; })},
        {"object exposed apart", with([](D& d) { d.presentation.objectExposure = -0.5; })},
        {"matte asked for", with([](D& d) { d.wantsMatte = true; })},
        {"dust healed", with([](D& d) {
             d.dust.push_back(DustSpot{0.5, 0.5, 0.02, 0.4, 0.4, 0.02});
         })},
        {"turned", with([](D& d) { d.rotation = 1.5; })},
        {"stored turned", with([&](D& d) { d.original = turnedFile; })},
        {"camera raw", with([&](D& d) { d.original = raw; })},
        {"missing", with([&](D& d) { d.original = dir.filePath("missing.jpg"); })},
    };
    for (const auto& [name, development] : cases)
        EXPECT_TRUE(CalibratedDevelop::streamedPicture(development).isNull()) << name;
    // The control: with nothing changed the base does stream, so the nulls above come from the
    // changes and not from the file or the card.
    EXPECT_FALSE(CalibratedDevelop::streamedPicture(with([](D&) {})).isNull());
}

} // namespace
