/*
 * Builds the parts of the record form that are not plain field entries: the template menu, the
 * loan reminder, the values from other themes, the custom field rows and the two questions about a
 * custom field. Some builders keep pointers to widgets that change later, and the setters fill
 * those from `facts_`, so the pointers are assigned before a setter runs. Clicks go out to the
 * model or to `RecordForms`; nothing here edits `facts_`. The form can take new facts while a menu
 * or question is open, so handlers carry copied ids and keys or look the entry up again.
 */
#include "TessarinUI/RecordTab/MetadataForm.h"

#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimitedLabel.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/SymbolIcon.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordFormActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/RecordTab/AddCustomFieldSheet.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessarin {

// The block keeps no pointers to its widgets and needs no setter: the choices are worked out anew
// from `facts_` and `theme()` whenever the menu is filled.
QWidget* MetadataForm::templateRow(QWidget* parent) {
    QWidget* block = column(4, parent);
    auto* box = new ChoiceBox(
        QStringLiteral("Apply a template…"),
        // The templates and the theme as the record's facts hold them when the menu opens.
        [this](QMenu& menu) {
            const QString themeId = theme().id();
            // Holds `menu` by reference, so it serves only while the menu is being filled. The
            // click comes later, when `facts_.templates` may have been replaced, so the handler
            // takes a copy of the preset's id.
            auto item = [this, &menu](const MetadataPreset& preset) {
                connect(menu.addAction(menuText(preset.name)), &QAction::triggered, this,
                        [this, id = preset.id] { RecordForms::applyTemplate(model_, id, id_); });
            };
            // Templates bound to another theme wait here so that they follow the fitting ones.
            // Under theme "a", a preset without a schema and one with "a" are listed at once,
            // while one with "b" waits. The pointers lead into `facts_.templates` and are used up
            // before the filling ends.
            std::vector<const MetadataPreset*> elsewhere;
            for (const MetadataPreset& preset : facts_.templates) {
                if (!preset.schemaID || *preset.schemaID == themeId)
                    item(preset);
                else
                    elsewhere.push_back(&preset);
            }
            if (!elsewhere.empty()) {
                addMenuHeading(&menu, QStringLiteral("Made under another theme"));
                for (const MetadataPreset* preset : elsewhere)
                    item(*preset);
            }
            menu.addSeparator();
            connect(menu.addAction(QStringLiteral("Read One from a File…")), &QAction::triggered, this,
                    [this] { RecordForms::importPresetFromDialog(model_); });
        },
        env_, block);
    box->setObjectName(QStringLiteral("templates"));
    block->layout()->addWidget(box);
    auto* save =
        new SheetButton(QStringLiteral("Save this record as a template"), false, env_.colors(), block);
    // Only raises the name prompt with this record's id; no template is written at this point.
    connect(save, &QAbstractButton::clicked, this,
            [this] { model_.part<WindowState>().setNamePrompt(NamePrompts::SaveTemplate{id_}); });
    block->layout()->addWidget(save);
    block->layout()->addWidget(new Hint(
        QStringLiteral("A template fills what is empty and never overwrites what is written — those values "
                       "are facts about this object. Bind one to a collection under Collection metadata "
                       "and everything imported there is stamped with it."),
        env_, std::nullopt, block));
    return block;
}

// Fills `entry.remind` and `entry.due` for the entry it is given. The box starts unticked and the
// hint empty, so both still have to be set from the record's values.
QWidget* MetadataForm::loanReminder(Entry& entry, QWidget* parent) {
    QWidget* block = column(4, parent);
    auto* remind =
        new CheckBox(QStringLiteral("Remind me when the return date is reached"), env_.colors(), block);
    remind->setObjectName(QStringLiteral("loanReminder"));
    remind->setCheckable(true);
    // `toggled` also fires when code changes the tick, so whoever sets the box from stored facts
    // has to block its signals or the value is written straight back. The box is held through a
    // QPointer because it may have been deleted by the time the write returns.
    connect(remind, &QAbstractButton::toggled, this, [this, remind = QPointer<CheckBox>(remind)](bool on) {
        if (model_.part<RecordActions>().setMetadata(
                id_, std::map<QString, QString>{
                         {Metadata::loanReminderKey(), on ? QStringLiteral("1") : QString()}}))
            return;
        if (!remind)
            return;
        // Not stored: the box goes back to what the record holds.
        const QSignalBlocker quiet(remind);
        // `on` is the state that was refused, so its opposite is the one before the click: a
        // refused tick arrives as true and goes back to false. Without the blocker this call would
        // emit `toggled` again and try a second write.
        remind->setChecked(!on);
    });
    block->layout()->addWidget(remind);
    entry.remind = remind;
    entry.due = new Hint(QString(), env_, &Theme::alert, block);
    block->layout()->addWidget(entry.due);
    return block;
}

// The values held outside the theme: a toggle with their count, and while it is open the values
// themselves and what can be done with them.
QWidget* MetadataForm::otherThemes(QWidget* parent) {
    const Theme& theme = env_.colors();
    QWidget* block = column(4, parent);
    otherToggle_ = new QPushButton(block);
    otherToggle_->setObjectName(QStringLiteral("otherThemes"));
    otherToggle_->setFlat(true);
    otherToggle_->setCursor(Qt::PointingHandCursor);
    otherToggle_->setFont(Fonts::system(12, QFont::Medium));
    restyle(otherToggle_, [toggle = otherToggle_, &theme] {
        toggle->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: %1; text-align: left; margin-top: 8px; }")
                .arg(theme.ink.name()));
    });
    connect(otherToggle_, &QPushButton::clicked, this, [this] { setShowOther(!showOther_); });
    block->layout()->addWidget(otherToggle_);
    // The values stand first in the opened part, above the button and the note.
    otherOpen_ = column(4, block);
    block->layout()->addWidget(otherOpen_);
    // The rows work on the layout of `otherOpen_`, so that column has to exist first. Building the
    // block again replaces the rows object of the earlier build.
    otherRows_ = std::make_unique<KeyedRows>(static_cast<QVBoxLayout*>(otherOpen_->layout()));
    auto* move = new SheetButton(QStringLiteral("Move to this theme"), false, theme, otherOpen_);
    Tooltip::attach(
        move,
        QStringLiteral("Copies these values into this theme’s fields where a crosswalk says which — only "
                       "into fields that are empty. Nothing is deleted."),
        env_.isSnapshot);
    connect(move, &QAbstractButton::clicked, this,
            [this] { model_.part<RecordThemes>().moveValuesIntoTheme(id_); });
    otherOpen_->layout()->addWidget(move);
    otherOpen_->layout()->addWidget(
        new Hint(QStringLiteral("Kept, exported and pushed as they are; written under another "
                                "theme or in a field that has been retired."),
                 env_, std::nullopt, otherOpen_));
    // Comes last because it uses the toggle, the opened part and the rows, which must all be set
    // by now.
    setOtherThemes();
    return block;
}

// Brings the block in line with `facts_.outsideTheme` and `showOther_`. It may run only while the
// block stands, as it uses the three members `otherThemes` assigns. The count does not depend on
// the toggle: three values read "From other themes (3)" open or closed.
void MetadataForm::setOtherThemes() {
    const std::vector<OutsideValue>& outside = facts_.outsideTheme;
    setSymbolIcon(otherToggle_, showOther_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                  9, env_.colors(), &Theme::ink);
    otherToggle_->setText(QStringLiteral("From other themes (") + QString::number(outside.size()) +
                          QStringLiteral(")"));
    // Stays empty while the part is closed, so value rows are asked for only when they can be
    // seen. Each row's two functions hold their own copy of the value, since `facts_` may be
    // replaced before they run.
    std::vector<KeyedRows::Row> rows;
    if (showOther_)
        for (const OutsideValue& value : outside)
            rows.push_back({value.key, true, [this, value] { return outsideRow(value, nullptr); },
                            [value](QWidget* row) {
                                // Finds the labels by the object names that `outsideRow` gives
                                // them. Both places must keep the same names, because a name that
                                // does not match yields a null pointer here.
                                row->findChild<QLabel*>(QStringLiteral("outsideLabel"))->setText(value.label);
                                row->findChild<LineLimitedLabel*>(QStringLiteral("outsideValue"))
                                    ->setFullText(value.value);
                            }});
    otherRows_->show(rows);
    otherOpen_->setVisible(showOther_);
}

// `setOtherThemes` passes a null parent and leaves the placing of the row to `otherRows_`. The
// texts given here are the first ones; later ones are set on the same two labels.
QWidget* MetadataForm::outsideRow(const OutsideValue& value, QWidget* parent) {
    const Theme& theme = env_.colors();
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* label = new QLabel(value.label, row);
    label->setObjectName(QStringLiteral("outsideLabel"));
    label->setFont(Fonts::system(11));
    restyle(label,
            [label, &theme] { label->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name())); });
    line->addWidget(label, 0, Qt::AlignTop);
    // The stretch takes the spare width, which keeps the label at the left edge and the value at
    // the right.
    line->addStretch(1);
    auto* text = new LineLimitedLabel(value.value, 2, row);
    text->setObjectName(QStringLiteral("outsideValue"));
    text->setFont(Fonts::system(11, QFont::Medium));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    restyle(text, [text, &theme] { text->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name())); });
    line->addWidget(text, 0, Qt::AlignTop);
    return row;
}

// A custom field's entry with the menu that renames or removes the field.
QWidget* MetadataForm::customRow(const QString& key, QWidget* entry) {
    // `at` throws for an unknown key, so the entry must be in `entries_` before its row is built.
    // The reference is used only during the build, to name the button: a field key "height" gives
    // "customMenu:height".
    const MetadataField& field = entries_.at(key).field;
    auto* row = new QWidget(content_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // The entry moves into this row, which owns it from here on. It takes all the stretch, while
    // the menu button keeps its fixed width.
    entry->setParent(row);
    line->addWidget(entry, 1);
    auto* more = new QToolButton(row);
    more->setObjectName(QStringLiteral("customMenu:") + field.key);
    more->setAutoRaise(true);
    setSymbolIcon(more, QStringLiteral("ellipsis"), 11, env_.colors(), &Theme::stone);
    more->setFixedWidth(22);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton { border: none; margin-top: 16px; }"
                                       "QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(more);
    // The field as it reads when the menu is used: it may have been renamed since the row was made.
    connect(menu->addAction(QStringLiteral("Rename…")), &QAction::triggered, this, [this, key] {
        // The entry may have gone since the row was made; then the click asks nothing.
        if (const auto shown = entries_.find(key); shown != entries_.end())
            askRename(shown->second.field);
    });
    connect(menu->addAction(QStringLiteral("Remove…")), &QAction::triggered, this, [this, key] {
        if (const auto shown = entries_.find(key); shown != entries_.end())
            askRemoval(shown->second.field);
    });
    // Runs once both actions are in the menu, so that it has the whole menu to work on.
    giveMnemonics(menu);
    more->setMenu(menu);
    Tooltip::attach(more, QStringLiteral("Rename or remove this field — for every object in the library"),
                    env_.isSnapshot);
    line->addWidget(more, 0, Qt::AlignTop);
    return row;
}

// `customNote_` has to be assigned before `setCustomAdd` runs, which sets its visibility for the
// first time.
QWidget* MetadataForm::customAdd(QWidget* parent) {
    QWidget* block = column(10, parent);
    auto* add = new SheetButton(QStringLiteral("+ Add field…"), false, env_.colors(), block);
    Tooltip::attach(
        add,
        QStringLiteral("A field of your own — text, a number, a date or a list of choices — on every "
                       "object in this library."),
        env_.isSnapshot);
    connect(add, &QAbstractButton::clicked, this, [this] { AddCustomFieldSheet::present(model_); });
    block->layout()->addWidget(add);
    customNote_ = new Hint(QStringLiteral("Fields this library needs that the schema does not have. "
                                          "They are searchable and go with every export."),
                           env_, std::nullopt, block);
    block->layout()->addWidget(customNote_);
    setCustomAdd();
    return block;
}

// The note explains what custom fields are for, so it shows only while the library has none and
// hides once the first one is there.
void MetadataForm::setCustomAdd() {
    customNote_->setVisible(facts_.customFields.empty());
}

// Returns at once; the answer arrives through `finished`. `question_` is shared with `askRemoval`,
// so while either question is open a further call to either method does nothing.
void MetadataForm::askRename(const MetadataField& field) {
    if (question_)
        return;
    question_ = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Rename field"),
                                QStringLiteral("Rename field"), QMessageBox::NoButton, this);
    auto* name = new QLineEdit(field.label, question_);
    name->setPlaceholderText(QStringLiteral("Name"));
    name->setObjectName(QStringLiteral("renameText"));
    // QMessageBox lays itself out on a grid. Rows count from 0, so `rowCount()` is the first row
    // after the existing ones: with 3 rows the edit goes into row 3, across the full width.
    if (auto* grid = qobject_cast<QGridLayout*>(question_->layout()))
        grid->addWidget(name, grid->rowCount(), 0, 1, grid->columnCount());
    QPushButton* rename = question_->addButton(QStringLiteral("Rename"), QMessageBox::AcceptRole);
    question_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question_->setWindowModality(Qt::WindowModal);
    // The key is copied because `field` is a reference that may not outlast the open box. The
    // button and the edit belong to the box, so they are read before it is deleted.
    connect(question_, &QMessageBox::finished, this, [this, rename, name, key = field.key] {
        if (question_->clickedButton() == rename)
            RecordForms::renameCustomField(model_, key, name->text());
        // The box is still emitting `finished`, so its deletion waits for the event loop. Clearing
        // the pointer at once lets the next question be asked.
        question_->deleteLater();
        question_ = nullptr;
    });
    // `open` does not block, unlike `exec`, so the form can still take new facts while the box
    // stands.
    question_->open();
}

// Counts the objects that hold a value before asking, so that the box can say what goes along with
// the field. Nothing is removed until the destructive button is chosen.
void MetadataForm::askRemoval(const MetadataField& field) {
    if (question_)
        return;
    int held = 0;
    try {
        held = customFieldUse(model_.library().catalog(), field.key);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The use of a custom field could not be read:" << error.what();
    }
    question_ =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Remove “") + field.label + QStringLiteral("”?"),
                        held > 0 ? QStringLiteral("It is filled in on ") + RecordForms::objectCount(held) +
                                       QStringLiteral("; those values are removed too.")
                                 : QStringLiteral("No object has a value in it."),
                        QMessageBox::NoButton, this);
    // The title becomes the main text and the sentence about the values moves to the informative
    // text below it, replacing the text given to the constructor.
    question_->setText(question_->windowTitle());
    question_->setInformativeText(held > 0 ? QStringLiteral("It is filled in on ") +
                                                 RecordForms::objectCount(held) +
                                                 QStringLiteral("; those values are removed too.")
                                           : QStringLiteral("No object has a value in it."));
    QPushButton* remove = question_->addButton(QStringLiteral("Remove Field"), QMessageBox::DestructiveRole);
    question_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question_->setWindowModality(Qt::WindowModal);
    // Ends as in `askRename`: only the one button acts, so Cancel or Escape leaves the field and
    // its values alone.
    connect(question_, &QMessageBox::finished, this, [this, remove, key = field.key] {
        if (question_->clickedButton() == remove)
            RecordForms::removeCustomField(model_, key);
        question_->deleteLater();
        question_ = nullptr;
    });
    question_->open();
}

} // namespace tessarin
