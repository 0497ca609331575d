/*
 * Decodes bytes strictly, using Qt for the Unicode forms and iconv for the two single-byte
 * encodings, and reports bad input as nullopt. jsonAsUtf8 sits on top: it chooses a decoder by the
 * leading bytes and encodes the result again as UTF-8.
 */
#include "TessarinCore/Text/TextDecoding.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace tessarin {

namespace {

std::optional<QString> withQt(QStringConverter::Encoding encoding, const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call. ConvertInitialBom keeps a leading byte-order mark as a character, so
    // callers that don't want it must strip it first.
    QStringDecoder decoder(encoding,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Qt passes lone surrogates through; a file holding them is not valid UTF-16.
bool surrogatesPaired(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A proper pair is stepped over whole, so any surrogate met afterwards stands alone,
        // including a high one at the very end.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

std::optional<QString> withIconv(const char* encoding, const QByteArray& bytes) {
    const iconv_t converter = iconv_open("UTF-8", encoding);
    if (converter == iconv_t(-1))
        return std::nullopt;
    // A single-byte encoding never needs more than four UTF-8 bytes a character.
    QByteArray out(bytes.size() * 4, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPointer = out.data();
    size_t outLeft = size_t(out.size());
    const size_t result = iconv(converter, &in, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    // A conversion that stopped early counts as failure, since the buffer then holds just the text
    // before the bad byte.
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    // outLeft counts the unused bytes: one byte for é reserves four, UTF-8 takes two, and the two
    // left over are cut off.
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix) {
    if (bytes.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char byte : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != byte)
            return false;
    return true;
}

// An index past the end counts as not zero, so empty input and a single character such as "1" end
// up with the UTF-8 decoder.
bool isZero(const QByteArray& bytes, qsizetype index) {
    return bytes.size() > index && bytes[index] == '\0';
}

} // namespace

std::optional<QString> TextDecoding::utf8(const QByteArray& bytes) {
    return withQt(QStringConverter::Utf8, bytes);
}

std::optional<QString> TextDecoding::utf16(const QByteArray& bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::optional<QString> text =
        withQt(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE, bytes);
    if (text && !surrogatesPaired(*text))
        return std::nullopt;
    return text;
}

std::optional<QString> TextDecoding::utf32(const QByteArray& bytes, bool bigEndian) {
    if (bytes.size() % 4 != 0)
        return std::nullopt;
    return withQt(bigEndian ? QStringConverter::Utf32BE : QStringConverter::Utf32LE, bytes);
}

std::optional<QString> TextDecoding::windows1252(const QByteArray& bytes) {
    return withIconv("WINDOWS-1252", bytes);
}

std::optional<QString> TextDecoding::macRoman(const QByteArray& bytes) {
    return withIconv("MACINTOSH", bytes);
}

std::optional<QByteArray> TextDecoding::jsonAsUtf8(const QByteArray& bytes) {
    std::optional<QString> text;
    // The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so it has to be
    // tested first. Without a mark the same holds for the zero bytes: "{" followed by another
    // ASCII character is 00 7B 00 in big-endian UTF-16, but 00 00 00 7B in big-endian UTF-32.
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        text = utf8(bytes.mid(3));
    else if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        text = utf32(bytes.mid(4), true);
    else if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        text = utf32(bytes.mid(4), false);
    else if (startsWith(bytes, {0xFE, 0xFF}))
        text = utf16(bytes.mid(2), true);
    else if (startsWith(bytes, {0xFF, 0xFE}))
        text = utf16(bytes.mid(2), false);
    // JSON text begins with an ASCII character, so the zero bytes around it tell the form.
    else if (isZero(bytes, 0) && isZero(bytes, 1) && isZero(bytes, 2))
        text = utf32(bytes, true);
    else if (!isZero(bytes, 0) && isZero(bytes, 1) && isZero(bytes, 2) && isZero(bytes, 3))
        text = utf32(bytes, false);
    else if (isZero(bytes, 0))
        text = utf16(bytes, true);
    else if (isZero(bytes, 1))
        text = utf16(bytes, false);
    else
        text = utf8(bytes);
    if (!text)
        return std::nullopt;
    return text->toUtf8();
}

} // namespace tessarin
