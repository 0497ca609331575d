/*
 * Fills a form from the catalog, lets the user edit it, and hands the texts to EditModel. The
 * constructor turns the form's mode into one of two optionals, card_ or keepFor_, and the later
 * choices of heading, starting texts, checkbox and model call follow from which one is set.
 * Reading goes straight to the library's catalog, while writing goes through EditModel. The Save
 * button and the Return key meet in saveAndClose, and saving, deleting and cancelling end by
 * calling close_.
 */
#include "TessarinUI/Edit/ReferenceCardSheet.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The box has no parent yet, and the layout that takes it in adopts it. A field created with the
// sheet as parent is moved under the box by addWidget, so its owner changes, but the sheet still
// destroys it through the box.
QWidget* cardSheetField(const QString& label, QWidget* field, const Theme& theme) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* title = PanelParts::text(label, theme, &Theme::muted);
    title->setFont(Fonts::system(11, QFont::Medium));
    column->addWidget(title);
    column->addWidget(field);
    return box;
}

} // namespace

QString ReferenceCardSheet::deleteQuestion() {
    return QStringLiteral("Delete this card? Photographs using it will use none.");
}

// The close callback is moved into close_, so code below must use the member, not the emptied
// parameter.
ReferenceCardSheet::ReferenceCardSheet(AppModel& model, const ReferenceCardForm& form, const ViewEnv& env,
                                       LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), close_(std::move(close)) {
    // Exactly one of the two ids is set here, and nothing in this file changes them later. In edit
    // mode the subject is a card's id; otherwise it identifies what the new card is kept for.
    if (form.mode == ReferenceCardForm::Mode::edit)
        card_ = form.subject;
    else
        keepFor_ = form.subject;
    const std::optional<qint64> card = card_;
    const std::optional<qint64> keepFor = keepFor_;
    setObjectName(QStringLiteral("referenceCardSheet"));
    const QString heading =
        keepFor ? QStringLiteral("Keep the reference card") : QStringLiteral("Reference card");
    setWindowTitle(heading);
    setFixedWidth(400);
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* title = new QLabel(heading, this);
    title->setFont(Fonts::system(15, QFont::DemiBold));
    column->addWidget(title);

    std::optional<ReferenceCard> stored;
    std::optional<QString> day;
    // A failed read must not stop the sheet from opening. The error is logged, stored and day stay
    // empty, and the fields below start blank.
    try {
        if (card)
            stored = referenceCard(model.library().catalog(), *card);
        else if (keepFor)
            day = captureDay(model.library().catalog(), *keepFor);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the reference card failed:" << error.what();
    }
    name_ = new QLineEdit(stored ? stored->name : QString(), this);
    name_->setObjectName(QStringLiteral("cardName"));
    name_->setPlaceholderText(QStringLiteral("e.g. ORKA, Lund"));
    panelField(name_, theme);
    column->addWidget(cardSheetField(QStringLiteral("Name"), name_, theme));
    // A stored card wins over the capture day: if it has no date, the field stays empty. The
    // capture day is a suggestion for a new card, and the user can overwrite it. The text is not
    // checked against the placeholder's pattern here.
    date_ = new QLineEdit(stored ? stored->sessionDate.value_or(QString()) : day.value_or(QString()), this);
    date_->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    panelField(date_, theme);
    column->addWidget(cardSheetField(QStringLiteral("Date of the sitting"), date_, theme));
    description_ = new QPlainTextEdit(stored ? stored->description.value_or(QString()) : QString(), this);
    description_->setPlaceholderText(QStringLiteral("Where, what, which light"));
    const int line = QFontMetrics(description_->font()).lineSpacing();
    // The height runs from three to six lines of the field's own font, plus 12 pixels. With a line
    // spacing of 16 that is 60 to 108 pixels.
    description_->setMinimumHeight(3 * line + 12);
    description_->setMaximumHeight(6 * line + 12);
    column->addWidget(cardSheetField(QStringLiteral("Description"), description_, theme));
    column->addWidget(
        PanelParts::text(QStringLiteral("So that later it is plain which sitting this card belongs to."),
                         theme, &Theme::stone));
    // The checkbox exists in keep mode alone and chartOnly_ is null otherwise. saveAndClose
    // dereferences it under the same condition, so the two must change together.
    if (keepFor) {
        // Most charts are photographed beside the object, which stays a find unless this is ticked.
        // Two lines: the sentence is wider than the sheet.
        chartOnly_ = new QCheckBox(
            QStringLiteral("Only the chart is in this photograph —\nmove it to Reference cards"), this);
        chartOnly_->setFont(Fonts::system(12));
        column->addWidget(chartOnly_);
    }

    auto* buttons = new QHBoxLayout;
    // Delete applies to a stored card, so keep mode hides the button. The sheet asks the question
    // here because deleteAndClose deletes without asking. Any answer but the Delete button, Escape
    // included, leaves the card and the sheet as they were.
    auto* remove = new SheetButton(QStringLiteral("Delete…"), false, theme, [this] {
        QMessageBox question(QMessageBox::Warning, QStringLiteral("Reference card"), deleteQuestion(),
                             QMessageBox::NoButton, this);
        QAbstractButton* yes = question.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
        question.addButton(QMessageBox::Cancel);
        question.exec();
        if (question.clickedButton() == yes)
            deleteAndClose();
    });
    buttons->addWidget(remove);
    remove->setVisible(card.has_value());
    buttons->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, [this] { close_(); });
    buttons->addWidget(cancel);
    save_ = new SheetButton(keepFor ? QStringLiteral("Keep") : QStringLiteral("Save"), true, theme,
                            [this] { saveAndClose(); });
    buttons->addWidget(save_);
    column->addLayout(buttons);
    // A name made of spaces counts as none, because the test trims first. Trimming affects this
    // test alone; the text in the field is left as typed.
    const auto named = [this] { save_->setEnabled(!name_->text().trimmed().isEmpty()); };
    connect(name_, &QLineEdit::textChanged, this, named);
    // textChanged does not fire for the text given to the constructor, so the first state is set
    // by hand. A new card therefore starts with its button disabled.
    named();
    // The name is what the sheet asks first, so typing goes there at once.
    setFocusProxy(name_);
}

// Return with the save button disabled is swallowed: nothing is saved and the sheet stays open.
// Checking the button keeps the key and the click under one rule about the name.
void ReferenceCardSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (save_->isEnabled())
            saveAndClose();
    } else if (event->key() == Qt::Key_Escape) {
        close_();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void ReferenceCardSheet::saveAndClose() {
    // The name is not tested here; the button and the key handler do that before they call, and
    // another caller must see to it itself. The texts are passed on untrimmed.
    EditModel& edit = model_.part<EditModel>();
    if (keepFor_)
        edit.keepReading(*keepFor_, name_->text(), date_->text(), description_->toPlainText(),
                         chartOnly_->isChecked());
    else if (card_)
        edit.updateReferenceCard(*card_, name_->text(), date_->text(), description_->toPlainText());
    // Closing comes after the model has the texts, since the callback belongs to the sheet's owner
    // and no member is used after it.
    close_();
}

// In keep mode there is no card, so this just closes the sheet.
void ReferenceCardSheet::deleteAndClose() {
    if (card_)
        model_.part<EditModel>().deleteReferenceCard(*card_);
    close_();
}

} // namespace tessarin
