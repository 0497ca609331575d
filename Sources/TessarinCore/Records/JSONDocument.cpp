/*
 * Holds a JSON value as a tree and writes it as indented text. The static functions build nodes
 * whose kind selects the one field that counts, and writing walks the tree recursively, passing
 * the depth down for the indentation. Absent optional inputs become omitted nodes, which the
 * enclosing object skips when it is written.
 */
#include "TessarinCore/Records/JSONDocument.h"

#include "TessarinCore/Text/Format.h"

#include <QStringList>

#include <cmath>

namespace tessarin {

JSONDocument JSONDocument::string(const std::optional<QString>& text) {
    if (!text)
        return omitted();
    JSONDocument value;
    value.kind_ = Kind::string;
    value.text_ = *text;
    return value;
}

JSONDocument JSONDocument::number(const std::optional<double>& number) {
    if (!number)
        return omitted();
    JSONDocument value;
    value.kind_ = Kind::number;
    value.number_ = *number;
    return value;
}

JSONDocument JSONDocument::boolean(bool flag) {
    JSONDocument value;
    value.kind_ = Kind::boolean;
    value.boolean_ = flag;
    return value;
}

JSONDocument JSONDocument::array(std::vector<JSONDocument> elements) {
    JSONDocument value;
    value.kind_ = Kind::array;
    value.elements_ = std::move(elements);
    return value;
}

JSONDocument JSONDocument::object(std::vector<Member> members) {
    JSONDocument value;
    value.kind_ = Kind::object;
    value.members_ = std::move(members);
    return value;
}

// A default-constructed value already has the null kind.
JSONDocument JSONDocument::null() {
    return JSONDocument();
}

JSONDocument JSONDocument::omitted() {
    JSONDocument value;
    value.kind_ = Kind::omitted;
    return value;
}

QString JSONDocument::stringify() const {
    return kind_ == Kind::omitted ? QString() : write(0);
}

// The result starts without indentation, because the caller has already placed it after a key or
// its own indent. Lines inside are indented one step deeper than level, and the closing bracket
// returns to level.
QString JSONDocument::write(int level) const {
    const QString inner(2 * (level + 1), u' ');
    switch (kind_) {
    case Kind::string:
        return quote(text_);
    case Kind::number:
        // JSON has no notation for NaN or infinity, so they are written as null.
        return std::isfinite(number_) ? Format::trim(number_) : QStringLiteral("null");
    case Kind::boolean:
        return boolean_ ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::array: {
        if (elements_.empty())
            return QStringLiteral("[]");
        QStringList parts;
        // An omitted element keeps its place and comes out as null, so later positions do not
        // shift: 1, omitted, 3 is written as 1, null, 3.
        for (const JSONDocument& element : elements_)
            parts << inner + element.write(level + 1);
        return "[\n" + parts.join(",\n") + "\n" + QString(2 * level, u' ') + "]";
    }
    case Kind::object: {
        QStringList parts;
        // Members are filtered before joining, so no stray comma is left behind; an object whose
        // members are all omitted becomes {}. Repeated keys are not merged.
        for (const Member& member : members_)
            if (member.value.kind_ != Kind::omitted)
                parts << inner + quote(member.key) + ": " + member.value.write(level + 1);
        if (parts.isEmpty())
            return QStringLiteral("{}");
        return "{\n" + parts.join(",\n") + "\n" + QString(2 * level, u' ') + "}";
    }
    case Kind::null:
    case Kind::omitted:
        break;
    }
    return QStringLiteral("null");
}

QString JSONDocument::quote(const QString& text) {
    return quoted(text, ShortEscapes::all);
}

// Quotes, backslashes and characters below 0x20 are escaped; everything else, including non-ASCII
// text, passes through unchanged.
QString JSONDocument::quoted(const QString& text, ShortEscapes shortEscapes) {
    const bool allShort = shortEscapes == ShortEscapes::all;
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        default:
            if (allShort && c.unicode() == 0x08)
                out += QLatin1String("\\b");
            else if (allShort && c.unicode() == 0x0C)
                out += QLatin1String("\\f");
            else if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

} // namespace tessarin
