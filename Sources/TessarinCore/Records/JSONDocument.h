#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// A JSON value whose objects keep their members in the order given, written deterministically with
// two-space indentation. `omitted` drops an object member, so optional members need no branching.
class JSONDocument {
public:
    enum class Kind { string, number, boolean, array, object, null, omitted };
    struct Member;

    // `omitted` for no text; an empty text is still a string.
    static JSONDocument string(const std::optional<QString>& text);
    static JSONDocument number(const std::optional<double>& value);
    static JSONDocument boolean(bool value);
    static JSONDocument array(std::vector<JSONDocument> elements);
    static JSONDocument object(std::vector<Member> members);
    static JSONDocument null();
    static JSONDocument omitted();

    Kind kind() const { return kind_; }

    // The text at level 0; the empty text for `omitted`.
    QString stringify() const;
    QString write(int level) const;
    // A JSON string literal with the short escapes \b \t \n \f \r.
    static QString quote(const QString& text);
    // Which control characters get a short escape: all five JSON has, or only tab, line feed and
    // carriage return (the others written as \u00XX).
    enum class ShortEscapes { all, whitespace };
    static QString quoted(const QString& text, ShortEscapes shortEscapes);

private:
    Kind kind_ = Kind::null;
    QString text_;
    double number_ = 0;
    bool boolean_ = false;
    std::vector<JSONDocument> elements_;
    std::vector<Member> members_;
};

struct JSONDocument::Member {
    QString key;
    JSONDocument value;
};

} // namespace tessarin
