/*
 * Builds the settings section with the switch for flat originals, a text on what the switch does
 * and a table of the limits for each level. The edit model holds the setting: the check box writes
 * to it, and the model's change signal brings the value back to the box and the text, so a change
 * made elsewhere shows here too. The table is fixed text and does not depend on the switch.
 */
#include "TessarinUI/Assessment/AssessmentSettingsSection.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Secondary text is coloured by palette role and not by a fixed colour, so it follows the palette
// the widget is given.
QLabel* settingsLabel(const QString& text, bool secondary, QWidget* parent,
                      QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(11, weight));
    label->setWordWrap(true);
    if (secondary)
        label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// One of two texts that refresh() swaps between, each opening with the state it describes.
const QString offText = QStringLiteral(
    "Off: pictures are assessed by TESSARIN's own levels alone. FADGI, ISO 19264-1 and Metamorfoze were "
    "written for flat originals lit evenly from two sides, and are not shown. An object is lit from one side "
    "on purpose.");
const QString onText = QStringLiteral(
    "On: FADGI, ISO 19264-1 and Metamorfoze are shown as well — in Export, in Edit › Info and on the phone — "
    "labelled as standards for flat originals, and graded as they grade: bit depth by the file, with the "
    "depth the camera recorded beside it. Flat originals are lit evenly from two sides; this app does not "
    "measure how evenly.");

} // namespace

AssessmentSettingsSection::AssessmentSettingsSection(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("assessmentSettings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    EditModel& edit = model.part<EditModel>();
    auto* toggle = new QCheckBox(QStringLiteral("Flat originals (paintings, documents, prints)"), this);
    toggle->setObjectName(QStringLiteral("flatOriginals"));
    // Set before the signal is connected, so that showing the stored value does not write it back
    // to the model.
    toggle->setChecked(edit.edit().flatOriginals);
    connect(toggle, &QCheckBox::toggled, &edit, [&edit](bool on) { edit.setFlatOriginals(on); });
    // The round trip ends by itself: a click stores the value, the model reports it, and
    // setChecked() with the state the box already has emits nothing. Having the section as context
    // ends the connection when the section is destroyed, which matters because the function uses
    // its members.
    connect(&edit, &EditModel::changed, this, [this, toggle, &edit](EditModel::Field field) {
        // The signal serves other fields of the edit model as well; those leave the section as it
        // is.
        if (field != EditModel::Field::flatOriginals)
            return;
        toggle->setChecked(edit.edit().flatOriginals);
        refresh();
    });
    column->addWidget(toggle);
    explanation_ = settingsLabel({}, true, this);
    column->addWidget(explanation_);

    auto* table = new QGridLayout;
    table->setHorizontalSpacing(12);
    table->setVerticalSpacing(4);
    const QStringList levels = {"Record shot", "Study", "Reproduction"};
    table->addWidget(settingsLabel({}, false, this), 0, 0);
    // The level names start in column 1, as column 0 holds the criteria and its top cell is empty.
    for (int c = 0; c < levels.size(); ++c)
        table->addWidget(settingsLabel(levels[c], false, this, QFont::DemiBold), 0, c + 1);
    const QString dash = QStringLiteral("–");
    // These limits are written out as text and are not read from the code that grades, so a change
    // of a limit there has to be repeated here. Each list must have four entries, since the loop
    // below reads exactly that many.
    const std::vector<QStringList> rows = {
        {"Resolution", "≥ 4 px/mm, if scaled", "≥ 12 px/mm", "≥ 24 px/mm"},
        {"Scale", dash, "method and uncertainty", "calipers or board, ≤ 1 %"},
        {"Colour", dash, "card, mean ΔE ≤ 5", "mean ≤ 3, 90th pct ≤ 6"},
        {"Exposure", dash, "≤ 1 % clipped", "≤ 0.1 % clipped"},
        {"Capture, file", "any", "raw ≥ 10 bits, lossless", "raw ≥ 12 bits, 16-bit TIFF, Adobe RGB+"},
        {"Sharpness", dash, "≥ 80 % in focus*", "≥ 95 % in focus*"},
    };
    // Each cell fills its column and sets its text at the top: a cell placed by alignment keeps its own
    // narrower width and loses the lines its wrapping needs there.
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 4; ++c) {
            QLabel* cell = settingsLabel(rows[std::size_t(r)][c], c == 0, this);
            cell->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Row 0 is taken by the level names, hence the shift by one: the first list's second
            // entry, "≥ 4 px/mm, if scaled", lands in row 1, column 1, under "Record shot".
            table->addWidget(cell, r + 1, c);
        }
    // The three level columns share the spare width equally, while the column of criteria gets no
    // share of it.
    for (int c = 1; c < 4; ++c)
        table->setColumnStretch(c, 1);
    column->addLayout(table);
    column->addWidget(settingsLabel(
        QStringLiteral(
            "* Provisional, to be tested against real pictures. Outside the assessment: evenness of "
            "light (not a goal — the object is lit from one side on purpose) and light direction "
            "(recorded by the photographer)."),
        true, this));
    // Fills in the explanation, which was created empty; the label has to exist by then.
    refresh();
}

QString AssessmentSettingsSection::explanation() const {
    return explanation_->text();
}

// Reads the setting from the model and not from the check box, so the text follows what is stored.
void AssessmentSettingsSection::refresh() {
    explanation_->setText(model_.part<EditModel>().edit().flatOriginals ? onText : offText);
}

} // namespace tessarin
