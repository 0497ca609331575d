/*
 * Turns the bytes of a metadata file into records. read picks the csv, jsonLd or dublinCore
 * reader, by extension for JSON and XML names and otherwise by the first significant character of
 * the decoded text. The csv reader gets that decoded text, while the other two get the raw bytes.
 * Each result passes through plain before it is returned, so the cleaning of names and values is
 * the same for the three readers.
 */
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include "TessarinCore/MetadataImport/ImportedText.h"
#include "TessarinCore/Text/TextDecoding.h"

namespace tessarin {

namespace {

// Looks for the dot in the last path component alone: "a.b/file" has no extension, and
// "dir/x.old.XML" gives "xml".
QString extensionOf(const QString& filename) {
    const QString lastComponent = filename.mid(filename.lastIndexOf(u'/') + 1);
    const qsizetype dot = lastComponent.lastIndexOf(u'.');
    return dot < 0 ? QString() : lastComponent.mid(dot + 1).toLower();
}

// No control character but tab, line feed and carriage return; C1 controls are let through, as
// MacRoman and Windows-1252 never decode to them.
bool isPlain(const QString& text) {
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if ((unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') || unit == 0x7F)
            return false;
    }
    return true;
}

// Names and values as ImportedText keeps them; a field whose name has nothing visible left is
// dropped, whichever reader found it.
MetadataImport::Result plain(MetadataImport::Result result) {
    // Records are never removed here, so one whose fields are all dropped stays in the list with
    // no fields.
    for (ImportedRecord& record : result.records) {
        std::vector<ImportedRecord::Field> kept;
        for (ImportedRecord::Field& field : record.fields) {
            field.name = ImportedText::name(field.name);
            if (!field.name.isEmpty())
                kept.push_back({std::move(field.name), ImportedText::value(field.value)});
        }
        record.fields = std::move(kept);
    }
    return result;
}

// Text with nothing significant gives a null character, which matches no bracket in read and so
// leads to the csv reader.
QChar firstSignificant(const QString& text) {
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0xFEFF))
            return c;
    return {};
}

} // namespace

MetadataImport::Decoded MetadataImport::decode(const QByteArray& bytes) {
    const MetadataImportError unreadable(QStringLiteral(
        "The file is not text in an encoding the app can read (UTF-8, UTF-16, Windows-1252 or MacRoman)."));
    const bool littleEndianMark = bytes.startsWith("\xFF\xFE");
    // A byte-order mark settles the encoding: if the rest is not valid UTF-16, the file is refused
    // and no other encoding is tried.
    if (littleEndianMark || bytes.startsWith("\xFE\xFF")) {
        const std::optional<QString> text = TextDecoding::utf16(bytes.mid(2), !littleEndianMark);
        if (!text)
            throw unreadable;
        return {*text, QStringLiteral("UTF-16")};
    }
    // Tried before the single-byte encodings, because they would accept UTF-8 bytes and give wrong
    // letters: "é" is C3 A9, which Windows-1252 reads as "Ã©".
    if (const std::optional<QString> text = TextDecoding::utf8(bytes)) {
        // U+0000 is valid UTF-8, so ASCII-range UTF-16 without a mark would otherwise pass as text
        // full of null characters.
        if (text->contains(QChar(0)))
            throw unreadable;
        return {*text, QStringLiteral("UTF-8")};
    }
    // "café" ends in 0x8E in MacRoman, giving low 1 and high 0, so MacRoman goes first. In
    // Windows-1252 it ends in 0xE9, giving low 0 and high 1, so Windows-1252 goes first, as it
    // does on a tie.
    qsizetype low = 0;
    qsizetype high = 0;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        low += value >= 0x80 && value <= 0x9F;
        high += value >= 0xC0;
    }
    // Windows-1252 text rarely uses 0x80-0x9F (mostly punctuation there) and often the accented
    // letters at 0xC0 and above; in MacRoman the accented letters sit at 0x80-0x9F.
    const bool macRomanFirst = high < low;
    struct Candidate {
        std::optional<QString> (*decode)(const QByteArray&);
        const char* name;
    };
    const Candidate windows{TextDecoding::windows1252, "Windows-1252"};
    const Candidate mac{TextDecoding::macRoman, "MacRoman"};
    // The counts set just the order: the second candidate is still used when the first fails to
    // decode or is not plain.
    for (const Candidate& candidate : {macRomanFirst ? mac : windows, macRomanFirst ? windows : mac}) {
        const std::optional<QString> text = candidate.decode(bytes);
        if (text && isPlain(*text))
            return {*text, QString::fromLatin1(candidate.name)};
    }
    throw unreadable;
}

MetadataImport::Result MetadataImport::read(const QByteArray& bytes, const QString& filename) {
    const QString declared = QStringLiteral("as the file declares");
    const QString extension = extensionOf(filename);
    // These extensions are taken at their word: the content is not examined and decode is not run.
    if (extension == QLatin1String("jsonld") || extension == QLatin1String("json"))
        return plain({MetadataImportFormat::jsonLd, jsonLd(bytes), declared});
    if (extension == QLatin1String("xml"))
        return plain({MetadataImportFormat::dublinCore, dublinCore(bytes), declared});

    // Every other extension, "csv" included, is judged by content: a "sheet.csv" that begins with
    // "{" is read as JSON-LD.
    const Decoded decoded = decode(bytes);
    const QChar first = firstSignificant(decoded.text);
    if (first == u'{' || first == u'[')
        return plain({MetadataImportFormat::jsonLd, jsonLd(bytes), decoded.encoding});
    if (first == u'<')
        return plain({MetadataImportFormat::dublinCore, dublinCore(bytes), decoded.encoding});
    return plain({MetadataImportFormat::csv, csv(decoded.text), decoded.encoding});
}

} // namespace tessarin
