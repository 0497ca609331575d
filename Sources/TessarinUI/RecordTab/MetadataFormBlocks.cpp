#include "TessarinUI/RecordTab/MetadataForm.h"

#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/Collections/MetadataPresets.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCatalog/Themes/ValuesOutsideTheme.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimitedLabel.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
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

QWidget* MetadataForm::templateRow(const RecordTheme& theme, QWidget* parent) {
    QWidget* block = column(4, parent);
    std::vector<MetadataPreset> templates;
    try {
        templates = presets(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The templates could not be read:" << error.what();
    }
    auto* box = new ChoiceBox(
        QStringLiteral("Apply a template…"),
        [this, templates, themeId = theme.id()](QMenu& menu) {
            auto item = [this, &menu](const MetadataPreset& preset) {
                connect(menu.addAction(menuText(preset.name)), &QAction::triggered, this,
                        [this, id = preset.id] { RecordForms::applyTemplate(model_, id, id_); });
            };
            std::vector<const MetadataPreset*> elsewhere;
            for (const MetadataPreset& preset : templates) {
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

QWidget* MetadataForm::loanReminder(const MetadataValues& values, QWidget* parent) {
    QWidget* block = column(4, parent);
    const auto reminder = values.find(Metadata::loanReminderKey());
    auto* remind =
        new CheckBox(QStringLiteral("Remind me when the return date is reached"), env_.colors(), block);
    remind->setObjectName(QStringLiteral("loanReminder"));
    remind->setCheckable(true);
    remind->setChecked(reminder != values.end() && reminder->second == QLatin1String("1"));
    connect(remind, &QAbstractButton::toggled, this, [this, remind = QPointer<CheckBox>(remind)](bool on) {
        if (model_.part<RecordActions>().setMetadata(
                id_, std::map<QString, QString>{
                         {Metadata::loanReminderKey(), on ? QStringLiteral("1") : QString()}}))
            return;
        if (!remind)
            return;
        // Not stored: the box goes back to what the record holds.
        const QSignalBlocker quiet(remind);
        remind->setChecked(!on);
    });
    block->layout()->addWidget(remind);
    if (loanDue(values, DayDates::today()))
        block->layout()->addWidget(new Hint(QStringLiteral("This loan is due back — return date ") +
                                                values.at(QStringLiteral("loan_end")) + QStringLiteral("."),
                                            env_, env_.colors().alert, block));
    return block;
}

QWidget* MetadataForm::otherThemes(QWidget* parent) {
    std::vector<OutsideValue> outside;
    try {
        outside = valuesOutsideTheme(model_.library().catalog(), id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The values outside the theme could not be read:" << error.what();
    }
    if (outside.empty())
        return nullptr;
    const Theme& theme = env_.colors();
    QWidget* block = column(4, parent);
    auto* toggle = new QPushButton(block);
    toggle->setObjectName(QStringLiteral("otherThemes"));
    toggle->setFlat(true);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setIcon(
        QIcon(Symbols::pixmap(showOther_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                              9, theme.ink, devicePixelRatioF())));
    toggle->setText(QStringLiteral("From other themes (") + QString::number(outside.size()) +
                    QStringLiteral(")"));
    toggle->setFont(Fonts::system(12, QFont::Medium));
    toggle->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; text-align: left; margin-top: 8px; }")
            .arg(theme.ink.name()));
    connect(toggle, &QPushButton::clicked, this, [this] { setShowOther(!showOther_); });
    block->layout()->addWidget(toggle);
    if (!showOther_)
        return block;
    for (const OutsideValue& value : outside) {
        auto* row = new QWidget(block);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* label = new QLabel(value.label, row);
        label->setFont(Fonts::system(11));
        label->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
        line->addWidget(label, 0, Qt::AlignTop);
        line->addStretch(1);
        auto* text = new LineLimitedLabel(value.value, 2, row);
        text->setObjectName(QStringLiteral("outsideValue"));
        text->setFont(Fonts::system(11, QFont::Medium));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name()));
        line->addWidget(text, 0, Qt::AlignTop);
        block->layout()->addWidget(row);
    }
    auto* move = new SheetButton(QStringLiteral("Move to this theme"), false, theme, block);
    Tooltip::attach(
        move,
        QStringLiteral("Copies these values into this theme’s fields where a crosswalk says which — only "
                       "into fields that are empty. Nothing is deleted."),
        env_.isSnapshot);
    connect(move, &QAbstractButton::clicked, this,
            [this] { model_.part<RecordThemes>().moveValuesIntoTheme(id_); });
    block->layout()->addWidget(move);
    block->layout()->addWidget(
        new Hint(QStringLiteral("Kept, exported and pushed as they are; written under another "
                                "theme or in a field that has been retired."),
                 env_, std::nullopt, block));
    return block;
}

QWidget* MetadataForm::customFields(const MetadataValues& values, QWidget* parent) {
    std::vector<MetadataField> custom;
    try {
        custom = tessarin::customFields(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The custom fields could not be read:" << error.what();
    }
    QWidget* block = column(10, parent);
    block->layout()->addWidget(subheading(QStringLiteral("Custom fields"), block));
    for (const MetadataField& field : custom) {
        auto* row = new QWidget(block);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addWidget(entry(field, values, {}, row), 1);
        auto* more = new QToolButton(row);
        more->setObjectName(QStringLiteral("customMenu:") + field.key);
        more->setAutoRaise(true);
        more->setIcon(
            QIcon(Symbols::pixmap(QStringLiteral("ellipsis"), 11, env_.colors().stone, devicePixelRatioF())));
        more->setFixedWidth(22);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton { border: none; margin-top: 16px; }"
                                           "QToolButton::menu-indicator { image: none; }"));
        auto* menu = new QMenu(more);
        connect(menu->addAction(QStringLiteral("Rename…")), &QAction::triggered, this,
                [this, field] { askRename(field); });
        connect(menu->addAction(QStringLiteral("Remove…")), &QAction::triggered, this,
                [this, field] { askRemoval(field); });
        giveMnemonics(menu);
        more->setMenu(menu);
        Tooltip::attach(more, QStringLiteral("Rename or remove this field — for every object in the library"),
                        env_.isSnapshot);
        line->addWidget(more, 0, Qt::AlignTop);
        block->layout()->addWidget(row);
    }
    auto* add = new SheetButton(QStringLiteral("+ Add field…"), false, env_.colors(), block);
    Tooltip::attach(
        add,
        QStringLiteral("A field of your own — text, a number, a date or a list of choices — on every "
                       "object in this library."),
        env_.isSnapshot);
    connect(add, &QAbstractButton::clicked, this, [this] { AddCustomFieldSheet::present(model_); });
    block->layout()->addWidget(add);
    if (custom.empty())
        block->layout()->addWidget(
            new Hint(QStringLiteral("Fields this library needs that the schema does not have. "
                                    "They are searchable and go with every export."),
                     env_, std::nullopt, block));
    return block;
}

void MetadataForm::askRename(const MetadataField& field) {
    if (question_)
        return;
    question_ = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Rename field"),
                                QStringLiteral("Rename field"), QMessageBox::NoButton, this);
    auto* name = new QLineEdit(field.label, question_);
    name->setPlaceholderText(QStringLiteral("Name"));
    name->setObjectName(QStringLiteral("renameText"));
    if (auto* grid = qobject_cast<QGridLayout*>(question_->layout()))
        grid->addWidget(name, grid->rowCount(), 0, 1, grid->columnCount());
    QPushButton* rename = question_->addButton(QStringLiteral("Rename"), QMessageBox::AcceptRole);
    question_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question_->setWindowModality(Qt::WindowModal);
    connect(question_, &QMessageBox::finished, this, [this, rename, name, key = field.key] {
        if (question_->clickedButton() == rename)
            RecordForms::renameCustomField(model_, key, name->text());
        question_->deleteLater();
        question_ = nullptr;
    });
    question_->open();
}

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
    question_->setText(question_->windowTitle());
    question_->setInformativeText(held > 0 ? QStringLiteral("It is filled in on ") +
                                                 RecordForms::objectCount(held) +
                                                 QStringLiteral("; those values are removed too.")
                                           : QStringLiteral("No object has a value in it."));
    QPushButton* remove = question_->addButton(QStringLiteral("Remove Field"), QMessageBox::DestructiveRole);
    question_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question_->setWindowModality(Qt::WindowModal);
    connect(question_, &QMessageBox::finished, this, [this, remove, key = field.key] {
        if (question_->clickedButton() == remove)
            RecordForms::removeCustomField(model_, key);
        question_->deleteLater();
        question_ = nullptr;
    });
    question_->open();
}

} // namespace tessarin
