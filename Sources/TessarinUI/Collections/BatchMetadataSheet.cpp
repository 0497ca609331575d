#include "TessarinUI/Collections/BatchMetadataSheet.h"

#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int batchSheetWidth = 440;

QString fieldTitle(const MetadataField& field) {
    return field.required ? field.label + QString::fromUtf8(" ★") : field.label;
}

QString placeholderFor(const MetadataField& field) {
    switch (field.type) {
    case FieldType::date:
        return QStringLiteral("YYYY-MM-DD");
    case FieldType::year:
        return QStringLiteral("e.g. -500 or 1650");
    default:
        return field.required ? QStringLiteral("Value (required)")
                              : QStringLiteral("Value (empty clears it)");
    }
}

} // namespace

BatchMetadataSheet::BatchMetadataSheet(AppModel& model, std::vector<qint64> ids, const ViewEnv& env,
                                       LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), ids_(std::move(ids)), env_(env), close_(std::move(close)) {
    setObjectName(QStringLiteral("batchMetadataSheet"));
    setFixedWidth(batchSheetWidth);
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* heading = new QLabel(title(), this);
    heading->setFont(Fonts::system(15, QFont::DemiBold));
    column->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(360);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(scroll);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(12);
    scroll->setWidget(list_);
    column->addWidget(scroll);

    // The window's font has no full-width plus sign: the plain one stands in for it.
    auto* another = new SheetButton(QStringLiteral("+ Another field"), false, theme, this);
    connect(another, &QPushButton::clicked, this, [this] { addRow(); });
    column->addWidget(another, 0, Qt::AlignLeft);
    column->addWidget(new Hint(QString::fromUtf8("Written on every selected object, replacing what each "
                                                 "holds in these fields. Ctrl+Z sets them back, one field "
                                                 "at a time."),
                               env_, std::nullopt, this));
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
    footer->addWidget(cancel);
    auto* applyButton = new SheetButton(QStringLiteral("Apply"), true, theme, this);
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    footer->addWidget(applyButton);
    column->addLayout(footer);

    const auto fields = allFields();
    rows_.push_back(Row{QUuid::createUuid(), fields.empty() ? QString() : fields.front().key, {}, {}});
    rebuild();
}

QString BatchMetadataSheet::title() const {
    const size_t count = ids_.size();
    return "Edit metadata for " + QString::number(count) + (count == 1 ? " object" : " objects");
}

std::vector<BatchMetadataSheet::Group> BatchMetadataSheet::groups() const {
    const auto& themes = model_.part<RecordThemes>();
    const RecordTheme first = ids_.empty() ? themes.libraryTheme() : themes.theme(ids_.front());
    std::vector<RecordTheme> list{first};
    for (const RecordTheme& each : themes.themes())
        if (each.id() != first.id())
            list.push_back(each);
    std::vector<Group> result;
    QSet<QString> seen;
    for (const RecordTheme& theme : list) {
        Group group{theme.name(), {}};
        for (const MetadataField& field : RecordForm::fields(theme)) {
            if (seen.contains(field.key))
                continue;
            seen.insert(field.key);
            group.fields.push_back(field);
        }
        if (!group.fields.empty())
            result.push_back(std::move(group));
    }
    Group custom{QStringLiteral("Custom fields"), {}};
    try {
        custom.fields = customFields(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The custom fields could not be read for the batch metadata sheet:"
                         << error.what();
    }
    if (!custom.fields.empty())
        result.push_back(std::move(custom));
    return result;
}

std::vector<MetadataField> BatchMetadataSheet::allFields() const {
    std::vector<MetadataField> all;
    for (const Group& group : groups())
        all.insert(all.end(), group.fields.begin(), group.fields.end());
    return all;
}

std::optional<MetadataField> BatchMetadataSheet::fieldOf(const Row& row) const {
    for (const MetadataField& field : allFields())
        if (field.key == row.key)
            return field;
    return std::nullopt;
}

void BatchMetadataSheet::chooseField(int row, const QString& key) {
    rows_.at(size_t(row)).key = key;
    rows_.at(size_t(row)).value.clear();
    rows_.at(size_t(row)).error.reset();
    rebuild();
}

void BatchMetadataSheet::setValue(int row, const QString& value) {
    rows_.at(size_t(row)).value = value;
}

void BatchMetadataSheet::addRow() {
    const auto fields = allFields();
    QString key;
    if (!fields.empty()) {
        key = fields.front().key;
        for (const MetadataField& field : fields) {
            const bool used =
                std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.key == field.key; });
            if (!used) {
                key = field.key;
                break;
            }
        }
    }
    rows_.push_back(Row{QUuid::createUuid(), key, {}, {}});
    rebuild();
}

void BatchMetadataSheet::removeRow(int row) {
    rows_.erase(rows_.begin() + row);
    rebuild();
}

void BatchMetadataSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        apply();
    else if (event->key() == Qt::Key_Escape)
        cancel();
    else
        QWidget::keyPressEvent(event);
}

void BatchMetadataSheet::cancel() {
    model_.part<WindowState>().setBatchMetadataIDs(std::nullopt);
}

void BatchMetadataSheet::apply() {
    QSet<QString> met;
    bool refused = false;
    std::vector<MetadataField> writes;
    for (Row& row : rows_) {
        const auto field = fieldOf(row);
        if (!field)
            continue;
        if (met.contains(field->key)) {
            row.error = field->label + " is already in the list";
            refused = true;
            continue;
        }
        met.insert(field->key);
        row.error = Metadata::validate(*field, row.value);
        refused = refused || row.error.has_value();
    }
    if (refused) {
        rebuild();
        return;
    }
    for (const Row& row : rows_)
        if (fieldOf(row))
            CardMenu::setMetadata(model_, row.key, row.value, ids_);
    if (rows_.size() > 1) {
        const size_t count = ids_.size();
        model_.part<NoticeModel>().setNotice(
            QString::number(rows_.size()) + " fields set on " + QString::number(count) +
            (count == 1 ? " object" : " objects") +
            QString::fromUtf8(" — Ctrl+Z sets them back, one field at a time"));
    }
    model_.part<WindowState>().setBatchMetadataIDs(std::nullopt);
}

void BatchMetadataSheet::rebuild() {
    // A menu of the old rows may be the one whose choice asked for this: they go once it is done.
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < int(rows_.size()); ++i)
        listLayout_->addWidget(rowView(i));
    listLayout_->addStretch(1);
}

QWidget* BatchMetadataSheet::rowView(int index) {
    const Theme& theme = env_.colors();
    const Row& row = rows_[size_t(index)];
    const auto field = fieldOf(row);
    auto* view = new QWidget(list_);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* chooser = new ChoiceBox(
        field ? fieldTitle(*field) : QString::fromUtf8("—"),
        [this, index](QMenu& menu) {
            for (const Group& group : groups()) {
                addMenuHeading(&menu, group.title);
                for (const MetadataField& each : group.fields) {
                    const QString key = each.key;
                    menu.addAction(menuText(fieldTitle(each)), this,
                                   [this, index, key] { chooseField(index, key); });
                }
            }
        },
        env_, view);
    line->addWidget(chooser, 1);
    if (rows_.size() >= 2) {
        auto* minus = new SheetButton(QString::fromUtf8("−"), false, theme, view);
        Tooltip::attach(minus, QStringLiteral("Leave this field as it is"), env_.isSnapshot);
        connect(minus, &QPushButton::clicked, this, [this, index] { removeRow(index); });
        line->addWidget(minus);
    }
    column->addLayout(line);
    if (!field)
        return view;

    if (field->type == FieldType::vocab || field->type == FieldType::select) {
        std::vector<QString> choices;
        if (field->type == FieldType::select) {
            choices = field->options.value_or(std::vector<QString>{});
        } else {
            try {
                choices = vocabTerms(model_.library().catalog(), field->vocab.value_or(QString()));
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The vocabulary could not be read for the batch metadata sheet:"
                                 << error.what();
            }
        }
        auto* value = new ChoiceBox(
            row.value.isEmpty() ? QString::fromUtf8("— (clears it)") : row.value,
            [this, index, choices](QMenu& menu) {
                menu.addAction(QString::fromUtf8("—"), this, [this, index] {
                    setValue(index, QString());
                    rebuild();
                });
                for (const QString& choice : choices)
                    menu.addAction(menuText(choice), this, [this, index, choice] {
                        setValue(index, choice);
                        rebuild();
                    });
            },
            env_, view);
        column->addWidget(value);
    } else {
        auto* box = new QLineEdit(row.value, view);
        panelField(box, theme);
        box->setPlaceholderText(placeholderFor(*field));
        connect(box, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { setValue(index, text); });
        column->addWidget(box);
    }
    if (row.error)
        column->addWidget(new Hint(*row.error, env_, Theme::danger, view));
    else if (field->help)
        column->addWidget(new Hint(*field->help, env_, std::nullopt, view));
    return view;
}

} // namespace tessarin
