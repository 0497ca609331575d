#include "TessarinUI/ObjectTab/AnnotationsView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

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
    const auto kept = content_ ? CommitField::remember(content_) : std::map<QString, CommitField::Kept>{};
    if (content_)
        discard(content_);
    content_ = column(6, this);
    stack_->addWidget(content_);
    const Catalog& catalog = model_.library().catalog();
    const Theme& theme = env_.colors();
    std::optional<QString> note;
    std::vector<ObjectNote> notes;
    std::vector<AnnotationRow> shapes;
    bool shared = false;
    try {
        note = cullingNote(catalog, id_);
        notes = objectNotes(catalog, id_);
        shapes = annotations(catalog, id_);
        shared = privateNoteShared(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "What is written on the object could not be read:" << error.what();
    }
    QLayout* box = content_->layout();

    // No archive account can be signed in yet, so the note is shared with nobody by name.
    auto* privateNote = new CommitField(
        note.value_or(QString()), QStringLiteral("Private note…"),
        [this](const QString& text) { ObjectParts::setPrivateNote(model_, id_, text); }, env_, nullptr);
    privateNote->setObjectName(QStringLiteral("privateNote"));
    Tooltip::attach(privateNote, privateTooltip(shared, QString()), env_.isSnapshot);
    box->addWidget(row(QStringLiteral("private"), privateNote, content_));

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
    auto* add = new SheetButton(QStringLiteral("＋ Note"), false, theme, content_);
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
