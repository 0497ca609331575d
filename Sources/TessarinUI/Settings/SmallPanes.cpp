/*
 * Builds the simpler settings panes: each pane function makes a section, fills it with rows and
 * adds it to the column it is given. Controls receive their current value before their signals are
 * connected, so opening a pane stores nothing. After that a change is written at once, without a
 * separate step to apply it. The section is the context of the connections, which therefore end
 * with it. The slots keep references to the model's display settings, the user defaults and the
 * theme, so these must outlive the section.
 */
#include "TessarinUI/Settings/SmallPanes.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Settings/AppVersion.h"
#include "TessarinUI/Settings/MarkerSheetPrinting.h"
#include "TessarinUI/Settings/SettingsPanes.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin::SmallPanes {

namespace {

// These names are the keys of stored choices; with another spelling, a choice already stored would
// no longer be found.
const QString usageKey = QStringLiteral("usageStatistics");
const QString tooltipsKey = QStringLiteral("tooltipsEnabled");
const QString themeKey = QStringLiteral("theme");

QComboBox* picker(const QList<std::pair<QString, QVariant>>& choices, const QVariant& chosen) {
    auto* box = new QComboBox;
    box->setFont(Fonts::system(13));
    box->setMinimumWidth(150);
    for (const auto& [label, value] : choices)
        box->addItem(label, value);
    // findData answers -1 for a value not among the choices, and the first choice is shown
    // instead. With stored decimals of 5 the index goes from -1 to 0 and the box reads "0", but
    // the stored value stays until the user picks another.
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
    return box;
}

QLabel* value(const QString& text, const Theme& theme) {
    auto* label = new QLabel(text);
    label->setFont(Fonts::system(13));
    restyle(label,
            [label, &theme] { label->setStyleSheet(QStringLiteral("color: %1;").arg(theme.muted.name())); });
    // Lets the user select and copy the text, such as the version in the updates pane.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The sample length has three decimals, as many as the largest choice in the pane, and the area
// beside it shows how the same settings treat square units.
QString writtenAs(const MeasureSettings& settings) {
    return settings.format(123.456, QStringLiteral("mm")) + QStringLiteral(" · ") +
           settings.format(1234.5, QStringLiteral("mm²"));
}

} // namespace

void measurements(const PaneContext& context, QVBoxLayout& column) {
    auto* section = new SettingsSection(context.theme);
    MeasureDisplay& display = context.model.part<MeasureDisplay>();
    using Unit = MeasureSettings::LengthUnit;
    // The units travel as integers in the item data, and the slot below turns them back into the
    // enum. The current unit is converted in the same way so that findData can match it.
    QComboBox* unit = picker({{QStringLiteral("Millimetres"), int(Unit::mm)},
                              {QStringLiteral("Centimetres"), int(Unit::cm)},
                              {QStringLiteral("Inches"), int(Unit::inch)}},
                             int(display.measureSettings().lengthUnit));
    unit->setObjectName(QStringLiteral("lengthUnit"));
    QComboBox* decimals =
        picker({{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}}, display.measureSettings().decimals);
    decimals->setObjectName(QStringLiteral("decimals"));
    QLabel* sample = value(writtenAs(display.measureSettings()), context.theme);
    sample->setObjectName(QStringLiteral("writtenAs"));
    section->addRow(QStringLiteral("Length unit"), unit);
    section->addRow(QStringLiteral("Decimals"), decimals);
    section->addRow(QStringLiteral("Written as"), sample);
    section->addNote(
        QStringLiteral("How measurements are shown. They are always stored in millimetres, so changing "
                       "this changes nothing in the catalog or an export's data."));
    // Both boxes are read on every change, so picking a unit keeps the chosen decimals and the
    // other way round. The pointers are copied into the function, as it runs long after this one
    // has returned.
    auto write = [&display, unit, decimals, sample] {
        MeasureSettings settings;
        settings.lengthUnit = Unit(unit->currentData().toInt());
        settings.decimals = decimals->currentData().toInt();
        display.setMeasureSettings(settings);
        // The sample is rewritten from the same settings that were just handed to the display, so
        // the row follows the choice at once.
        sample->setText(writtenAs(settings));
    };
    QObject::connect(unit, &QComboBox::currentIndexChanged, section, write);
    QObject::connect(decimals, &QComboBox::currentIndexChanged, section, write);
    column.addWidget(section);
}

void appearance(const PaneContext& context, QVBoxLayout& column) {
    auto* section = new SettingsSection(context.theme);
    // With no stored theme the box shows White. A stored name other than "light" or "dark" also
    // ends there, through the fallback in picker.
    QComboBox* theme = picker({{QStringLiteral("White"), QStringLiteral("light")},
                               {QStringLiteral("Dark"), QStringLiteral("dark")}},
                              context.defaults.text(themeKey).value_or(QStringLiteral("light")));
    theme->setObjectName(QStringLiteral("theme"));
    section->addRow(QStringLiteral("Theme"), theme);
    auto* tooltips = new CheckBox(QString(), context.theme);
    tooltips->setObjectName(QStringLiteral("tooltips"));
    // Tooltips count as switched on until a choice is stored.
    tooltips->setChecked(storedBool(context.defaults, tooltipsKey, true));
    section->addRow(QStringLiteral("Show hover tooltips"), tooltips);
    UserDefaults& defaults = context.defaults;
    // Copied out of the context, which is passed by reference and need not live as long as the
    // section. The defaults are captured as the object the context refers to, not through the
    // context.
    const auto setTheme = context.setTheme;
    QObject::connect(theme, &QComboBox::currentIndexChanged, section, [theme, &defaults, setTheme] {
        const QString name = theme->currentData().toString();
        // With a callback, storing the theme is left to it along with applying it. Without one the
        // name is just stored, and this pane applies nothing.
        if (setTheme)
            setTheme(name);
        else
            defaults.setValue(themeKey, name);
    });
    QObject::connect(tooltips, &QAbstractButton::toggled, section,
                     [&defaults](bool on) { defaults.setValue(tooltipsKey, on); });
    column.addWidget(section);
}

void markers(const PaneContext& context, QVBoxLayout& column) {
    auto* section = new SettingsSection(context.theme);
    auto* buttons = new QWidget;
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    auto* print = new SheetButton(QStringLiteral("Print…"), false, context.theme, buttons);
    auto* save = new SheetButton(QStringLiteral("Save as PDF…"), false, context.theme, buttons);
    line->addWidget(print);
    line->addWidget(save);
    section->addRow(QStringLiteral("A4 sheet, 1:1"), buttons);
    section->addNote(QStringLiteral(
        "Sixteen markers to cut out and lay beside an object on any ground — 25 mm for larger objects, 18 mm "
        "for "
        "small ones. Two or more in a photograph give its scale and its plane: Detect board in Edit › "
        "Measure "
        "reads them. Print at 100 %; the sheet's 100 mm line shows whether the printer scaled it."));
    // The window is asked for at the click. Here the section has no parent yet, so window() would
    // answer the section itself instead of the settings window.
    QObject::connect(print, &QPushButton::clicked, section,
                     [section] { MarkerSheetPrinting::print(section->window()); });
    QObject::connect(save, &QPushButton::clicked, section,
                     [section] { MarkerSheetPrinting::save(section->window()); });
    column.addWidget(section);
}

void privacy(const PaneContext& context, QVBoxLayout& column) {
    auto* section = new SettingsSection(context.theme);
    auto* usage = new CheckBox(QString(), context.theme);
    usage->setObjectName(QStringLiteral("usage"));
    // Sharing is opt-in, so a missing value counts as off.
    usage->setChecked(storedBool(context.defaults, usageKey, false));
    section->addRow(QStringLiteral("Share anonymous usage (opt-in)"), usage);
    // One function gives the text both for the first display and for later switches, so the note
    // cannot disagree with the box.
    const auto noteFor = [](bool on) {
        return on ? QStringLiteral(
                        "Noted. Nothing is sent yet: there is nowhere to send it. When there is, it will be "
                        "anonymous counts of what is used — never images, names, file paths or anything "
                        "from the catalog.")
                  : QStringLiteral("Off. Nothing about how TESSARIN is used leaves this computer.");
    };
    QLabel* note = section->addNote(noteFor(usage->isChecked()));
    UserDefaults& defaults = context.defaults;
    // The switch stores the choice and changes the note; nothing is sent from here.
    QObject::connect(usage, &QAbstractButton::toggled, section, [&defaults, note, noteFor](bool on) {
        defaults.setValue(usageKey, on);
        note->setText(noteFor(on));
    });
    column.addWidget(section);
}

void help(const PaneContext& context, QVBoxLayout& column) {
    auto* section = new SettingsSection(context.theme);
    auto* report = new SheetButton(QStringLiteral("Report a problem…"), false, context.theme);
    section->addRow(QStringLiteral("Something went wrong?"), report);
    section->addNote(QStringLiteral("Shows the report in full first. Nothing is sent unless you send it."));
    // The callback is copied for the slot and may be empty. Calling an empty std::function throws,
    // hence the test before the call; the button then does nothing.
    const auto open = context.openProblemReport;
    QObject::connect(report, &QPushButton::clicked, section, [open] {
        if (open)
            open();
    });
    column.addWidget(section);
}

// Nothing here reacts to input: the version label is read once, when the pane is built.
void updates(const PaneContext& context, QVBoxLayout& column) {
    auto* section = new SettingsSection(context.theme);
    section->addRow(QStringLiteral("This version"), value(AppVersion::label(), context.theme));
    section->addNote(
        QStringLiteral("Updates are looked for by the installed app; this build has no updater."));
    column.addWidget(section);
}

} // namespace tessarin::SmallPanes
