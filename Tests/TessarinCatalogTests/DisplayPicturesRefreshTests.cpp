/*
 * Checks refreshDisplayPictures(), which makes an object's 'calibrated' and 'display-thumb'
 * pictures, by what it leaves in the catalogue and on disk. The cases import a drawn photograph,
 * give it a crop, a reference card or a look, refresh, and compare sizes, colours, rows and files.
 * A crop alone yields just the thumb, cut from the preview; a card or a look needs the original
 * and yields both. A successful refresh replaces earlier pictures, a failed one leaves them, and
 * objectsMissingDisplayPictures() lists an edited object that has none.
 */
#include "PhotoLibraryFixture.h"

#include "TessarinCatalog/ObjectPictures/AutoPresentation.h"
#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <cmath>
#include <functional>

using namespace tessarin;
using namespace tessarin::test;

namespace {

class DisplayPicturesRefresh : public PhotoLibrary {
protected:
    // With a lift of 0 and balances of 1, the gain is the card's only effect on the colours. The
    // new card changes no object until its id is given to useCard().
    qint64 addCard(double gain, const char* target = "classic") {
        return catalog.writer().write([&](Connection& db) {
            db.execute(QStringLiteral("INSERT INTO reference_cards (name, found, squares_json, gain, lift, "
                                      "balance_r, balance_g, balance_b, target) "
                                      "VALUES ('Sitting', 'vision', '[]', ?, 0, 1, 1, 1, ?)"),
                       {gain, target});
            return db.lastInsertRowId();
        });
    }

    void useCard(qint64 object, qint64 card) {
        execute("UPDATE objects SET reference_card_id = ? WHERE id = ?", {card, object});
    }

    // Stores the whole recipe anew, so "{}" takes an earlier crop away.
    void setCrop(qint64 object, const char* json) {
        execute("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, '[]') "
                "ON CONFLICT(object_id) DO UPDATE SET recipe_json = excluded.recipe_json",
                {object, QString::fromUtf8(json)});
    }

    // The stored path of the object's picture of that kind, or empty.
    QString stored(qint64 id, const char* kind) {
        return text("SELECT path FROM derivatives WHERE object_id = ? AND kind = ?", {id, kind});
    }

    // Decodes the file itself, so a picture that is listed but missing or broken is noticed as
    // well.
    QSize sizeOf(const QString& relative) {
        const Picture picture = decodedPicture(library->url(relative));
        return {picture.width(), picture.height()};
    }
};

TEST_F(DisplayPicturesRefresh, CropAloneCutsTheThumbFromThePreviewAndRemovingItRemovesThePictures) {
    const qint64 id = importOne(photo("bowl.jpg", drawScene(1, 600, 400)));
    setCrop(id, R"({"crop":{"x":100,"y":50,"size":300}})");
    // An edit without pictures is enough to be listed; no refresh has to have been tried before.
    EXPECT_EQ(objectsMissingDisplayPictures(catalog), std::vector<qint64>{id});

    refreshDisplayPictures(*library, id);
    const QString thumb = stored(id, "display-thumb");
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_TRUE(stored(id, "calibrated").isEmpty());
    // The larger pictures below get thumbs 400 pixels wide, but a crop of 300 is not enlarged to
    // that.
    EXPECT_EQ(sizeOf(thumb), QSize(300, 300));
    EXPECT_TRUE(objectsMissingDisplayPictures(catalog).empty());

    setCrop(id, "{}");
    // With nothing left to show, the refresh has to clean up: both the row and the file of the old
    // thumb must go.
    refreshDisplayPictures(*library, id);
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ? AND kind IN "
                    "('calibrated', 'display-thumb')",
                    {id}),
              0);
    EXPECT_FALSE(QFileInfo::exists(library->url(thumb)));
}

TEST_F(DisplayPicturesRefresh, CardDevelopsAPreviewSizedPictureAndEachRefreshReplacesTheLast) {
    const qint64 id = importOne(photo("jar.jpg", drawScene(2, 900, 600)));
    useCard(id, addCard(2));
    const QString preview = stored(id, "preview");

    refreshDisplayPictures(*library, id);
    const QString calibrated = stored(id, "calibrated");
    const QString thumb = stored(id, "display-thumb");
    ASSERT_FALSE(calibrated.isEmpty());
    ASSERT_FALSE(thumb.isEmpty());
    EXPECT_EQ(sizeOf(calibrated), sizeOf(preview));
    // The thumb is 400 wide, and 600 × 400 / 900 = 266.7 rounds to 267.
    EXPECT_EQ(sizeOf(thumb), QSize(400, 267));
    // A gain of 2 brightens every part of the picture that is not already white.
    const auto before = meanColor(library->url(preview), 0, 0, 900, 600);
    const auto after = meanColor(library->url(calibrated), 0, 0, 900, 600);
    EXPECT_GT(after[1], before[1] + 10);

    refreshDisplayPictures(*library, id);
    // Each refresh writes under a new path and deletes the old file, so a path read before a
    // refresh is dead after it and must be fetched again.
    EXPECT_NE(stored(id, "calibrated"), calibrated);
    EXPECT_FALSE(QFileInfo::exists(library->url(calibrated)));
    EXPECT_FALSE(QFileInfo::exists(library->url(thumb)));
    EXPECT_TRUE(QFileInfo::exists(library->url(stored(id, "calibrated"))));
    // The two display pictures and two rows from the import, the preview among them. A higher
    // count would mean that replaced rows were left behind.
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE object_id = ?", {id}), 4);
}

// The mean difference of two pictures of one size, in 8-bit levels.
double meanDifference(const vips::VImage& a, const vips::VImage& b) {
    return (a.cast(VIPS_FORMAT_FLOAT) - b.cast(VIPS_FORMAT_FLOAT)).abs().avg();
}

vips::VImage decodedFile(const QString& path) {
    // Brings whatever the file holds to sRGB, so that the differences are measured on one scale.
    return vips::VImage::new_from_file(path.toUtf8().constData()).colourspace(VIPS_INTERPRETATION_sRGB);
}

// A look alone develops the original at half scale: both pictures are what libvips makes of the original
// reduced to half its size, exposed in linear light and brought to their sizes.
TEST_F(DisplayPicturesRefresh, ALookAloneGivesThePicturesOfItsDevelopmentAtHalfScale) {
    // Half of 4200 is 2100, still more than the 2000 pixels of the preview, so developing at half
    // scale loses nothing at the size shown.
    const QString original = photo("vase.jpg", drawScene(6, 4200, 2800));
    const qint64 id = importOne(original);
    Presentation look;
    look.exposure = 0.3;
    setPresentation(catalog, id, look, false);
    refreshDisplayPictures(*library, id);
    const QString calibrated = stored(id, "calibrated");
    const QString thumb = stored(id, "display-thumb");
    ASSERT_FALSE(calibrated.isEmpty());
    ASSERT_FALSE(thumb.isEmpty());

    const vips::VImage preview = decodedFile(library->url(stored(id, "preview")));
    // 2000 × 2800 / 4200 = 1333.3, rounded to 1333. The sizes used below depend on this.
    ASSERT_EQ(QSize(preview.width(), preview.height()), QSize(2000, 1333));
    // Reduced first and exposed after, in the order described above. scRGB is linear, so an
    // exposure of 0.3 is a plain factor of 2^0.3, about 1.23. The result is held in memory because
    // it is resized more than once.
    const vips::VImage developed = vips::VImage::thumbnail(original.toUtf8().constData(), 2100)
                                       .colourspace(VIPS_INTERPRETATION_scRGB)
                                       .linear(std::exp2(look.exposure), 0.0)
                                       .colourspace(VIPS_INTERPRETATION_sRGB)
                                       .copy_memory();
    const auto broughtTo = [&](int width, int height) {
        // The two scales differ slightly, since 1333 is already rounded: 2000 / 2100 = 0.95238 but
        // 1333 / 1400 = 0.95214. One common factor could miss the wanted height by a pixel.
        return developed.resize(double(width) / developed.width(),
                                vips::VImage::option()->set("vscale", double(height) / developed.height()));
    };
    // The bounds leave room for the encoding of the stored files and for differences in
    // resampling, with more for the much smaller thumb.
    EXPECT_LT(meanDifference(decodedFile(library->url(calibrated)), broughtTo(2000, 1333)), 1.0);
    EXPECT_LT(meanDifference(decodedFile(library->url(thumb)), broughtTo(400, 267)), 2.0);
    // The look shows: the preview is far from its development.
    EXPECT_GT(meanDifference(preview, broughtTo(2000, 1333)), 8);
}

TEST_F(DisplayPicturesRefresh, AnOriginalThatCannotBeDevelopedChangesNothing) {
    const QString original = photo("cup.jpg", drawScene(3, 600, 400));
    const qint64 id = importOne(original);
    setCrop(id, R"({"crop":{"x":0,"y":0,"size":200}})");
    refreshDisplayPictures(*library, id);
    const QString thumb = stored(id, "display-thumb");
    // The crop's thumb could be made again from the preview alone. The card forces the next
    // refresh to open the original, which is what the cases below spoil.
    useCard(id, addCard(1));

    struct Case {
        const char* name;
        std::function<void()> spoil;
        DisplayPicturesError::Case expected;
        const char* text;
    };
    // The cases run in this order on one object. The first moves the original away, and the second
    // creates a new file at the path left free, so it does not depend on the photograph being
    // back.
    const std::vector<Case> cases = {
        {"moved away", [&] { QFile::rename(original, original + ".away"); },
         DisplayPicturesError::Case::originalOffline, "the original is offline"},
        {"not a picture",
         [&] {
             QFile file(original);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a photograph");
         },
         DisplayPicturesError::Case::unreadable, "the original could not be developed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        try {
            refreshDisplayPictures(*library, id);
            ADD_FAILURE() << "no error";
        } catch (const DisplayPicturesError& error) {
            EXPECT_EQ(error.kind(), c.expected);
            EXPECT_STREQ(error.what(), c.text);
        }
        // The failure must come before anything is replaced: the catalogue still names the old
        // thumb, and its file is still there.
        EXPECT_EQ(stored(id, "display-thumb"), thumb);
        EXPECT_TRUE(QFileInfo::exists(library->url(thumb)));
    }
}

TEST_F(DisplayPicturesRefresh, AnOriginalThatCannotBeDevelopedStaysListedUntilItIsDeveloped) {
    const QString original = photo("bead.jpg", drawScene(5, 600, 400));
    const qint64 id = importOne(original);
    useCard(id, addCard(1.5));
    QFile saved(original);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The bytes are kept so that the very same photograph can be put back later.
    const QByteArray photograph = saved.readAll();
    saved.close();
    // Opening for writing empties the file first, and it is closed as the lambda returns, so the
    // next refresh reads the complete new content.
    const auto rewrite = [&](const QByteArray& bytes) {
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };

    rewrite("not a photograph");
    ASSERT_EQ(objectsMissingDisplayPictures(catalog), std::vector<qint64>{id});
    EXPECT_THROW(refreshDisplayPictures(*library, id), DisplayPicturesError);
    // A failed attempt must not count as done, or the object would never be taken up again once
    // its original is readable.
    EXPECT_EQ(objectsMissingDisplayPictures(catalog), std::vector<qint64>{id})
        << "still without its pictures";

    // Putting the file back changes nothing in the catalogue; the object stays listed until a
    // refresh succeeds.
    rewrite(photograph);
    ASSERT_EQ(objectsMissingDisplayPictures(catalog), std::vector<qint64>{id});
    refreshDisplayPictures(*library, id);
    EXPECT_FALSE(stored(id, "display-thumb").isEmpty());
    EXPECT_TRUE(objectsMissingDisplayPictures(catalog).empty());
}

TEST_F(DisplayPicturesRefresh, NoUidOrPreviewEndsQuietly) {
    const qint64 id = importOne(photo("lid.jpg", drawScene(4, 300, 200)));
    // A crop alone is cut from the preview, so without that row there is nothing to cut from.
    execute("DELETE FROM derivatives WHERE object_id = ? AND kind = 'preview'", {id});
    setCrop(id, R"({"crop":{"x":0,"y":0,"size":100}})");
    EXPECT_NO_THROW(refreshDisplayPictures(*library, id));
    // No object has this id; the refresh returns without an error, as it does for the missing
    // preview.
    EXPECT_NO_THROW(refreshDisplayPictures(*library, id + 100));
    EXPECT_EQ(value("SELECT count(*) FROM derivatives WHERE kind = 'display-thumb'"), 0);
}

} // namespace
