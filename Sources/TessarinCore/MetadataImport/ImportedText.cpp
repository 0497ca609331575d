/*
 * Filters imported text one UTF-16 unit at a time: value is for field contents and keeps line
 * structure, while name is stricter and also trims.
 */
#include "TessarinCore/MetadataImport/ImportedText.h"

#include "TessarinCore/Text/TextTrim.h"

namespace tessarin::ImportedText {

namespace {

bool isKeptControl(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r';
}

bool isHiddenMark(char16_t unit) {
    return (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069) || unit == 0x200B ||
           unit == 0x2060 || unit == 0xFEFF;
}

// A surrogate that is not half of a pair stands for no character at all.
bool isLoneSurrogate(const QString& text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

} // namespace

QString value(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    // Neighbours are looked up in the source text, not in what was kept. Two surrogate halves with
    // a zero-width space between them therefore both go, although removing the space would have
    // made them a pair.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if ((c.category() != QChar::Other_Control || isKeptControl(c)) && !isHiddenMark(c.unicode()) &&
            !isLoneSurrogate(text, i))
            kept.append(c);
    }
    return kept;
}

QString name(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            kept.append(c);
    // Trimming comes last, since dropping a hidden character can bring a blank to the edge: U+200B
    // followed by " title" ends as "title".
    return TextTrim::trimBlanks(kept);
}

} // namespace tessarin::ImportedText
