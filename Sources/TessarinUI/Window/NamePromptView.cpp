/*
 * One sheet serves every kind of name prompt: the alternative held in prompt_ decides the texts,
 * the optional controls and what committing does. The constructor builds the controls and takes
 * the starting colour and visibility, and refresh() then keeps title, note and button in step with
 * the input. commit() checks the text, lets run() pick the action for the alternative, and closes
 * the sheet. Failures caught here go to the NoticeModel or, for a failed read, to the log, so the
 * sheet closes after a failed save too.
 */
#include "TessarinUI/Window/NamePromptView.h"

#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordFormActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCore/Text/TextTrim.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/Collections/GalleryModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordFormActions.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Strips spaces and tabs but keeps line breaks, unlike QString::trimmed(): " \ta b " gives "a b".
// For text of two spaces, start stops at 2, the second loop does not run, and mid(2, 0) is empty.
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

// The colour comes as a pointer to a Theme member, so restylePalette gets the theme and the role
// to read from it instead of a fixed colour value.
QLabel* label(const QString& text, const QFont& font, const Theme& theme, QColor Theme::*color,
              QWidget* parent) {
    auto* item = new QLabel(text, parent);
    item->setFont(font);
    item->setWordWrap(true);
    restylePalette(item, QPalette::WindowText, theme, color);
    return item;
}

// One pin colour of the note row: a filled circle, ringed in ink while it is the chosen colour.
class PinSwatch : public QAbstractButton {
public:
    PinSwatch(const QString& color, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), color_(color), theme_(theme) {
        setFixedSize(16, 16);
        setCheckable(true);
        setAccessibleName(color);
        setCursor(Qt::PointingHandCursor);
    }
    const QString& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 16 pixel square shrinks to a circle 14 across. The 1.5 wide ring is centred on its
        // edge and reaches 0.75 outwards, so it fits inside the widget without being cut off.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setBrush(QColor(color_));
        painter.setPen(isChecked() ? QPen(theme_.ink, 1.5) : Qt::NoPen);
        painter.drawEllipse(circle);
    }

private:
    QString color_;
    // Held by reference, so the theme must outlive the swatch.
    const Theme& theme_;
};

// Merges the lambdas into one visitor for std::visit. The using declaration puts their call
// operators into a single overload set; without it a call would be ambiguous between the base
// classes.
template <class... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
// Lets Overloaded{...} deduce its base types from the lambdas, whose types cannot be written out.
template <class... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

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

    // Starts empty, as note_ does below; the refresh() at the end of the constructor fills both.
    title_ = label(QString(), Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, this);
    stack->addWidget(title_);

    // The initial text goes in before textChanged is connected, so no refresh() runs while note_
    // and commit_ are still to be created.
    field_ = new QLineEdit(NamePrompts::initialText(prompt_), this);
    field_->setPlaceholderText(NamePrompts::fieldTitle(prompt_));
    field_->setAccessibleName(NamePrompts::fieldTitle(prompt_));
    panelField(field_, theme);
    stack->addWidget(field_);

    // The checkbox is made for RenameObject alone, which is why other methods test onDisk_ before
    // using it. Ticking it changes the note text, hence the refresh.
    if (std::holds_alternative<NamePrompts::RenameObject>(prompt_)) {
        onDisk_ = new QCheckBox(QStringLiteral("Also rename the original file on disk"), this);
        onDisk_->setFont(Fonts::system(12));
        stack->addWidget(onDisk_);
        connect(onDisk_, &QCheckBox::toggled, this, [this] { refresh(); });
    }

    // The first pin colour is the fallback for when takeInitialColor() finds nothing better. Both
    // steps come before pinRow(), which marks the swatch that matches color_.
    color_ = NamePrompts::pinColors().front();
    takeInitialColor();
    if (NamePrompts::showsPinRow(prompt_))
        stack->addWidget(pinRow());

    note_ = label(QString(), Fonts::system(11), theme, &Theme::stone, this);
    stack->addWidget(note_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(cancel);
    commit_ = new QPushButton(NamePrompts::commitLabel(prompt_), this);
    // Return in the field comes up to the lightbox, which presses this button.
    commit_->setDefault(true);
    buttons->addWidget(commit_);
    stack->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { close_(); });
    connect(commit_, &QPushButton::clicked, this, [this] { commit(); });
    connect(field_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Needed once by hand, because setting the initial text sent no signal here: it fills the
    // labels and decides whether the button starts enabled.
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

// Run on each change of the text or the checkbox. The selection size is read anew each time, since
// the title can depend on it. A field holding just spaces and tabs counts as empty, which disables
// the button unless the prompt accepts an empty text.
void NamePromptView::refresh() {
    title_->setText(NamePrompts::title(prompt_, int(model_.part<SortModel>().grid().selection.size())));
    note_->setText(NamePrompts::note(prompt_, onDisk_ && onDisk_->isChecked()));
    commit_->setEnabled(NamePrompts::acceptsEmpty(prompt_) ||
                        !trimmedSpacesAndTabs(field_->text()).isEmpty());
}

void NamePromptView::commit() {
    const QString name = field_->text();
    // The same test as in refresh(), repeated so that commit() keeps the rule without relying on
    // the button's state.
    if (!NamePrompts::acceptsEmpty(prompt_) && trimmedSpacesAndTabs(name).isEmpty())
        return;
    // The text goes on as typed, with its outer blanks. run() comes before close_() because it
    // still reads the prompt, the colour and the checkbox of this view.
    run(name);
    close_();
}

// Builds the swatches and the Private/Public pair. Prompts without this row leave swatches_ empty
// and the two choices unset, and setColor() and setPublic() allow for that.
QWidget* NamePromptView::pinRow() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    for (const QString& color : NamePrompts::pinColors()) {
        auto* swatch = new PinSwatch(color, env_.colors(), row);
        Tooltip::attach(swatch, QStringLiteral("The pin's colour"), env_.isSnapshot);
        // The colour is captured by copy, so a later click does not depend on the loop's
        // reference.
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { setColor(color); });
        swatches_.push_back(swatch);
        line->addWidget(swatch, 0, Qt::AlignVCenter);
    }
    line->addStretch(1);
    auto* choices = new QWidget(row);
    choices->setFixedWidth(140);
    Tooltip::attach(choices,
                    QStringLiteral("Private stays in the library; public marks the note as meant to be "
                                   "published with the object"),
                    env_.isSnapshot);
    auto* segments = new QHBoxLayout(choices);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // A button group is exclusive by default, so clicking the checked choice leaves it checked.
    auto* group = new QButtonGroup(choices);
    privateChoice_ = new QPushButton(QStringLiteral("Private"), choices);
    publicChoice_ = new QPushButton(QStringLiteral("Public"), choices);
    for (QAbstractButton* choice : {privateChoice_, publicChoice_}) {
        choice->setCheckable(true);
        choice->setFont(Fonts::system(11));
        group->addButton(choice);
        segments->addWidget(choice);
    }
    connect(privateChoice_, &QAbstractButton::clicked, this, [this] { setPublic(false); });
    connect(publicChoice_, &QAbstractButton::clicked, this, [this] { setPublic(true); });
    line->addWidget(choices, 0, Qt::AlignVCenter);
    // These two calls carry the values taken before the row existed over to its buttons.
    setColor(color_);
    setPublic(isPublic_);
    return row;
}

// The swatches are in no button group, so exclusivity is kept here. Clicking the chosen swatch
// first unchecks it, as checkable buttons toggle, and this loop checks it again.
void NamePromptView::setColor(const QString& color) {
    color_ = color;
    for (QAbstractButton* swatch : swatches_)
        swatch->setChecked(static_cast<PinSwatch*>(swatch)->color() == color);
}

void NamePromptView::setPublic(bool isPublic) {
    isPublic_ = isPublic;
    if (privateChoice_) {
        // An exclusive group refuses to uncheck its checked button. Going from Private to Public,
        // this call therefore changes nothing, and checking Public in the next one clears Private.
        privateChoice_->setChecked(!isPublic);
        publicChoice_->setChecked(isPublic);
    }
}

// New notes start with the canvas's current note colour, edited ones with their own colour and
// visibility. Other prompts keep the values already set.
void NamePromptView::takeInitialColor() {
    const CanvasState& canvas = model_.part<CanvasModel>().state();
    if (std::holds_alternative<NamePrompts::CanvasAnnotation>(prompt_) ||
        std::holds_alternative<NamePrompts::ObjectNoteAt>(prompt_))
        color_ = canvas.noteColour;
    if (const auto* annotation = std::get_if<NamePrompts::CanvasAnnotationEdit>(&prompt_)) {
        // An index outside the list leaves the fallback colour in place: with 3 annotations, index
        // 2 is read and index 3 is not.
        if (annotation->index >= 0 && size_t(annotation->index) < canvas.annotations.size()) {
            const CanvasAnnotation& note = canvas.annotations[size_t(annotation->index)];
            // An annotation without a colour shows the canvas's note colour, whereas an object's
            // note without one, further down, shows uncoloredNoteColor().
            color_ = note.color.value_or(canvas.noteColour);
            isPublic_ = note.isPublic.value_or(false);
        }
        return;
    }
    const auto* edit = std::get_if<NamePrompts::ObjectNoteEdit>(&prompt_);
    if (!edit)
        return;
    // A failed read is just logged: the prompt still opens, with the first pin colour. A note that
    // is not found has the same result without a log line.
    try {
        if (const auto note = objectNote(model_.library().catalog(), edit->noteID)) {
            color_ = note->color.value_or(NamePrompts::uncoloredNoteColor());
            isPublic_ = note->isPublic;
        }
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The pinned note was not read:" << error.what();
    }
}

void NamePromptView::addPinnedNote(qint64 objectId, double x, double y, const QString& name,
                                   const std::optional<QString>& color, bool isPublic) {
    // A blank name ends here without saving or reporting anything. The trimmed text is what gets
    // stored.
    const QString trimmed = TextTrim::trimBlanks(name);
    if (trimmed.isEmpty())
        return;
    try {
        addObjectNote(model_.library().catalog(), objectId, trimmed, x, y, color, isPublic);
        // Reached only when saving succeeded, since an exception jumps past it; listeners hear of
        // no change that did not happen.
        model_.part<CatalogChanges>().announce({{objectId}, Change::record});
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The note was not saved: " + QString::fromUtf8(error.what()));
    }
}

// Saves text, colour and visibility together, and returns false after reporting a failure so that
// run() skips reloading the canvas notes. color_ is passed in each case, so a note that had no
// colour is sent the one the row shows.
bool NamePromptView::editPinnedNote(qint64 noteId, const QString& name) {
    const Catalog& catalog = model_.library().catalog();
    try {
        // Read for its objectID, which the announcement needs. If no note is found, the update is
        // still tried but nothing is announced.
        const auto note = objectNote(catalog, noteId);
        updateObjectNote(catalog, noteId, name, std::nullopt, std::nullopt, color_, isPublic_);
        if (note)
            model_.part<CatalogChanges>().announce({{note->objectID}, Change::record});
        return true;
    } catch (const std::exception& error) {
        model_.part<NoticeModel>().setFailure("The note was not saved: " + QString::fromUtf8(error.what()));
        return false;
    }
}

// An emptied note goes the way of every deleted note: one undo step, its own failure message.
void NamePromptView::deletePinnedNote(qint64 noteId) {
    // Read before the deletion, because afterwards the note could no longer tell which object it
    // belonged to. A failed read does not stop the deletion; it just leaves out the announcement.
    std::optional<ObjectNote> note;
    try {
        note = objectNote(model_.library().catalog(), noteId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The pinned note was not read:" << error.what();
    }
    model_.part<CanvasModel>().deleteObjectNote(noteId);
    if (note)
        model_.part<CatalogChanges>().announce({{note->objectID}, Change::record});
}

// Chooses the action by the type held in prompt_. std::visit needs a handler for each alternative,
// so a new kind of prompt does not compile until it has one here. ObjectNote and CanvasAnnotation
// carry their namespace in the handlers because tessarin has types of the same names, and the
// using directive would make the short form ambiguous.
void NamePromptView::run(const QString& name) {
    using namespace NamePrompts;
    const Catalog& catalog = model_.library().catalog();
    auto failWith = [this](const QString& prefix, const std::exception& error) {
        model_.part<NoticeModel>().setFailure(prefix + QString::fromUtf8(error.what()));
    };
    CanvasModel& canvases = model_.part<CanvasModel>();
    std::visit(Overloaded{
                   [&](const NewCollection&) { createCollection(model_, name); },
                   [&](const NewSubCollection& p) { createSubCollection(model_, name, p.parent); },
                   [&](const RenameCollection& p) { renameCollection(model_, p.id, name); },
                   [&](const FolderNote& p) { model_.part<GalleryModel>().setFolderNote(name, p.id); },
                   [&](const RenameObject& p) {
                       // The change is announced after the rename, so a rename that throws ends in
                       // the failure notice alone. An unticked checkbox passes false and asks for
                       // no rename on disk.
                       try {
                           model_.library().renameObject(p.id, name, onDisk_ && onDisk_->isChecked());
                           model_.part<CatalogChanges>().announce({{p.id}, Change::name});
                       } catch (const std::exception& error) {
                           failWith(QStringLiteral("Not renamed: "), error);
                       }
                   },
                   [&](const CullingNote& p) {
                       // One text goes to all ids of the prompt, and a single announcement covers
                       // them together.
                       try {
                           setCullingNote(catalog, name, p.ids);
                           model_.part<CatalogChanges>().announce({p.ids, Change::record});
                       } catch (const std::exception& error) {
                           failWith(QStringLiteral("The note was not saved: "), error);
                       }
                   },
                   [&](const SaveTemplate& p) { RecordForms::saveTemplate(model_, p.objectID, name); },
                   [&](const NamePrompts::ObjectNote& p) { ObjectParts::addNote(model_, p.objectID, name); },
                   [&](const VocabTerm& p) {
                       model_.part<RecordActions>().addVocabTerm(p.vocab, name, p.field, p.objectID);
                   },
                   [&](const ObjectNoteAt& p) {
                       model_.part<CanvasModel>().addObjectNote(p.objectID, p.x, p.y, name, color_,
                                                                isPublic_);
                   },
                   [&](const ObjectNoteEdit& p) {
                       // Line breaks count as blank too: a pasted one alone empties the note.
                       if (name.trimmed().isEmpty())
                           deletePinnedNote(p.noteID);
                       else if (editPinnedNote(p.noteID, name))
                           model_.part<CanvasModel>().loadCanvasObjectNotes();
                   },
                   [&](const NewPlace& p) { model_.part<PlacesModel>().addPlace(name, p.parent); },
                   [&](const RenamePlace& p) { model_.part<PlacesModel>().renamePlace(p.id, name); },
                   [&](const NewCanvas& p) { canvases.createCanvas(name, p.ids); },
                   [&](const RenameCanvas& p) { canvases.renameCanvas(p.id, name); },
                   [&](const CanvasNote& p) { canvases.setCanvasNote(name, p.id); },
                   [&](const NamePrompts::CanvasAnnotation& p) {
                       canvases.addCanvasAnnotation(p.x, p.y, name, color_, isPublic_);
                   },
                   [&](const CanvasAnnotationEdit& p) {
                       // All three calls find the annotation by its index, so the index has to
                       // keep naming the same annotation until the text is set last.
                       canvases.setCanvasAnnotationColor(p.index, color_);
                       canvases.setCanvasAnnotationPublic(p.index, isPublic_);
                       canvases.editCanvasAnnotation(p.index, name);
                   },
                   [&](const CanvasPieceTitle& p) {
                       // Title and note prompts share setCanvasCaption(): the title goes in the
                       // second argument, the note in the third, and empty optionals fill the
                       // places this prompt has no value for.
                       canvases.setCanvasCaption(p.objectID, name, std::nullopt, std::nullopt);
                   },
                   [&](const CanvasPieceNote& p) {
                       canvases.setCanvasCaption(p.objectID, std::nullopt, name, std::nullopt);
                   },
               },
               prompt_);
}

} // namespace tessarin
