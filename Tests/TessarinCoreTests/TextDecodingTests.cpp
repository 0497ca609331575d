#include "IconvFixture.h"
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include <gtest/gtest.h>

using namespace tessarin;
using test::encodedWithIconv;

namespace {

const QString unreadable = QStringLiteral(
    "The file is not text in an encoding the app can read (UTF-8, UTF-16, Windows-1252 or MacRoman).");

QString decodeError(const QByteArray& bytes) {
    try {
        MetadataImport::decode(bytes);
    } catch (const MetadataImportError& error) {
        return error.message();
    }
    return QStringLiteral("(decoded)");
}

} // namespace

TEST(TextDecoding, SingleByteEncodingsAreToldApartByByteCounts) {
    const std::vector<QString> texts{
        QString::fromUtf8("café"),
        QString::fromUtf8("Fyndplats;Material\nÅhus, Östra Vram;järn och brons – daterad\n"),
        QString::fromUtf8("Nr\tBeskrivning\r\n1\tSkärva med ränder, «okänd» ålder\r\n"),
        QString::fromUtf8("Objet;Matière\nFibule;Bronze doré, émail\n"),
        QString::fromUtf8("Name,Note\nKrug,\"größer als 20 cm; Henkel abgebrochen\"\n"),
    };
    for (const QString& text : texts) {
        for (const auto& [iconvName, expected] : std::vector<std::pair<QString, QString>>{
                 {"WINDOWS-1252", "Windows-1252"}, {"MACINTOSH", "MacRoman"}}) {
            const QByteArray bytes = encodedWithIconv(text, iconvName);
            ASSERT_FALSE(bytes.isEmpty()) << iconvName.toStdString();
            const MetadataImport::Decoded decoded = MetadataImport::decode(bytes);
            EXPECT_EQ(decoded.encoding, expected) << text.toStdString();
            EXPECT_EQ(decoded.text, text) << expected.toStdString();
        }
    }
}

TEST(TextDecoding, CandidateOrderAndPlainTextTest) {
    // A tie in byte counts tries Windows-1252 first; 0x81 is unassigned there, so MacRoman reads it.
    const MetadataImport::Decoded tie = MetadataImport::decode("\x81\xE9");
    EXPECT_EQ(tie.encoding, "MacRoman");
    EXPECT_EQ(tie.text, QString::fromUtf8("ÅÈ"));
    // More high bytes: Windows-1252.
    EXPECT_EQ(MetadataImport::decode("\x80\xE9\xE9").encoding, "Windows-1252");
    // A control character fails both candidates.
    EXPECT_EQ(decodeError("\x01\xE9"), unreadable);
    EXPECT_EQ(decodeError(QByteArray("\xE9\x7F", 2)), unreadable);
    // Tab, line feed and carriage return are plain.
    EXPECT_EQ(MetadataImport::decode("a\tb\r\n\xE9").encoding, "Windows-1252");
}

TEST(TextDecoding, Utf8AndItsZeroByte) {
    const MetadataImport::Decoded plain = MetadataImport::decode(QString::fromUtf8("Åhus;ränder").toUtf8());
    EXPECT_EQ(plain.encoding, "UTF-8");
    EXPECT_EQ(plain.text, QString::fromUtf8("Åhus;ränder"));
    EXPECT_EQ(MetadataImport::decode("").encoding, "UTF-8");
    EXPECT_EQ(MetadataImport::decode("\xEF\xBB\xBFname").encoding, "UTF-8");
    // Valid UTF-8 that holds a zero byte is not taken for text in another encoding either.
    EXPECT_EQ(decodeError(QByteArray("name\0value", 10)), unreadable);
    EXPECT_EQ(decodeError(QByteArray("\xC3\xA9\0", 3)), unreadable);
}

TEST(TextDecoding, Utf16ByItsByteOrderMark) {
    const QString text = QString::fromUtf8("Fynd;Plats\nSkärva 𐌰;Åhus\n");
    for (const auto& [iconvName, mark] : std::vector<std::pair<QString, QByteArray>>{
             {"UTF-16LE", QByteArray("\xFF\xFE")}, {"UTF-16BE", QByteArray("\xFE\xFF")}}) {
        const QByteArray body = encodedWithIconv(text, iconvName);
        ASSERT_FALSE(body.isEmpty());
        const MetadataImport::Decoded decoded = MetadataImport::decode(mark + body);
        EXPECT_EQ(decoded.encoding, "UTF-16");
        EXPECT_EQ(decoded.text, text) << iconvName.toStdString();
        // An odd byte count, or a lone surrogate, is not UTF-16.
        EXPECT_EQ(decodeError(mark + body + "x"), unreadable);
    }
    EXPECT_EQ(decodeError(QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6)), unreadable);
    // With a byte-order mark a zero byte is part of UTF-16 text, not a refusal.
    EXPECT_EQ(MetadataImport::decode(QByteArray("\xFF\xFE\x41\x00", 4)).text, "A");
}
