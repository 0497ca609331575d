#include "TessarinUI/Window/NamePromptView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Text/TextTrim.h"
#include "TessarinUI/Collections/CollectionActions.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QString trimmedSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == ' ' || c == '\t'; };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* item = new QLabel(text, parent);
    item->setFont(font);
    item->setWordWrap(true);
    QPalette palette = item->palette();
    palette.setColor(QPalette::WindowText, color);
    item->setPalette(palette);
    return item;
}

} // namespace

NamePromptView::NamePromptView(AppModel& model, NamePrompt prompt, const ViewEnv& env, LightboxClose close,
                               QWidget* parent)
    : QWidget(parent), model_(model), prompt_(std::move(prompt)), env_(env), close_(std::move(close)) {
    setObjectName(QStringLiteral("namePrompt"));
    setFixedWidth(360);
    const Theme& theme = env.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(12);

    title_ = label(QString(), Fonts::system(15, QFont::DemiBold), theme.ink, this);
    stack->addWidget(title_);

    field_ = new QLineEdit(NamePrompts::initialText(prompt_), this);
    field_->setPlaceholderText(NamePrompts::fieldTitle(prompt_));
    field_->setAccessibleName(NamePrompts::fieldTitle(prompt_));
    panelField(field_, theme);
    stack->addWidget(field_);

    if (std::holds_alternative<NamePrompts::RenameObject>(prompt_)) {
        onDisk_ = new QCheckBox(QStringLiteral("Also rename the original file on disk"), this);
        onDisk_->setFont(Fonts::system(12));
        stack->addWidget(onDisk_);
        connect(onDisk_, &QCheckBox::toggled, this, [this] { refresh(); });
    }

    note_ = label(QString(), Fonts::system(11), theme.stone, this);
    stack->addWidget(note_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cancel);
    commit_ = new QPushButton(NamePrompts::commitLabel(prompt_), this);
    commit_->setDefault(true);
    buttons->addWidget(commit_);
    stack->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { close_(); });
    connect(commit_, &QPushButton::clicked, this, [this] { commit(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { commit(); });
    connect(field_, &QLineEdit::textChanged, this, [this] { refresh(); });
    refresh();
    // Typing goes into the field from the moment the sheet opens.
    setFocusProxy(field_);
}

QString NamePromptView::title() const {
    return title_->text();
}

QString NamePromptView::note() const {
    return note_->text();
}

void NamePromptView::refresh() {
    title_->setText(NamePrompts::title(prompt_, int(model_.part<SortModel>().grid().selection.size())));
    note_->setText(NamePrompts::note(prompt_, onDisk_ && onDisk_->isChecked()));
    commit_->setEnabled(NamePrompts::acceptsEmpty(prompt_) ||
                        !trimmedSpacesAndTabs(field_->text()).isEmpty());
}

void NamePromptView::commit() {
    const QString name = field_->text();
    if (!NamePrompts::acceptsEmpty(prompt_) && trimmedSpacesAndTabs(name).isEmpty())
        return;
    run(name);
    close_();
}

void NamePromptView::run(const QString& name) {
    using namespace NamePrompts;
    if (const auto* p = std::get_if<NewCollection>(&prompt_)) {
        Q_UNUSED(p);
        createCollection(model_, name);
    } else if (const auto* p = std::get_if<NewSubCollection>(&prompt_)) {
        createSubCollection(model_, name, p->parent);
    } else if (const auto* p = std::get_if<RenameCollection>(&prompt_)) {
        renameCollection(model_, p->id, name);
    } else if (const auto* p = std::get_if<RenameObject>(&prompt_)) {
        try {
            model_.library().renameObject(p->id, name, onDisk_ && onDisk_->isChecked());
            model_.part<CatalogChanges>().announce({{p->id}, Change::name});
        } catch (const std::exception& error) {
            model_.part<NoticeModel>().setFailure("Not renamed: " + QString::fromUtf8(error.what()));
        }
    } else {
        // The commands behind the other kinds (templates, notes, canvases, places) are not part of
        // this build; their prompts are never opened.
        model_.part<NoticeModel>().setFailure("That is not available in this version: " +
                                              NamePrompts::title(prompt_, 0));
    }
}

} // namespace tessarin
