/*
 * Lists an object's private note, pinned notes and annotation shapes as keyed rows that can be
 * edited or deleted. showFacts gathers the facts and the archive account into a Shown value,
 * compares it with the last one, and makes or updates the rows that differ. Edits go straight to
 * ObjectParts, by object, note or shape id, and reach the rows again through refresh or showFacts.
 * The row builders give widgets object names by which the update code later finds them, so the
 * names on both sides must agree.
 */
#include "TessarinUI/ObjectTab/AnnotationsView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectPartsFacts.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {
// Whether a shape row's label shows the dash of a shape without a label.
constexpr const char* unlabelled = "unlabelled";
} // namespace

AnnotationsView::AnnotationsView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : AnnotationsView(model, id, objectPartsFacts(model.library().catalog(), id), env, parent) {}

// rows_ works on the layout of rowsBox_, so rowsBox_ has to be initialised first, as the
// declaration order in the class has it.
AnnotationsView::AnnotationsView(AppModel& model, qint64 id, const ObjectPartsFacts& facts,
                                 const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), rowsBox_(column(6, this)),
      rows_(static_cast<QVBoxLayout*>(rowsBox_->layout())) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(rowsBox_);
    auto* add = new SheetButton(QStringLiteral("+ Note"), false, env_.colors(), this);
    // Raises the prompt for this object and adds no row itself; a new note appears once showFacts
    // is given it.
    connect(add, &QAbstractButton::clicked, this,
            [this] { model_.part<WindowState>().setNamePrompt(NamePrompts::ObjectNote{id_}); });
    auto* addLine = new QHBoxLayout;
    addLine->addWidget(add);
    addLine->addStretch(1);
    stack->addLayout(addLine);
    nothingHint_ = new Hint(QStringLiteral("Nothing written on this object yet."), env_, std::nullopt, this);
    stack->addWidget(nothingHint_);
    // Needs nothingHint_, which it shows or hides, so it runs after the widgets are made.
    showFacts(facts);
}

// A shared note with an empty `who` reads "Shared with your organisation when pushed, as you." For
// an unshared note `who` is ignored.
QString AnnotationsView::privateTooltip(bool shared, const QString& who) {
    if (shared)
        return QStringLiteral("Shared with your organisation when pushed, as ") +
               (who.isEmpty() ? QStringLiteral("you") : who) + QStringLiteral(".");
    return QStringLiteral("Yours alone — also in the archive. N in Sort writes it too.");
}

QString AnnotationsView::sharedAs(const ArchiveAccount& account) {
    return account.displayName.value_or(account.email);
}

// An organisation without a name gives "Share with my organisation".
QString AnnotationsView::shareTitle(const ArchiveAccount::Organisation& organisation) {
    return QStringLiteral("Share with ") + organisation.name.value_or(QStringLiteral("my organisation"));
}

// Wraps content in a line with a narrow name label at its left and takes ownership of it: the
// builders hand it over without a parent.
QWidget* AnnotationsView::row(const QString& label, QWidget* content, QWidget* parent,
                              QWidget* firstLine) const {
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* name = new QLabel(label, line);
    name->setObjectName(QStringLiteral("rowName"));
    name->setFont(Fonts::system(10));
    name->setFixedWidth(44);
    // The colour is looked up inside the lambda, so each run uses the theme of that moment.
    restyle(name, [this, name] {
        name->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().stone.name()));
    });
    const int lineHeight = (firstLine ? firstLine : content)->sizeHint().height();
    name->setContentsMargins(0, std::max(0, (lineHeight - name->sizeHint().height()) / 2), 0, 0);
    layout->addWidget(name, 0, Qt::AlignTop);
    content->setParent(line);
    layout->addWidget(content, 1);
    return line;
}

// Cheap to call when nothing changed, as showFacts returns early on equal values.
void AnnotationsView::refresh() {
    showFacts(objectPartsFacts(model_.library().catalog(), id_));
}

// Each changed row is set in place, so typing in one note survives another note arriving or changing.
void AnnotationsView::showFacts(const ObjectPartsFacts& facts) {
    // The account comes from the archive model and not from the facts, so signing in or out also
    // counts as a change.
    Shown now{facts.privateNote, facts.notes, facts.annotations, facts.privateNoteShared,
              model_.part<ArchiveModel>().archiveAccount()};
    // built_ is needed for the first call: an object without notes or shapes and without an
    // account equals the default Shown, and its private row would not be made.
    if (built_ && now == shown_)
        return;
    std::vector<KeyedRows::Row> listed;
    // The private row is listed even when there is no note, so there is a field to write one in.
    // The lambdas hold copies, independent of `now`, which is moved away below.
    listed.push_back(
        {QStringLiteral("private"),
         !built_ || now.note != shown_.note || now.shared != shown_.shared || now.account != shown_.account,
         [this, note = now.note, shared = now.shared, account = now.account] {
             return privateRow(note, shared, account);
         },
         [this, note = now.note, shared = now.shared, account = now.account](QWidget* row) {
             setPrivateRow(row, note, shared, account);
         }});
    for (const ObjectNote& pinned : now.notes) {
        // Matched by id, not by position. When notes 3 and 5 become 3, 4 and 5, notes 3 and 5 are
        // compared with their own earlier state, and just 4, which has none, is flagged.
        const auto before = std::find_if(shown_.notes.begin(), shown_.notes.end(),
                                         [&](const ObjectNote& was) { return was.id == pinned.id; });
        // Serves as the row's key and as the object name of its field. noteRow must give the field
        // this same name, or the findChild below returns null. The prefix keeps note 4 apart from
        // shape 4.
        const QString key = QStringLiteral("note:") + QString::number(pinned.id);
        listed.push_back(
            {key, before == shown_.notes.end() || !(*before == pinned),
             [this, pinned] { return noteRow(pinned); },
             [key, text = pinned.text](QWidget* row) { row->findChild<CommitField*>(key)->setText(text); }});
    }
    for (const AnnotationRow& shape : now.shapes) {
        const auto before = std::find_if(shown_.shapes.begin(), shown_.shapes.end(),
                                         [&](const AnnotationRow& was) { return was.id == shape.id; });
        listed.push_back({QStringLiteral("shape:") + QString::number(shape.id),
                          before == shown_.shapes.end() || !(*before == shape),
                          [this, shape] { return shapeRow(shape); },
                          [this, shape](QWidget* row) { setShapeRow(row, shape); }});
    }
    rows_.show(listed);
    built_ = true;
    // Replaced after the comparisons above have used the old values. `now` is moved from here, so
    // what follows reads shown_.
    shown_ = std::move(now);
    // A private note that is set but empty counts as nothing written.
    nothingWritten_ =
        shown_.notes.empty() && shown_.shapes.empty() && shown_.note.value_or(QString()).isEmpty();
    nothingHint_->setVisible(nothingWritten_);
}

// Fills a new row and updates an existing one alike. It relies on the object names "privateNote"
// and "shareNote" set in privateRow.
void AnnotationsView::setPrivateRow(QWidget* row, const std::optional<QString>& note, bool shared,
                                    const std::optional<ArchiveAccount>& account) const {
    auto* privateNote = row->findChild<CommitField*>(QStringLiteral("privateNote"));
    privateNote->setText(note.value_or(QString()));
    Tooltip::of(privateNote)->setText(privateTooltip(shared, account ? sharedAs(*account) : QString()));
    // Only an account of an organisation can share the note; the box stands hidden for another.
    auto* share = row->findChild<CheckBox*>(QStringLiteral("shareNote"));
    const bool organised = account && account->organisation;
    share->setVisible(organised);
    // setChecked emits toggled, whose handler stores the shared flag. Blocking the signals until
    // the end of this method keeps showing a value from writing it back.
    const QSignalBlocker quiet(share);
    // Without an organisation there is nothing to dereference; the old title stays on the hidden
    // box.
    if (organised)
        share->setText(shareTitle(*account->organisation));
    share->setChecked(shared);
}

void AnnotationsView::setShapeRow(QWidget* row, const AnnotationRow& shape) const {
    row->findChild<QLabel*>(QStringLiteral("rowName"))->setText(shape.type);
    auto* label = row->findChild<QLabel*>(QStringLiteral("annotationLabel"));
    label->setText(shape.label.value_or(QStringLiteral("—")));
    // Kept on the label so that a later recolouring can tell a missing label without the shape at
    // hand. A shape really labelled "—" still counts as labelled. It must be set before
    // colourShapeLabel reads it.
    label->setProperty(unlabelled, !shape.label);
    colourShapeLabel(label);
}

// Run by setShapeRow and by the restyle lambda of shapeRow. While the property is not set yet,
// toBool gives false and the ink colour is used.
void AnnotationsView::colourShapeLabel(QLabel* label) const {
    const Theme& theme = env_.colors();
    const bool blank = label->property(unlabelled).toBool();
    label->setStyleSheet(QStringLiteral("color: %1").arg((blank ? theme.stone : theme.ink).name()));
}

QWidget* AnnotationsView::privateRow(const std::optional<QString>& note, bool shared,
                                     const std::optional<ArchiveAccount>& account) {
    const Theme& theme = env_.colors();
    auto* privateColumn = column(3, nullptr);
    auto* privateNote = new CommitField(
        note.value_or(QString()), QStringLiteral("Private note…"),
        [this](const QString& text) { ObjectParts::setPrivateNote(model_, id_, text); }, env_, privateColumn);
    privateNote->setObjectName(QStringLiteral("privateNote"));
    Tooltip::attach(privateNote, privateTooltip(shared, account ? sharedAs(*account) : QString()),
                    env_.isSnapshot);
    privateColumn->layout()->addWidget(privateNote);
    auto* share = new CheckBox(QString(), theme, privateColumn);
    share->setObjectName(QStringLiteral("shareNote"));
    share->setCheckable(true);
    Tooltip::attach(share,
                    QStringLiteral("Your organisation sees it on the object in the archive, with your "
                                   "name. Nobody else does."),
                    env_.isSnapshot);
    // toggled also fires for changes made by code, which is why setPrivateRow blocks it.
    connect(share, &QAbstractButton::toggled, this,
            [this](bool on) { ObjectParts::setPrivateNoteShared(model_, id_, on); });
    privateColumn->layout()->addWidget(share);
    // The note field is passed as the first line, so the name stands beside it and not beside the
    // field and box together.
    QWidget* made = row(QStringLiteral("private"), privateColumn, rowsBox_, privateNote);
    // Has to follow row(), which puts the column under `made`, where findChild searches.
    setPrivateRow(made, note, shared, account);
    return made;
}

QWidget* AnnotationsView::noteRow(const ObjectNote& pinned) {
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    // The callbacks of this row copy the note's id, as `pinned` is a reference they may outlive.
    auto* text = new CommitField(
        pinned.text, QStringLiteral("Note…"),
        [this, noteId = pinned.id](const QString& value) { ObjectParts::updateNote(model_, noteId, value); },
        env_, content);
    text->setObjectName(QStringLiteral("note:") + QString::number(pinned.id));
    line->addWidget(text, 1);
    auto* remove = new SheetButton(QStringLiteral("✕"), false, env_.colors(), content);
    remove->setObjectName(QStringLiteral("deleteNote:") + QString::number(pinned.id));
    Tooltip::attach(remove, QStringLiteral("Delete"), env_.isSnapshot);
    connect(remove, &QAbstractButton::clicked, this,
            [this, noteId = pinned.id] { ObjectParts::deleteNote(model_, noteId); });
    line->addWidget(remove);
    return row(QStringLiteral("note"), content, rowsBox_);
}

QWidget* AnnotationsView::shapeRow(const AnnotationRow& shape) {
    const Theme& theme = env_.colors();
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(content);
    // The same name in each shape row; there is no clash because setShapeRow searches inside one
    // row.
    label->setObjectName(QStringLiteral("annotationLabel"));
    label->setFont(Fonts::system(11));
    restyle(label, [this, label] { colourShapeLabel(label); });
    line->addWidget(label);
    line->addStretch(1);
    auto* remove = new SheetButton(QStringLiteral("✕"), false, theme, content);
    remove->setObjectName(QStringLiteral("deleteAnnotation:") + QString::number(shape.id));
    Tooltip::attach(remove, QStringLiteral("Delete"), env_.isSnapshot);
    connect(remove, &QAbstractButton::clicked, this,
            [this, shapeId = shape.id] { ObjectParts::deleteAnnotation(model_, shapeId); });
    line->addWidget(remove);
    QWidget* made = row(shape.type, content, rowsBox_);
    // Gives the label its text and colour, which are not set above, by the same path as a later
    // update.
    setShapeRow(made, shape);
    return made;
}

} // namespace tessarin
