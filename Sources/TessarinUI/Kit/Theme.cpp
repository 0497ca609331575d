/*
 * Defines the two colour sets, the fixed status colours and the placeholder texts of form fields.
 * light() and dark() each build their set once, at the first call, and hand out a reference to
 * that one object, so callers may keep it for as long as the program runs. The status colours are
 * the same in both sets, and the colours for labels and lights are made anew at each call.
 */
#include "TessarinUI/Kit/Theme.h"

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Assessment/Validation.h"
#include "TessarinCore/Metadata/Metadata.h"

#include <QHash>

namespace tessarin {

namespace {

// `text` must be a form QColor can parse, here "#RRGGBB". Opacity runs from 0 to 1 and is set
// after parsing, so it replaces the alpha the string gave.
QColor hex(const char* text, double opacity = 1.0) {
    QColor color(QString::fromLatin1(text));
    color.setAlphaF(float(opacity));
    return color;
}

QColor white(double opacity = 1.0) {
    return hex("#FFFFFF", opacity);
}

// The values are matched to Theme's fields by position alone. As nearly all of them are QColor, a
// swapped or misplaced line still compiles and merely paints wrong, so a new field needs its value
// at the same place here and in makeDark().
Theme makeLight() {
    const char* ink = "#1F1D1A";
    return Theme{QStringLiteral("light"),
                 white(),
                 white(),
                 hex("#F2F2F2"),
                 hex(ink),
                 hex("#5D574F"),
                 hex("#6B655C"),
                 hex(ink, 0.13),
                 hex(ink, 0.24),
                 hex(ink),
                 hex(ink, 0.08),
                 hex(ink),
                 hex("#1B63C4"),
                 white(),
                 hex(ink, 0.07),
                 hex("#C2410C"),
                 white(),
                 hex("#181A1E", 0.82),
                 hex("#F6F6F5")};
}

// Lines and soft fills are white at low opacity here, where the light set uses its ink, so that
// they lighten a dark ground instead of darkening it. `stage` and the two overlay colours equal
// those of the light set.
Theme makeDark() {
    const char* ink = "#E9ECF4";
    return Theme{QStringLiteral("dark"),
                 hex("#0A0C12"),
                 hex("#12151D"),
                 hex("#0E1118"),
                 hex(ink),
                 hex("#9AA3B5"),
                 hex("#6C7484"),
                 white(0.09),
                 white(0.16),
                 hex(ink),
                 white(0.10),
                 hex(ink),
                 hex("#6EA8F0"),
                 hex("#0A0C12"),
                 white(0.10),
                 hex("#FF5C38"),
                 white(),
                 hex("#181A1E", 0.82),
                 hex("#F6F6F5")};
}

} // namespace

// These are set during static initialisation, unlike the sets below, so the static initialisers of
// other source files cannot count on them being ready.
const QColor Theme::ok = hex("#34D399");
const QColor Theme::warn = hex("#F5C518");
const QColor Theme::danger = hex("#FF4D5E");
const QColor Theme::selection = hex("#30D158");
const QColor Theme::fragment = hex("#8B5CF6");

const Theme& Theme::light() {
    static const Theme theme = makeLight();
    return theme;
}

const Theme& Theme::dark() {
    static const Theme theme = makeDark();
    return theme;
}

// The comparison is case-sensitive: "Dark" gives the light set.
const Theme& Theme::named(const QString& name) {
    return name == QLatin1String("dark") ? dark() : light();
}

// The switch has no default, so a compiler can warn when a new label lacks a case. A value outside
// the enumeration falls through to an invalid QColor.
QColor Theme::color(ColorLabel label) {
    switch (label) {
    case ColorLabel::red:
        return hex("#FF453A");
    case ColorLabel::yellow:
        return hex("#FFD60A");
    case ColorLabel::green:
        return hex("#30D158");
    case ColorLabel::blue:
        return hex("#0A84FF");
    }
    return {};
}

// Green and red match the label colours above, but amber (#FF9F0A) is a different shade from the
// yellow label.
QColor Theme::color(LightOrPending light) {
    switch (light) {
    case LightOrPending::green:
        return hex("#30D158");
    case LightOrPending::amber:
        return hex("#FF9F0A");
    case LightOrPending::red:
        return hex("#FF453A");
    case LightOrPending::pending:
        return hex("#98A2B3");
    }
    return {};
}

// The key is looked up first and the type only decides for keys without an entry:
// "excavation_year" shows "e.g. 2019" whatever its type, while an unlisted key of type year shows
// "e.g. 850".
QString FieldPlaceholder::text(const QString& key, FieldType type) {
    static const QHash<QString, QString> byKey{
        {"title", QStringLiteral("e.g. Bird-shaped brooch")},
        {"inventory_no", QStringLiteral("e.g. TSM 32145")},
        {"find_id", QStringLiteral("e.g. F45:2")},
        {"technique", QStringLiteral("e.g. Cast")},
        {"thickness_mm", QStringLiteral("in millimetres, e.g. 4.5")},
        {"weight_g", QStringLiteral("in grams, e.g. 12.3")},
        {"parish", QStringLiteral("e.g. Uppåkra socken")},
        {"site", QStringLiteral("e.g. Sandby borg")},
        {"context", QStringLiteral("e.g. House 3, layer 2")},
        {"excavation_year", QStringLiteral("e.g. 2019")},
        {"report_url", QStringLiteral("https://…")},
        {"museum_name", QStringLiteral("e.g. Tornviks stadsmuseum")},
        {"museum_url", QStringLiteral("https://…")},
        {"info_url", QStringLiteral("https://…")},
        {"dc:creator", QStringLiteral("e.g. Elsa Varnqvist")},
        {"dc:title", QStringLiteral("e.g. Bird-shaped brooch")},
        {"dc:description", QStringLiteral("What it is, in a sentence or two…")},
        {"dc:subject", QStringLiteral("e.g. Brooches; Iron Age")},
        {"dc:source", QStringLiteral("Where the record comes from…")},
        {"dc:language", QStringLiteral("e.g. en")},
    };
    if (const auto found = byKey.constFind(key); found != byKey.constEnd())
        return *found;
    // Types without a case of their own get a bare ellipsis, so the result is never empty.
    switch (type) {
    case FieldType::number:
        return QStringLiteral("e.g. 12");
    case FieldType::date:
        return QStringLiteral("YYYY-MM-DD");
    case FieldType::year:
        return QStringLiteral("e.g. 850");
    default:
        return QStringLiteral("…");
    }
}

} // namespace tessarin
