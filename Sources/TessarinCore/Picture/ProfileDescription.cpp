/*
 * Finds the description tag in an ICC profile's tag table and decodes its text. of() walks the
 * table's 12-byte entries and picks a decoder by the type in the tag's own first four bytes, which
 * is separate from the signature in the table. Table numbers are read through word(), so a table
 * that is cut short gives no description.
 */
#include "TessarinCore/Picture/ProfileDescription.h"

#include <QByteArray>
#include <QtEndian>

namespace tessarin::ProfileDescription {

namespace {

constexpr int headerSize = 128;

// A big-endian 32-bit number at `at`; none when it does not lie inside the bytes.
std::optional<quint32> word(const QByteArray& bytes, qsizetype at) {
    if (at < 0 || at + 4 > bytes.size())
        return std::nullopt;
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The count at byte 8 covers the text from byte 12 on, including its closing nul: "sRGB" has count
// 5 and needs a tag of at least 17 bytes.
std::optional<QString> textDescription(const QByteArray& tag) {
    const std::optional<quint32> count = word(tag, 8);
    if (!count || *count == 0 || 12 + qsizetype(*count) > tag.size())
        return std::nullopt;
    QByteArray text = tag.mid(12, qsizetype(*count));
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return QString::fromLatin1(text);
}

// Reads just the first record, which starts at byte 16, whatever its language. Its length is in
// bytes and its offset counts from the start of the tag, not of the profile.
std::optional<QString> multiLanguage(const QByteArray& tag) {
    const std::optional<quint32> records = word(tag, 8);
    const std::optional<quint32> length = word(tag, 16 + 4);
    const std::optional<quint32> offset = word(tag, 16 + 8);
    if (!records || *records == 0 || !length || !offset ||
        qsizetype(*offset) + qsizetype(*length) > tag.size())
        return std::nullopt;
    QString text;
    // Each step takes one UTF-16 unit, so a length of 8 gives four; an odd last byte is ignored.
    for (qsizetype at = *offset; at + 1 < qsizetype(*offset + *length); at += 2)
        text += QChar(qFromBigEndian<quint16>(tag.constData() + at));
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

} // namespace

std::optional<QString> of(const QByteArray& iccProfile) {
    const std::optional<quint32> tags = word(iccProfile, headerSize);
    if (!tags)
        return std::nullopt;
    for (quint32 i = 0; i < *tags; ++i) {
        // The first entry lies at byte 132, after the header and the count. An overstated count
        // ends the loop at the first entry outside the bytes.
        const qsizetype entry = headerSize + 4 + qsizetype(i) * 12;
        const std::optional<quint32> signature = word(iccProfile, entry);
        const std::optional<quint32> offset = word(iccProfile, entry + 4);
        const std::optional<quint32> size = word(iccProfile, entry + 8);
        if (!signature || !offset || !size)
            return std::nullopt;
        if (*signature != 0x64657363u) // "desc"
            continue;
        if (qsizetype(*offset) + qsizetype(*size) > iccProfile.size())
            return std::nullopt;
        const QByteArray tag = iccProfile.mid(qsizetype(*offset), qsizetype(*size));
        std::optional<QString> text;
        if (tag.startsWith("desc"))
            text = textDescription(tag);
        else if (tag.startsWith("mluc"))
            text = multiLanguage(tag);
        if (text && !text->isEmpty())
            return text;
        // The first matching entry decides: when its text is empty or unreadable, later entries
        // are not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tessarin::ProfileDescription
