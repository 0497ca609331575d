// Progressive JPEGs of a few hundred bytes whose headers claim 30000 × 30000 pixels, their decoders
// holding gigabytes for coefficients, imported several at once: together they never hold more than
// the budget every decode in flight shares, and each fails with its own reason.
#include "PhotoLibraryFixture.h"
#include "Pictures/HeaderOnlyPictures.h"
#include "TessarinCore/Picture/DecodeLimits.h"

#include <QFile>

using namespace tessarin;

namespace {

class DecodeBudgetImport : public test::PhotoLibrary {
protected:
    DecodeBudgetImport() {
        DecodeLimits::setMemoryBudget(budget);
        DecodeLimits::takePeakInFlight();
    }
    ~DecodeBudgetImport() override { DecodeLimits::setMemoryBudget(0); }

    // Room for one gray picture's coefficients (1.8 GB) at a time, never for a colour one's (5.4 GB).
    static constexpr qint64 budget = qint64(3) << 30;
};

} // namespace

TEST_F(DecodeBudgetImport, PicturesDecodedAtOnceShareOneBudgetAndEachGetsItsVerdict) {
    struct Case {
        const char* name;
        bool gray;
        const char* reason;
    };
    const char* cutShort = "The picture's file is cut short or damaged: its pixels cannot be read.";
    const std::vector<Case> cases = {
        {"gray-1.jpg", true, cutShort},
        {"gray-2.jpg", true, cutShort},
        {"colour.jpg", false, "The picture is 30000 × 30000 pixels, more than this computer can open."},
        {"gray-3.jpg", true, cutShort},
        {"gray-4.jpg", true, cutShort},
    };
    QStringList files;
    std::vector<ImportFailure> expected;
    for (const Case& c : cases) {
        files << photos + "/" + c.name;
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Its end marker there, so that its decoder starts and reserves its coefficients.
        file.write(test::headerOnlyJpeg(30000, 30000, true, c.gray) + QByteArray::fromHex("ffd9"));
        file.close();
        expected.push_back({files.back(), QString::fromUtf8(c.reason)});
    }
    const ImportResult result = importFiles(*library, files, std::nullopt, {}, {}, 4);
    const qint64 peak = DecodeLimits::takePeakInFlight();
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, budget);
    EXPECT_EQ(result.failures, expected);
    EXPECT_EQ(result.progress.imported, 0);
    EXPECT_EQ(value("SELECT count(*) FROM objects"), 0);
}
