// Every decode is bounded before it starts: pictures whose headers claim more pixels than a decode
// may take, and files cut short, give no picture and reserve nothing for pixels they do not hold.
#include "AddressSpaceLimit.h"
#include "Pictures/HeaderOnlyPictures.h"
#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Picture/DecodeLimits.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/JpegLuma.h"
#include "TessarinCore/Picture/LinearImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>

using namespace tessarin;

namespace {

// Far below the gigabytes a decode of any of these pictures would reserve.
constexpr qint64 headroom = qint64(3) << 30;

// The file is closed when this returns, which flushes the bytes, so a reader opening the path
// afterwards sees the full content.
QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Turns the exception into a value that can be compared: the kind of refusal, or nothing when the
// decode is admitted. A maxPixel of 0 asks for the full size. Other exceptions pass through and
// fail the test.
std::optional<PictureRefused::Case> refusalOf(const ImageSource& source, int maxPixel) {
    try {
        source.checkDecodable(maxPixel);
        return std::nullopt;
    } catch (const PictureRefused& refused) {
        return refused.kind();
    }
}

} // namespace

TEST(DecodeLimits, TheLimitsAdmitLargeScansAndRefuseWhatNoMachineHolds) {
    struct Case {
        const char* what;
        qint64 width, height, heldBytes;
        bool fullSize;
        bool admitted;
    };
    // The budget is queried, not written as a number, so the rows at the budget and one byte
    // beyond it sit on the boundary whatever its size.
    const qint64 budget = DecodeLimits::memoryBudget();
    const std::vector<Case> cases = {
        {"a stitched scan of 500 megapixels at full size", 25000, 20000, 0, true, true},
        {"a gigapixel at full size", 40000, 25000, 0, true, true},
        {"60000 × 60000 at full size", 60000, 60000, 0, true, false},
        {"60000 × 60000 shrunk as it loads", 60000, 60000, 0, false, true},
        {"a decode holding its whole budget", 100, 100, budget, false, true},
        {"a decode holding a byte beyond its budget", 100, 100, budget + 1, false, false},
        {"no pixels", 0, 100, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.admitted) {
            // Full size is admitted at 1000 megapixels and refused at 3600. The same 3600
            // megapixels pass when the picture shrinks as it loads, because then the bytes held
            // count and not the pixels claimed.
            EXPECT_NO_THROW(DecodeLimits::check(c.width, c.height, c.heldBytes, c.fullSize));
        } else {
            EXPECT_THROW(DecodeLimits::check(c.width, c.height, c.heldBytes, c.fullSize), PictureRefused);
        }
    }
    EXPECT_GE(budget, qint64(256) << 20);
    EXPECT_STREQ(PictureRefused::tooLarge(60000, 60000).what(),
                 "The picture is 60000 × 60000 pixels, more than this computer can open.");
}

TEST(DecodeLimits, AHeaderClaimingSixtyThousandPixelsSquareIsNeverDecoded) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        // A JPEG shrinks as it loads: its preview is refused only because its file ends early.
        std::optional<PictureRefused::Case> previewRefusal;
    };
    const std::vector<Case> cases = {
        {"baseline.jpg", test::headerOnlyJpeg(60000, 60000, false), PictureRefused::Case::cutShort},
        {"progressive.jpg", test::headerOnlyJpeg(60000, 60000, true), PictureRefused::Case::tooLarge},
        {"plain.png", test::headerOnlyPng(60000, 60000), PictureRefused::Case::tooLarge},
        {"strip.tif", test::headerOnlyTiff(60000, 60000), PictureRefused::Case::tooLarge},
    };
    if (!test::AddressSpaceLimit::applies())
        std::cout << "The address space is not limited under a sanitizer; the decodes are still checked.\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files hold under 1000 bytes yet claim 3.6 billion pixels, over 10 GB at three bytes
        // each. Anything reserved on the strength of the header would exceed the headroom.
        ASSERT_LT(c.bytes.size(), 1000);
        const QString path = written(dir, c.name, c.bytes);
        // The limit has to be in place before the source is opened, so that reading the header
        // runs under it as well as the decodes.
        const test::AddressSpaceLimit limit(headroom);
        const ImageSource source(path);
        // The header alone makes a source valid and gives its size; the refusal comes when a
        // decode is asked for.
        ASSERT_TRUE(source.isValid());
        EXPECT_EQ(source.properties().pixelWidth, 60000);
        EXPECT_EQ(refusalOf(source, 0), PictureRefused::Case::tooLarge);
        EXPECT_EQ(refusalOf(source, 2000), c.previewRefusal);
        // These calls report a refusal as an empty result, while checkDecodable throws and tells
        // the reason.
        EXPECT_TRUE(source.decode().isNull());
        EXPECT_TRUE(source.thumbnail(0).isNull());
        EXPECT_TRUE(source.thumbnail(2000).isNull());
        EXPECT_TRUE(LinearImage::ofFile(path).isEmpty());
        EXPECT_TRUE(LinearImage::srgbOfFile(path).isNull());
        EXPECT_TRUE(LinearImage::lookedOfFile(path, [](LinearImage&) {}).isNull());
        EXPECT_FALSE(jpegLuma(path));
    }
}

TEST(DecodeLimits, AFileCutShortGivesNoPictureRatherThanThePartBeforeTheCut) {
    QTemporaryDir dir;
    for (const char* format : {"jpg", "png"}) {
        SCOPED_TRACE(format);
        const QString wholePath = dir.filePath(QString("whole.") + format);
        test::save(test::drawScene(3), wholePath);
        QFile file(wholePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        // Three fifths of the file keeps the header, so the source is still valid and its size
        // known, but the pixel data ends early.
        const QString path = written(dir, QString("cut.") + format, whole.left(whole.size() * 3 / 5));
        const ImageSource source(path);
        ASSERT_TRUE(source.isValid());
        // Either no refusal or one for being cut short passes here, as the header check need not
        // notice the missing end.
        EXPECT_NE(refusalOf(source, 2000), PictureRefused::Case::tooLarge)
            << "its size is no reason to refuse it";
        EXPECT_TRUE(source.decode().isNull());
        EXPECT_TRUE(source.thumbnail(2000).isNull());
        EXPECT_TRUE(LinearImage::ofFile(path).isEmpty());
        EXPECT_FALSE(jpegLuma(path));
        // Shows that the empty results above come from the cut and not from the format or the
        // fixture.
        EXPECT_FALSE(ImageSource(wholePath).decode().isNull()) << "the whole file still decodes";
    }
}

namespace {

// The budget every decode in flight shares, set for one test.
class BudgetSet {
public:
    explicit BudgetSet(qint64 bytes) {
        DecodeLimits::setMemoryBudget(bytes);
        // Discards the peak left by earlier tests, so the next reading covers this test alone.
        DecodeLimits::takePeakInFlight();
    }
    // Runs also when an assertion returns early or an exception leaves the test, so the small
    // budget cannot carry over into later tests.
    ~BudgetSet() { DecodeLimits::setMemoryBudget(0); }
    // A copy would reset the budget in its own destructor while the first object was still relying
    // on it.
    BudgetSet(const BudgetSet&) = delete;
    BudgetSet& operator=(const BudgetSet&) = delete;
};

} // namespace

TEST(DecodeLimits, AThreadHoldingAReservationIsRefusedRatherThanWaitingOnItself) {
    const BudgetSet budget(100);
    // Declared after the budget, so it is destroyed first and gives its bytes back before the
    // budget is reset.
    const DecodeLimits::Reservation first(60);
    try {
        // 60 + 60 exceeds 100, and the bytes it would wait for are held by this same thread, so
        // waiting would never end.
        const DecodeLimits::Reservation second(60);
        ADD_FAILURE() << "the second reservation was granted beyond the budget";
    } catch (const PictureRefused& refused) {
        EXPECT_EQ(refused.kind(), PictureRefused::Case::noMemory);
        EXPECT_STREQ(refused.what(), "The picture needs more memory than is free on this computer now.");
    }
    { const DecodeLimits::Reservation fitting(40); }
    // The peak is 60 + 40 = 100: the refused reservation leaves no trace in it, and the one that
    // fitted still counts after its release.
    EXPECT_EQ(DecodeLimits::takePeakInFlight(), 100);
}

TEST(DecodeLimits, ADecodeWhoseMemoryCannotBeHadSaysSoRatherThanDamaged) {
    // Without the limit the allocation could succeed, and there would be no refusal to observe.
    if (!test::AddressSpaceLimit::applies())
        GTEST_SKIP() << "The address space is not limited under a sanitizer.";
    QTemporaryDir dir;
    // Its coefficients take 1.8 GB, within the budget but beyond the address space left; its end
    // marker is there.
    const QString path = written(
        dir, "progressive.jpg", test::headerOnlyJpeg(30000, 30000, true, true) + QByteArray::fromHex("ffd9"));
    // The budget of 3 GiB must exceed the 1.8 GB and the limit of 512 MiB must stay below it, so
    // that the allocation itself fails and not the check ahead of it.
    const BudgetSet budget(qint64(3) << 30);
    const ImageSource source(path);
    ASSERT_TRUE(source.isValid());
    const test::AddressSpaceLimit limit(qint64(512) << 20);
    try {
        // Unlike thumbnail, which gives an empty picture, this call throws, so the reason can be
        // examined.
        source.readThumbnail(2000);
        ADD_FAILURE() << "the picture was decoded";
    } catch (const PictureRefused& refused) {
        EXPECT_EQ(refused.kind(), PictureRefused::Case::noMemory) << refused.what();
    }
}
