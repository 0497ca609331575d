#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// Canvas geometry is in millimetres, x to the right and y downwards; turns are in degrees,
// positive clockwise as seen.

// One object placed on a canvas.
struct CanvasItem {
    // Which caption lines the piece shows; a line shows only when its flag is true.
    struct Show {
        std::optional<bool> filename;
        std::optional<bool> title;
        std::optional<bool> note;
        bool operator==(const Show&) const = default;
    };

    qint64 objectId = 0;
    // Top-left corner of the piece's unturned frame.
    double x = 0;
    double y = 0;
    // Turn about the frame's centre; absent reads as 0.
    std::optional<double> r;
    std::optional<QString> title;
    std::optional<QString> note;
    std::optional<Show> show;
    // Running number of the moment the object was put on the canvas; larger is later.
    std::optional<qint64> added;
    bool operator==(const CanvasItem&) const = default;
};

// A note written on a canvas, free or attached to an object's piece.
struct CanvasAnnotation {
    static constexpr const char* defaultColor = "#ff5c38";

    double x = 0;
    double y = 0;
    QString text;
    std::optional<qint64> objectId;
    // Offset from the top-left corner of the object's piece, in the piece's unturned frame.
    std::optional<double> dx;
    std::optional<double> dy;
    std::optional<QString> color;
    std::optional<bool> isPublic;
    bool operator==(const CanvasAnnotation&) const = default;

    // Attached notes follow their piece; a note with an object but no offset stays put.
    bool isAttached() const { return objectId && dx && dy; }
    QString colorOrDefault() const { return color.value_or(QString::fromLatin1(defaultColor)); }
};

// The background picture of a canvas and the rectangle it fills.
struct CanvasBackground {
    // Library-relative, or absolute when it begins with "/".
    QString path;
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool locked = false;
    std::optional<double> opacity;
    bool operator==(const CanvasBackground&) const = default;

    double alpha() const { return opacity.value_or(1.0); }
    QRectF rect() const { return {x, y, w, h}; }
};

// The stored arrangement of one canvas, kept as JSON in `boards.layout_json`.
struct CanvasLayout {
    std::vector<CanvasItem> items;
    std::optional<std::vector<CanvasAnnotation>> annotations;
    std::optional<CanvasBackground> background;
    bool operator==(const CanvasLayout&) const = default;

    // Compact JSON holding only the members present, so an empty layout is {"items":[]}.
    // Throws CanvasLayoutError::notFinite for a number that JSON cannot hold.
    QByteArray toJson() const;

    // The layout in the text, or nothing when a required member is missing, null or of the
    // wrong kind. Unknown keys are ignored; null optional members count as absent.
    static std::optional<CanvasLayout> fromJson(const QByteArray& text);
};

} // namespace tessarin
