#include "TessarinUI/ObjectTab/AnnotationsView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {
namespace {

template <typename Value, typename Read> Value readOr(Value empty, Read read) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "What is written on the object could not be read:" << error.what();
        return empty;
    }
}

} // namespace

AnnotationsView::AnnotationsView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    refresh();
}

QString AnnotationsView::privateTooltip(bool shared, const QString& who) {
    if (shared)
        return QStringLiteral("Shared with your organisation when pushed, as ") +
               (who.isEmpty() ? QStringLiteral("you") : who) + QStringLiteral(".");
    return QStringLiteral("Yours alone — also in the archive. N in Sort writes it too.");
}

QString AnnotationsView::sharedAs(const ArchiveAccount& account) {
    return account.displayName.value_or(account.email);
}

QString AnnotationsView::shareTitle(const ArchiveAccount::Organisation& organisation) {
    return QStringLiteral("Share with ") + organisation.name.value_or(QStringLiteral("my organisation"));
}

QWidget* AnnotationsView::row(const QString& label, QWidget* content, QWidget* parent) const {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* name = new QLabel(label, line);
    name->setFont(Fonts::system(10));
    name->setFixedWidth(44);
    name->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().stone.name()));
    layout->addWidget(name, 0, Qt::AlignVCenter);
    content->setParent(line);
    layout->addWidget(content, 1);
    return line;
}

void AnnotationsView::refresh() {
    const Catalog& catalog = model_.library().catalog();
    // Each read stands alone, so one that fails empties only its own part of the list.
    Shown now{readOr(std::optional<QString>{}, [&] { return cullingNote(catalog, id_); }),
              readOr(std::vector<ObjectNote>{}, [&] { return objectNotes(catalog, id_); }),
              readOr(std::vector<AnnotationRow>{}, [&] { return annotations(catalog, id_); }),
              readOr(false, [&] { return privateNoteShared(catalog, id_); }),
              model_.part<ArchiveModel>().archiveAccount()};
    // The rows stay as the user has them until what they show changed.
    if (content_ && now == shown_)
        return;
    shown_ = std::move(now);
    const std::optional<QString>& note = shown_.note;
    const std::vector<ObjectNote>& notes = shown_.notes;
    const std::vector<AnnotationRow>& shapes = shown_.shapes;
    const bool shared = shown_.shared;
    const std::optional<ArchiveAccount>& account = shown_.account;
    const auto kept = content_ ? CommitField::remember(content_) : std::map<QString, CommitField::Kept>{};
    if (content_)
        discard(content_);
    content_ = column(6, this);
    stack_->addWidget(content_);
    const Theme& theme = env_.colors();
    QLayout* box = content_->layout();

    auto* privateColumn = column(3, nullptr);
    auto* privateNote = new CommitField(
        note.value_or(QString()), QStringLiteral("Private note…"),
        [this](const QString& text) { ObjectParts::setPrivateNote(model_, id_, text); }, env_, privateColumn);
    privateNote->setObjectName(QStringLiteral("privateNote"));
    Tooltip::attach(privateNote, privateTooltip(shared, account ? sharedAs(*account) : QString()),
                    env_.isSnapshot);
    privateColumn->layout()->addWidget(privateNote);
    if (account && account->organisation) {
        auto* share = new CheckBox(shareTitle(*account->organisation), theme, privateColumn);
        share->setObjectName(QStringLiteral("shareNote"));
        share->setCheckable(true);
        share->setChecked(shared);
        Tooltip::attach(share,
                        QStringLiteral("Your organisation sees it on the object in the archive, with your "
                                       "name. Nobody else does."),
                        env_.isSnapshot);
        connect(share, &QAbstractButton::toggled, this,
                [this](bool on) { ObjectParts::setPrivateNoteShared(model_, id_, on); });
        privateColumn->layout()->addWidget(share);
    }
    box->addWidget(row(QStringLiteral("private"), privateColumn, content_));

    for (const ObjectNote& pinned : notes) {
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = new CommitField(
            pinned.text, QStringLiteral("Note…"),
            [this, noteId = pinned.id](const QString& value) {
                ObjectParts::updateNote(model_, noteId, value);
            },
            env_, content);
        text->setObjectName(QStringLiteral("note:") + QString::number(pinned.id));
        line->addWidget(text, 1);
        auto* remove = new SheetButton(QStringLiteral("✕"), false, theme, content);
        remove->setObjectName(QStringLiteral("deleteNote:") + QString::number(pinned.id));
        Tooltip::attach(remove, QStringLiteral("Delete"), env_.isSnapshot);
        connect(remove, &QAbstractButton::clicked, this,
                [this, noteId = pinned.id] { ObjectParts::deleteNote(model_, noteId); });
        line->addWidget(remove);
        box->addWidget(row(QStringLiteral("note"), content, content_));
    }
    for (const AnnotationRow& shape : shapes) {
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(shape.label.value_or(QStringLiteral("—")), content);
        label->setFont(Fonts::system(11));
        label->setStyleSheet(QStringLiteral("color: %1").arg((shape.label ? theme.ink : theme.stone).name()));
        line->addWidget(label);
        line->addStretch(1);
        auto* remove = new SheetButton(QStringLiteral("✕"), false, theme, content);
        remove->setObjectName(QStringLiteral("deleteAnnotation:") + QString::number(shape.id));
        Tooltip::attach(remove, QStringLiteral("Delete"), env_.isSnapshot);
        connect(remove, &QAbstractButton::clicked, this,
                [this, shapeId = shape.id] { ObjectParts::deleteAnnotation(model_, shapeId); });
        line->addWidget(remove);
        box->addWidget(row(shape.type, content, content_));
    }
    auto* add = new SheetButton(QStringLiteral("+ Note"), false, theme, content_);
    connect(add, &QAbstractButton::clicked, this,
            [this] { model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNote{id_}); });
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(add);
    addLine->addStretch(1);
    static_cast<QVBoxLayout*>(box)->addLayout(addLine);
    nothingWritten_ = notes.empty() && shapes.empty() && note.value_or(QString()).isEmpty();
    if (nothingWritten_)
        box->addWidget(
            new Hint(QStringLiteral("Nothing written on this object yet."), env_, std::nullopt, content_));
    CommitField::restore(content_, kept);
}

} // namespace tessarin
