/*
 * Turns a CanvasLayout into compact JSON text and back. Writing builds one object per item,
 * annotation and background, leaves out absent optional members, and throws CanvasLayoutError on a
 * number that is not finite. Reading is all or nothing: the helpers throw Unreadable at the first
 * bad member and fromJson turns that into no result, so a caller never gets half a layout. The key
 * names appear once on each side and must stay the same in both. Keys the reader does not know are
 * ignored, and so are gone once the layout is written again.
 */
#include "TessarinCatalog/Canvas/CanvasLayout.h"

#include "TessarinCatalog/Canvas/CanvasLayoutError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tessarin {

namespace {

// Qt would write a non-finite double as null; the stored text must never hold one.
QJsonValue finite(double value) {
    // Catches NaN and both infinities. A null in a required place such as "x" would make fromJson
    // refuse the whole layout later.
    if (!std::isfinite(value))
        throw CanvasLayoutError::notFinite();
    return value;
}

// An absent value writes no key at all, so it stays distinct from a zero or false one: `r` of 0
// gives "r":0, no `r` gives nothing. Doubles are sent through the finite check; the other types
// cannot hold such a value.
template <typename T>
void insertIfPresent(QJsonObject& object, const char* key, const std::optional<T>& value) {
    if (!value)
        return;
    if constexpr (std::is_same_v<T, double>)
        object.insert(QLatin1String(key), finite(*value));
    else
        object.insert(QLatin1String(key), *value);
}

// With all three flags absent this gives {}, which reads back as a Show that is present but empty.
QJsonObject showObject(const CanvasItem::Show& show) {
    QJsonObject object;
    insertIfPresent(object, "filename", show.filename);
    insertIfPresent(object, "title", show.title);
    insertIfPresent(object, "note", show.note);
    return object;
}

QJsonObject itemObject(const CanvasItem& item) {
    QJsonObject object{{"objectId", item.objectId}, {"x", finite(item.x)}, {"y", finite(item.y)}};
    insertIfPresent(object, "r", item.r);
    insertIfPresent(object, "title", item.title);
    insertIfPresent(object, "note", item.note);
    if (item.show)
        object.insert("show", showObject(*item.show));
    insertIfPresent(object, "added", item.added);
    return object;
}

// The text is written even when empty, because readAnnotation requires it.
QJsonObject annotationObject(const CanvasAnnotation& note) {
    QJsonObject object{{"x", finite(note.x)}, {"y", finite(note.y)}, {"text", note.text}};
    insertIfPresent(object, "objectId", note.objectId);
    insertIfPresent(object, "dx", note.dx);
    insertIfPresent(object, "dy", note.dy);
    insertIfPresent(object, "color", note.color);
    insertIfPresent(object, "isPublic", note.isPublic);
    return object;
}

// Only the opacity may be absent; readBackground refuses a background lacking one of the other
// members.
QJsonObject backgroundObject(const CanvasBackground& background) {
    QJsonObject object{{"path", background.path},   {"x", finite(background.x)},
                       {"y", finite(background.y)}, {"w", finite(background.w)},
                       {"h", finite(background.h)}, {"locked", background.locked}};
    insertIfPresent(object, "opacity", background.opacity);
    return object;
}

// Reading: any required member that is missing, null or of the wrong kind makes the whole text
// unreadable, signalled by this exception inside the reader only.
struct Unreadable {};

QJsonValue required(const QJsonObject& object, const char* key, QJsonValue::Type type) {
    // A missing key gives an Undefined value, whose type matches none of those asked for, so it
    // needs no check of its own.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.type() != type)
        throw Unreadable{};
    return value;
}

// Absent for a missing key or null; a value of another kind is unreadable.
std::optional<QJsonValue> optional(const QJsonObject& object, const char* key, QJsonValue::Type type) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.type() != type)
        throw Unreadable{};
    return value;
}

// JSON has one number type, so 3 and 3.0 both pass while 3.5 is unreadable. The result is taken
// with toInteger and not from the double, which would round large ids: 9007199254740993 would
// become 9007199254740992.
qint64 integer(const QJsonValue& value) {
    const double number = value.toDouble();
    if (number != std::floor(number))
        throw Unreadable{};
    return value.toInteger();
}

std::optional<double> optionalDouble(const QJsonObject& object, const char* key) {
    if (const auto value = optional(object, key, QJsonValue::Double))
        return value->toDouble();
    return std::nullopt;
}

std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key) {
    if (const auto value = optional(object, key, QJsonValue::Double))
        return integer(*value);
    return std::nullopt;
}

// Nothing is converted: 1 or "true" in place of true makes the layout unreadable.
std::optional<bool> optionalBool(const QJsonObject& object, const char* key) {
    if (const auto value = optional(object, key, QJsonValue::Bool))
        return value->toBool();
    return std::nullopt;
}

std::optional<QString> optionalText(const QJsonObject& object, const char* key) {
    if (const auto value = optional(object, key, QJsonValue::String))
        return value->toString();
    return std::nullopt;
}

double number(const QJsonObject& object, const char* key) {
    return required(object, key, QJsonValue::Double).toDouble();
}

// Checks the kinds of the members, not their values: negative ids, angles beyond a full turn and
// repeated objects pass as they are.
CanvasItem readItem(const QJsonValue& value) {
    if (!value.isObject())
        throw Unreadable{};
    const QJsonObject object = value.toObject();
    CanvasItem item;
    item.objectId = integer(required(object, "objectId", QJsonValue::Double));
    item.x = number(object, "x");
    item.y = number(object, "y");
    item.r = optionalDouble(object, "r");
    item.title = optionalText(object, "title");
    item.note = optionalText(object, "note");
    if (const auto show = optional(object, "show", QJsonValue::Object)) {
        const QJsonObject flags = show->toObject();
        // Each flag stays absent unless given: {"title":true} sets the title and leaves the other
        // two undecided, not false.
        item.show = CanvasItem::Show{optionalBool(flags, "filename"), optionalBool(flags, "title"),
                                     optionalBool(flags, "note")};
    }
    item.added = optionalInteger(object, "added");
    return item;
}

// Place and text are required; the link to an object, the offsets, the colour and the public flag
// may each be missing.
CanvasAnnotation readAnnotation(const QJsonValue& value) {
    if (!value.isObject())
        throw Unreadable{};
    const QJsonObject object = value.toObject();
    CanvasAnnotation note;
    note.x = number(object, "x");
    note.y = number(object, "y");
    note.text = required(object, "text", QJsonValue::String).toString();
    note.objectId = optionalInteger(object, "objectId");
    note.dx = optionalDouble(object, "dx");
    note.dy = optionalDouble(object, "dy");
    note.color = optionalText(object, "color");
    note.isPublic = optionalBool(object, "isPublic");
    return note;
}

// The caller has already made sure that this is an object, so unlike the readers of list entries
// it takes one directly.
CanvasBackground readBackground(const QJsonObject& object) {
    CanvasBackground background;
    background.path = required(object, "path", QJsonValue::String).toString();
    background.x = number(object, "x");
    background.y = number(object, "y");
    background.w = number(object, "w");
    background.h = number(object, "h");
    background.locked = required(object, "locked", QJsonValue::Bool).toBool();
    background.opacity = optionalDouble(object, "opacity");
    return background;
}

} // namespace

// "items" is written even when empty, as fromJson requires it: an empty layout gives {"items":[]}.
// QJsonObject keeps its keys sorted, so equal layouts give equal bytes whatever order the members
// are inserted in.
QByteArray CanvasLayout::toJson() const {
    QJsonArray itemArray;
    for (const CanvasItem& item : items)
        itemArray.append(itemObject(item));
    QJsonObject layout{{"items", itemArray}};
    // A present but empty list is written as [], an absent one not at all, and reading keeps the
    // two apart.
    if (annotations) {
        QJsonArray noteArray;
        for (const CanvasAnnotation& note : *annotations)
            noteArray.append(annotationObject(note));
        layout.insert("annotations", noteArray);
    }
    if (background)
        layout.insert("background", backgroundObject(*background));
    return QJsonDocument(layout).toJson(QJsonDocument::Compact);
}

// Empty text, broken JSON or a top level that is not an object gives no result before a member is
// read.
std::optional<CanvasLayout> CanvasLayout::fromJson(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Catches Unreadable only, so other exceptions pass on to the caller. One bad entry, such as
    // an item without "y", drops the good ones read before it too.
    try {
        CanvasLayout layout;
        for (const QJsonValue& item : required(object, "items", QJsonValue::Array).toArray())
            layout.items.push_back(readItem(item));
        if (const auto notes = optional(object, "annotations", QJsonValue::Array)) {
            // Made before the loop, so an empty array still counts as present.
            layout.annotations.emplace();
            for (const QJsonValue& note : notes->toArray())
                layout.annotations->push_back(readAnnotation(note));
        }
        if (const auto background = optional(object, "background", QJsonValue::Object))
            layout.background = readBackground(background->toObject());
        return layout;
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

} // namespace tessarin
