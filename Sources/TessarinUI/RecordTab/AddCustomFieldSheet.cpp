/*
 * Shows a sheet that asks for a field's name, its type and, for a list, its choices, and adds the
 * field to the library. The constructor builds the controls and connects each of them to
 * refreshAdd(), which enables the add button only when the input is complete. A press on that
 * button runs add(), which hands the input to RecordForms and closes the sheet only if the field
 * was accepted.
 */
#include "TessarinUI/RecordTab/AddCustomFieldSheet.h"

#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordFormActions.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* text(const QString& words, const QFont& font, const Theme& theme, QColor Theme::*color,
             QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setFont(font);
    label->setWordWrap(true);
    restyleTextColor(label, theme, color);
    return label;
}

// A caption over its control, 4 points apart.
QWidget* captioned(const QString& caption, QWidget* control, const Theme& theme, QWidget* parent) {
    // Caption and control sit in one widget, so hiding that widget hides both; the sheet does this
    // with the choices. The control may come without a parent, as it is given the block as its
    // parent here.
    auto* block = new QWidget(parent);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(text(caption, Fonts::system(11, QFont::Medium), theme, &Theme::muted, block));
    control->setParent(block);
    stack->addWidget(control, 0, Qt::AlignLeft);
    return block;
}

// An empty text counts as blank, since the loop never runs. Only the space and the tab count: a
// text holding a no-break space, for instance, is not blank here.
bool blankOfSpacesAndTabs(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

} // namespace

// The sheet is built by the callback, which gets the window's environment and the function that
// closes the lightbox. The callback holds the model by reference, so the model must outlive it.
void AddCustomFieldSheet::present(AppModel& model) {
    model.part<WindowState>().presentLightbox([&model](const ViewEnv& env, const LightboxClose& close) {
        return new AddCustomFieldSheet(model, env, close);
    });
}

std::vector<QString> AddCustomFieldSheet::choiceLines(const QString& text) {
    // The pair of carriage return and line feed stands first so that it matches as one break and
    // not as two. The pattern is static and so is built only once.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    std::vector<QString> lines;
    // "Gold\r\n\r\nSilver" gives "Gold" and "Silver". Lines are not trimmed, so a line of spaces
    // is not empty and is kept.
    for (const QString& line : text.split(breaks))
        if (!line.isEmpty())
            lines.push_back(line);
    return lines;
}

AddCustomFieldSheet::AddCustomFieldSheet(AppModel& model, const ViewEnv& env, LightboxClose close,
                                         QWidget* parent)
    : QWidget(parent), model_(model), close_(std::move(close)) {
    setObjectName(QStringLiteral("addCustomField"));
    setFixedWidth(420);
    setAutoFillBackground(true);
    const Theme& theme = env.colors();
    restylePalette(this, QPalette::Window, theme, &Theme::plate);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    stack->addWidget(
        text(QStringLiteral("Add a field"), Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, this));
    stack->addWidget(text(QStringLiteral("It appears under Custom fields on every object in this library, is "
                                         "searchable, and goes with every export."),
                          Fonts::system(11), theme, &Theme::stone, this));

    name_ = new QLineEdit;
    panelField(name_, theme);
    name_->setPlaceholderText(QStringLiteral("e.g. Weight (g), Mint, Hoard"));
    name_->setMinimumWidth(380);
    connect(name_, &QLineEdit::textChanged, this, [this] { refreshAdd(); });
    stack->addWidget(captioned(QStringLiteral("Name"), name_, theme, this));

    // Segmented works with int keys, so the field types are cast here and cast back wherever the
    // selection is read.
    const Segmented::Options types{{int(FieldType::text), QStringLiteral("Text")},
                                   {int(FieldType::number), QStringLiteral("Number")},
                                   {int(FieldType::date), QStringLiteral("Date")},
                                   {int(FieldType::select), QStringLiteral("List of choices")}};
    type_ = new Segmented(types, {}, theme);
    // Text is chosen before the chosen callback is set further down, so the choices block is
    // hidden by its own call and does not rely on that callback.
    type_->setSelection(int(FieldType::text));
    stack->addWidget(captioned(QStringLiteral("Type"), type_, theme, this));

    choices_ = new QPlainTextEdit;
    choices_->setObjectName(QStringLiteral("choices"));
    choices_->setFont(Fonts::system(12));
    choices_->setFixedSize(380, 110);
    // The border colour is written into the style sheet as a fixed value, so the sheet has to be
    // built again from the theme for a new colour to show.
    restyle(choices_, [this, &theme] {
        choices_->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid %1; border-radius: 4px; }")
                                    .arg(theme.line.name()));
    });
    connect(choices_, &QPlainTextEdit::textChanged, this, [this] { refreshAdd(); });
    choicesBlock_ = captioned(QStringLiteral("Choices, one per line"), choices_, theme, this);
    choicesBlock_->setVisible(false);
    stack->addWidget(choicesBlock_);
    // The callback sets the selection itself before refreshAdd() reads it. Going to another type
    // only hides the choices; what was typed is still there when the user comes back to the list
    // type.
    type_->chosen = [this](int value) {
        type_->setSelection(value);
        choicesBlock_->setVisible(FieldType(value) == FieldType::select);
        refreshAdd();
    };

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancel, &QAbstractButton::clicked, this, [this] { close_(); });
    buttons->addWidget(cancel);
    add_ = new SheetButton(QStringLiteral("Add Field"), true, theme, this);
    add_->setDefault(true);
    connect(add_, &QAbstractButton::clicked, this, [this] {
        // A refused field returns false, so the sheet stays open and nothing typed is lost.
        if (this->add())
            close_();
    });
    buttons->addWidget(add_);
    stack->addLayout(buttons);
    // The name starts empty, so this first call disables the add button until something is typed.
    refreshAdd();
}

// A name is always needed, choices only for a list. With the name "Mint" and the list type,
// choices made of blank lines keep the button disabled; with the type Text the same input enables
// it.
void AddCustomFieldSheet::refreshAdd() {
    const bool named = !blankOfSpacesAndTabs(name_->text());
    const bool listed =
        FieldType(type_->selection()) != FieldType::select || !choices_->toPlainText().trimmed().isEmpty();
    add_->setEnabled(named && listed);
}

// The name goes on as typed, and accepting or refusing it is left to RecordForms.
bool AddCustomFieldSheet::add() {
    return RecordForms::addCustomField(model_, name_->text(), FieldType(type_->selection()),
                                       choiceLines(choices_->toPlainText()));
}

} // namespace tessarin
