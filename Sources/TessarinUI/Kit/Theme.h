#pragma once

#include <QColor>
#include <QString>

namespace tessarin {

enum class ColorLabel;
enum class FieldType;
enum class LightOrPending;

// The window's colour set, light or dark. Views take every colour from the theme they are given.
struct Theme {
    QString name;
    QColor ground;
    QColor plate;
    QColor sunken;
    QColor ink;
    QColor muted;
    QColor stone;
    QColor line;
    QColor lineStrong;
    QColor accent;
    QColor accentSoft;
    QColor selected;
    QColor reading;
    QColor onSelected;
    QColor chosen;
    QColor alert;
    QColor stage;
    QColor overlay;
    QColor overlayInk;

    bool operator==(const Theme&) const = default;

    static const Theme& light();
    static const Theme& dark();
    // Only the exact name "dark" gives the dark set.
    static const Theme& named(const QString& name);

    static const QColor ok;
    static const QColor warn;
    static const QColor danger;
    static const QColor selection;
    static const QColor fragment;

    static constexpr int sectionGap = 24;
    static constexpr int panelInset = 18;

    static QColor color(ColorLabel label);
    static QColor color(LightOrPending light);
};

// The placeholder text of a record-form field: its own when the key has one, else by its type.
namespace FieldPlaceholder {
QString text(const QString& key, FieldType type);
}

} // namespace tessarin
