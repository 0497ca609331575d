#include "TessarinUI/RecordTab/AddCustomFieldSheet.h"

#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QString typeName(FieldType type) {
    switch (type) {
    case FieldType::text:
        return QStringLiteral("Text");
    case FieldType::number:
        return QStringLiteral("Number");
    case FieldType::date:
        return QStringLiteral("Date");
    case FieldType::select:
        return QStringLiteral("List");
    case FieldType::vocab:
        return QStringLiteral("Vocabulary");
    case FieldType::year:
        return QStringLiteral("Year");
    }
    return {};
}

} // namespace

void AddCustomFieldSheet::present(AppModel& model) {
    model.part<WindowState>().presentLightbox([&model](const ViewEnv& env, const LightboxClose& close) {
        return new AddCustomFieldSheet(model, env, close);
    });
}

AddCustomFieldSheet::AddCustomFieldSheet(AppModel& model, const ViewEnv& env, LightboxClose close,
                                         QWidget* parent)
    : QWidget(parent), model_(model), close_(std::move(close)) {
    setObjectName(QStringLiteral("addCustomField"));
    setFixedWidth(420);
    const Theme& theme = env.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);
    auto* heading = new QLabel(QStringLiteral("Add a field"), this);
    heading->setFont(Fonts::system(15, QFont::DemiBold));
    heading->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name()));
    stack->addWidget(heading);
    name_ = new QLineEdit(this);
    panelField(name_, theme);
    name_->setPlaceholderText(QStringLiteral("Name"));
    stack->addWidget(name_);
    Segmented::Options types;
    for (FieldType type : customTypes())
        types.push_back({int(type), typeName(type)});
    type_ = new Segmented(types, {}, theme, this);
    type_->setSelection(int(FieldType::text));
    stack->addWidget(type_, 0, Qt::AlignLeft);
    choices_ = new QLineEdit(this);
    panelField(choices_, theme);
    choices_->setPlaceholderText(QStringLiteral("Choices, separated by commas"));
    choices_->setVisible(false);
    type_->chosen = [this](int value) {
        type_->setSelection(value);
        choices_->setVisible(FieldType(value) == FieldType::select);
    };
    stack->addWidget(choices_);
    problem_ = new Hint(QString(), env, Theme::danger, this);
    problem_->setVisible(false);
    stack->addWidget(problem_);
    stack->addWidget(
        new Hint(QStringLiteral("Every object of this library gets the field; it is searchable and goes "
                                "with every export."),
                 env, std::nullopt, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancel, &QAbstractButton::clicked, this, [this] { close_(); });
    buttons->addWidget(cancel);
    auto* add = new SheetButton(QStringLiteral("Add Field"), true, theme, this);
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (this->add())
            close_();
    });
    buttons->addWidget(add);
    stack->addLayout(buttons);
}

bool AddCustomFieldSheet::add() {
    const FieldType type = FieldType(type_->selection());
    std::vector<QString> options;
    if (type == FieldType::select)
        for (const QString& choice : choices_->text().split(QLatin1Char(',')))
            if (!choice.trimmed().isEmpty())
                options.push_back(choice.trimmed());
    try {
        addCustomField(model_.library().catalog(), name_->text(), type, options);
    } catch (const std::exception& error) {
        problem_->setText(QString::fromUtf8(error.what()));
        problem_->setVisible(true);
        return false;
    }
    model_.part<CatalogChanges>().announce({{}, Change::record});
    model_.part<NoticeModel>().setNotice(QStringLiteral("Field added: ") + name_->text().trimmed());
    return true;
}

} // namespace tessarin
