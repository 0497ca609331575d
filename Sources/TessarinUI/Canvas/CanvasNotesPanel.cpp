/*
 * Lists the notes in a panel on the stage and turns clicks and typing into calls on the models and
 * the catalogue. refresh turns the canvas state into row values, and KeyedRows matches them to
 * widgets by key, so an existing row can be updated in place. editing_ records which note is being
 * written: startWriting sets it and refreshes, and the row's field reports back to finishWriting,
 * which clears it, writes if asked and refreshes again. Canvas notes are addressed by position and
 * object notes by id, and that difference picks the path for writing, finding and deleting.
 */
#include "TessarinUI/Canvas/CanvasNotesPanel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Canvas/CanvasStage.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// A label that runs an action when clicked.
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, std::function<void()> clicked, QWidget* parent)
        : QLabel(text, parent), clicked_(std::move(clicked)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, and only if the pointer is still over the label, so a press can be called
    // off by dragging away. clicked_ is called untested and must hold a callable.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()))
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

// The field a note is written in: Return or leaving it writes, Escape leaves it unwritten.
class NoteField : public QLineEdit {
public:
    // Good for one use: finish empties it before calling it, so it has to be assigned again each
    // time writing starts.
    std::function<void(bool keep)> done;
    using QLineEdit::QLineEdit;

protected:
    // Escape and both Return keys are dealt with before the base class sees them, so QLineEdit
    // does not emit returnPressed here; done is the one signal that writing has ended.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            return finish(false);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return finish(true);
        QLineEdit::keyPressEvent(event);
    }
    // Hiding a focused field also takes its focus away, so this runs again after Return or Escape,
    // when the row goes back to its label. By then done is empty and the second finish does
    // nothing; otherwise Escape would end up saving the draft.
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        finish(true);
    }

private:
    void finish(bool keep) {
        if (!done)
            return;
        // The callable is moved out and done cleared before the call, because the call can lead
        // back here through focusOutEvent. The local copy also keeps the callable alive while it
        // runs.
        auto call = std::move(done);
        done = nullptr;
        call(keep);
    }
};

// The colour is set inside a callable given to restyle, which keeps theme by reference, so theme
// has to stay alive for as long as that callable can run.
QPushButton* plainButton(const QString& text, const Theme& theme, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    restyle(button, [button, &theme] {
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 0 2px; }")
                                  .arg(theme.muted.name()));
    });
    return button;
}

// The prefix keeps the two kinds of note apart: index 3 gives "canvas-3" and id 3 gives
// "object-3". Neither can equal "heading", the key refresh uses for the heading row.
QString keyText(const CanvasNotesPanel::NoteKey& key) {
    if (const int* index = std::get_if<int>(&key))
        return QStringLiteral("canvas-%1").arg(*index);
    return QStringLiteral("object-%1").arg(std::get<qint64>(key));
}

// What one note's row shows, and whether the note is being written in its row.
struct NoteRowValues {
    CanvasNotesPanel::NoteKey key;
    QString text;
    QString colour;
    bool isPublic = false;
    bool writing = false;
    // Compares all the fields, so one added later counts as a change too. refresh relies on this
    // to decide whether a row must be set again.
    bool operator==(const NoteRowValues&) const = default;
};

// One note: its colour dot (a click finds it on the canvas), its text (a click writes in it, in a
// field in the same row), whether it is published, and buttons to edit and to delete it.
class NoteRow : public QWidget {
public:
    // The button handlers read values_ when clicked, not the constructor's argument, so after set
    // they work with the latest text. They hold model and panel by reference, and both must
    // outlive the row.
    NoteRow(AppModel& model, CanvasNotesPanel& panel, const NoteRowValues& values, const ViewEnv& env,
            std::function<void(bool keep, const QString& draft)> finished, QWidget* parent)
        : QWidget(parent), finished_(std::move(finished)), values_(values) {
        const Theme& theme = env.colors();
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        dot_ = new QPushButton(this);
        dot_->setFixedSize(15, 15);
        dot_->setCursor(Qt::PointingHandCursor);
        dot_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        dot_->setIconSize(QSize(15, 15));
        Tooltip::attach(dot_, QStringLiteral("Click to find it on the canvas"), env.isSnapshot);
        connect(dot_, &QPushButton::clicked, this, [this, &panel] { panel.locate(values_.key); });
        line->addWidget(dot_, 0, Qt::AlignTop);
        field_ = new NoteField(this);
        field_->setPlaceholderText(QStringLiteral("Note"));
        field_->setFont(Fonts::system(12));
        line->addWidget(field_, 1);
        shown_ = new ClickLabel(
            QString(), [this, &panel] { panel.startWriting(values_.key); }, this);
        shown_->setFont(Fonts::system(12));
        shown_->setWordWrap(true);
        // Long notes are cut off after about three lines: with a line spacing of 15 the limit is
        // 47 pixels.
        shown_->setMaximumHeight(3 * shown_->fontMetrics().lineSpacing() + 2);
        Tooltip::attach(shown_, QStringLiteral("Click to write in it"), env.isSnapshot);
        line->addWidget(shown_, 1);
        eye_ = new QLabel(this);
        restyle(eye_, [eye = eye_, &theme] {
            eye->setPixmap(Symbols::pixmap(QStringLiteral("eye"), 9, theme.stone, eye->devicePixelRatioF()));
        });
        Tooltip::attach(eye_, QStringLiteral("Marked to be published with the object"), env.isSnapshot);
        line->addWidget(eye_, 0, Qt::AlignTop);
        auto* edit = plainButton(QStringLiteral("✎"), theme, this);
        Tooltip::attach(edit, QStringLiteral("Edit the note, its colour, and whether it is published"),
                        env.isSnapshot);
        // Editing here does not open the row's field: a prompt is put in the window state,
        // carrying the note's index or id and its current text.
        connect(edit, &QPushButton::clicked, this, [this, &model] {
            if (const int* index = std::get_if<int>(&values_.key))
                model.part<WindowState>().setNamePrompt(
                    NamePrompts::CanvasAnnotationEdit{*index, values_.text});
            else
                model.part<WindowState>().setNamePrompt(
                    NamePrompts::ObjectNoteEdit{std::get<qint64>(values_.key), values_.text});
        });
        line->addWidget(edit, 0, Qt::AlignTop);
        auto* remove = plainButton(QStringLiteral("✕"), theme, this);
        Tooltip::attach(remove, QStringLiteral("Delete"), env.isSnapshot);
        connect(remove, &QPushButton::clicked, this, [this, &panel] { panel.remove(values_.key); });
        line->addWidget(remove, 0, Qt::AlignTop);
        // values_ already equals values at this point, so a plain comparison would find no change;
        // passing true makes the dot get drawn and lets a row created in writing mode start
        // writing.
        show(values, true);
    }

    const NoteRowValues& shown() const { return values_; }
    // Null unless the note is being written, so a caller never gets the hidden field.
    QLineEdit* field() const { return values_.writing ? field_ : nullptr; }
    void set(const NoteRowValues& values) { show(values, false); }

private:
    void show(const NoteRowValues& values, bool first) {
        // True only on the step into writing, and worked out before values_ is replaced below.
        // Further updates during the writing leave the typed text, the callback and the focus
        // alone.
        const bool starts = values.writing && (first || !values_.writing);
        if (first || values.colour != values_.colour) {
            // The pixmap is made in device pixels: at a ratio of 2 it is 30 by 30, while the
            // drawing still uses 15 by 15 coordinates, with a disc of 9 and 3 to spare on each
            // side.
            QPixmap disc(QSize(15, 15) * devicePixelRatioF());
            disc.setDevicePixelRatio(devicePixelRatioF());
            disc.fill(Qt::transparent);
            QPainter painter(&disc);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colorFromHex(values.colour));
            painter.drawEllipse(QRectF(3, 3, 9, 9));
            // Painting has to end before the pixmap is handed to the icon.
            painter.end();
            dot_->setIcon(QIcon(disc));
        }
        values_ = values;
        shown_->setText(values.text.isEmpty() ? QStringLiteral("—") : values.text);
        shown_->setVisible(!values.writing);
        eye_->setVisible(!values.writing && values.isPublic);
        field_->setVisible(values.writing);
        if (starts) {
            field_->setText(values.text);
            // The draft is read when the writing ends, not now. The focus comes after setVisible,
            // since Qt gives a hidden widget no focus until it is shown.
            field_->done = [this](bool keep) { finished_(keep, field_->text()); };
            field_->setFocus(Qt::OtherFocusReason);
        }
    }

    std::function<void(bool keep, const QString& draft)> finished_;
    NoteRowValues values_;
    QPushButton* dot_;
    NoteField* field_;
    ClickLabel* shown_;
    QLabel* eye_;
};

} // namespace

CanvasNotesPanel::CanvasNotesPanel(AppModel& model, CanvasStage& stage, const ViewEnv& env)
    : QWidget(&stage), model_(model), stage_(stage), env_(env) {
    setObjectName(QStringLiteral("canvasNotesPanel"));
    setFixedWidth(width);
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    header_ = new QLabel(this);
    header_->setFont(Fonts::system(12, QFont::DemiBold));
    top->addWidget(header_);
    top->addStretch(1);
    auto* close = new QPushButton(this);
    close->setFlat(true);
    close->setFixedSize(18, 18);
    restyle(close, [close, &theme] {
        close->setIcon(
            QIcon(Symbols::pixmap(QStringLiteral("xmark"), 10, theme.stone, close->devicePixelRatioF())));
    });
    connect(close, &QPushButton::clicked, this, [this] { model_.part<CanvasModel>().setNotesPanel(false); });
    top->addWidget(close);
    column->addLayout(top);

    auto* arm = new QPushButton(QStringLiteral("+ Note"), this);
    // refresh looks the button up by this name and uses the result without a null test, so the two
    // names must stay the same.
    arm->setObjectName(QStringLiteral("armNote"));
    arm->setCheckable(true);
    arm->setFont(Fonts::system(11, QFont::DemiBold));
    arm->setCursor(Qt::PointingHandCursor);
    restyle(arm, [arm, &theme] {
        arm->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 3px; padding: 3px 7px; "
                           "color: %2; background: transparent; } QPushButton:checked { background: %3; }")
                .arg(theme.line.name(), theme.ink.name(), theme.chosen.name()));
    });
    Tooltip::attach(arm, QStringLiteral("Arm a note, then click where it belongs"), env.isSnapshot);
    // Connected to clicked, not toggled: refresh calls setChecked, which emits toggled but not
    // clicked, and a toggled handler would flip placing back again.
    connect(arm, &QPushButton::clicked, this, [this] {
        CanvasModel& canvases = model_.part<CanvasModel>();
        canvases.setPlacing(!canvases.state().placing);
    });
    auto* armRow = new QHBoxLayout;
    armRow->addWidget(arm);
    armRow->addStretch(1);
    column->addLayout(armRow);
    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    restyle(hint_, [this] { styleHint(); });
    column->addWidget(hint_);
    rows_ = new QWidget(this);
    auto* rowLayout = new QVBoxLayout(rows_);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(6);
    noteRows_ = std::make_unique<KeyedRows>(rowLayout);
    // Made once and handed to the row list at each refresh, unlike the note rows, which the list
    // has built on demand.
    heading_ = new QLabel(QStringLiteral("On the objects — these follow their object"), rows_);
    heading_->setFont(Fonts::system(10, QFont::DemiBold));
    restyle(heading_, [this, &theme] {
        heading_->setStyleSheet(QStringLiteral("color: %1; margin-top: 4px").arg(theme.stone.name()));
    });
    heading_->hide();
    column->addWidget(rows_);
    column->addStretch(1);
    refresh();
}

// Defined here because the header only declares KeyedRows, and unique_ptr needs the complete type
// to delete it.
CanvasNotesPanel::~CanvasNotesPanel() = default;

// Stone while a note is being placed, muted otherwise.
void CanvasNotesPanel::styleHint() {
    const Theme& theme = env_.colors();
    const bool placing = model_.part<CanvasModel>().state().placing;
    hint_->setStyleSheet(QStringLiteral("color: %1").arg((placing ? theme.stone : theme.muted).name()));
}

void CanvasNotesPanel::refresh() {
    const CanvasState& state = model_.part<CanvasModel>().state();
    // Both kinds count: two canvas notes and three object notes give "Notes (5)".
    const size_t count = state.annotations.size() + state.objectNotes.size();
    header_->setText(QStringLiteral("Notes (%1)").arg(count));
    findChild<QPushButton*>(QStringLiteral("armNote"))->setChecked(state.placing);
    if (state.placing) {
        hint_->setText(QStringLiteral("Click the canvas where the note belongs. Placed on an object, it is "
                                      "written on the object itself."));
        hint_->setFont(Fonts::system(10));
    } else {
        hint_->setText(count == 0 ? QStringLiteral("No notes yet — press + and click the canvas.")
                                  : QString());
        hint_->setFont(Fonts::system(11));
    }
    styleHint();
    // The text is empty only when nothing is being placed and there is at least one note, and then
    // the label gives up its space.
    hint_->setVisible(!hint_->text().isEmpty());

    // Each note keeps its row, set in place; a row being written in keeps the text typed in it.
    std::vector<NoteRowValues> notes;
    // A canvas note's key is its position, so when the list gets shorter a row can take over the
    // next note's values: if the second of three goes, the former third is shown under "canvas-1".
    for (size_t i = 0; i < state.annotations.size(); ++i) {
        const CanvasAnnotation& note = state.annotations[i];
        notes.push_back({NoteKey(int(i)), note.text, note.colorOrDefault(), note.isPublic.value_or(false)});
    }
    // Index of the first object note, which is where the heading goes: two canvas notes and one
    // object note give canvas-0, canvas-1, heading, then the object row.
    const size_t onCanvas = notes.size();
    for (const ObjectNote& note : state.objectNotes)
        notes.push_back({NoteKey(note.id), note.text, note.color.value_or(CanvasModel::objectNoteColourHex()),
                         note.isPublic});
    std::vector<KeyedRows::Row> rows;
    for (size_t i = 0; i < notes.size(); ++i) {
        NoteRowValues values = notes[i];
        // An empty editing_ equals no key, so with nothing being written all rows get false.
        values.writing = editing_ == values.key;
        if (i == onCanvas)
            rows.push_back({QStringLiteral("heading"), false, [this] { return heading_; }, {}});
        const QString key = keyText(values.key);
        // Null for a note that has no row yet; the flag below is then false and the row is created
        // with its values instead. The cast holds because NoteRow is the only widget made under a
        // note's key.
        const auto* shown = static_cast<const NoteRow*>(noteRows_->widget(key));
        rows.push_back({key, shown && !(shown->shown() == values),
                        [this, values] {
                            return new NoteRow(
                                model_, *this, values, env_,
                                [this, key = values.key](bool keep, const QString& draft) {
                                    finishWriting(key, keep, draft);
                                },
                                rows_);
                        },
                        [values](QWidget* row) { static_cast<NoteRow*>(row)->set(values); }});
    }
    // The heading stays in the list, shown only above notes on objects.
    if (notes.size() == onCanvas)
        rows.push_back({QStringLiteral("heading"), false, [this] { return heading_; }, {}});
    noteRows_->show(rows);
    heading_->setVisible(!state.objectNotes.empty());
    // Looked up after the rows are shown, since the row being written in may have been created
    // just now.
    const auto* writing =
        editing_ ? static_cast<const NoteRow*>(noteRows_->widget(keyText(*editing_))) : nullptr;
    field_ = writing ? writing->field() : nullptr;
}

void CanvasNotesPanel::finishWriting(NoteKey key, bool keep, const QString& draft) {
    // Cleared before the write, so any refresh the write sets off already shows the row as no
    // longer in writing. The refresh at the end also runs after Escape or a failed save, and puts
    // the stored text back.
    editing_.reset();
    field_ = nullptr;
    if (keep)
        write(key, draft);
    refresh();
}

void CanvasNotesPanel::startWriting(NoteKey key) {
    // Asking again for the note already being written changes nothing, so its draft and focus
    // stay.
    if (editing_ == key)
        return;
    editing_ = key;
    refresh();
}

// A canvas note's text goes to the model as it is, even when blank. For an object note, blank text
// such as three spaces deletes the note, without the question that remove asks; other text is
// saved untrimmed.
void CanvasNotesPanel::write(NoteKey key, const QString& text) {
    CanvasModel& canvases = model_.part<CanvasModel>();
    if (const int* index = std::get_if<int>(&key))
        return canvases.editCanvasAnnotation(*index, text);
    const qint64 noteID = std::get<qint64>(key);
    if (text.trimmed().isEmpty())
        return canvases.deleteObjectNote(noteID);
    try {
        updateObjectNote(model_.library().catalog(), noteID, text, std::nullopt, std::nullopt, std::nullopt,
                         std::nullopt);
    } catch (const std::exception& error) {
        // The failure becomes a notice, because an exception must not travel on into Qt's event
        // handling. Nothing was saved, so the notes are not reloaded.
        model_.part<NoticeModel>().setFailure(QStringLiteral("The note was not saved: ") +
                                              QString::fromUtf8(error.what()));
        return;
    }
    // The text went straight to the catalogue, so the canvas's own copy is reloaded; without this,
    // the refresh in finishWriting would show the old text.
    canvases.loadCanvasObjectNotes();
}

void CanvasNotesPanel::locate(NoteKey key) {
    CanvasModel& canvases = model_.part<CanvasModel>();
    std::optional<QPointF> at;
    if (const int* index = std::get_if<int>(&key)) {
        // An index past the end, or a negative one, which becomes huge in the cast, leaves at
        // empty, and the view stays where it is.
        if (size_t(*index) < canvases.state().annotations.size())
            at = QPointF(canvases.state().annotations[size_t(*index)].x,
                         canvases.state().annotations[size_t(*index)].y);
    } else {
        for (const ObjectNote& note : canvases.state().objectNotes)
            if (note.id == std::get<qint64>(key))
                at = canvases.canvasPoint(note);
    }
    if (!at)
        return;
    // Keeps the scale and moves the note to the middle of the stage. At scale 2 on an 800 by 600
    // stage, a note at (100, 50) gives offsets 400 - 200 = 200 and 300 - 100 = 200, and 2 * 100 +
    // 200 is 400, the middle.
    const double s = stage_.viewport().scale;
    canvases.setViewport(
        CanvasViewport{s, stage_.width() / 2.0 - s * at->x(), stage_.height() / 2.0 - s * at->y()});
}

// A canvas note goes at once; a note on an object is asked about first, since it is also shown
// outside this canvas.
void CanvasNotesPanel::remove(NoteKey key) {
    if (const int* index = std::get_if<int>(&key))
        model_.part<CanvasModel>().deleteCanvasAnnotation(*index);
    else
        askAboutDeletion(std::get<qint64>(key));
}

void CanvasNotesPanel::askAboutDeletion(qint64 noteID) {
    // One question at a time: question_ stays set until the box finishes, and a request made
    // meanwhile is dropped.
    if (question_)
        return;
    question_ =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete this note from the object?"),
                        QStringLiteral("Delete this note from the object?"), QMessageBox::NoButton, this);
    question_->setInformativeText(QStringLiteral(
        "It is written on the find, not on this canvas, and goes wherever the find is shown."));
    QPushButton* confirm = question_->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    question_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question_->setWindowModality(Qt::WindowModal);
    connect(question_, &QMessageBox::finished, this, [this, confirm, noteID] {
        // Cancel, or closing the box another way, is not the confirm button and leaves the note
        // alone.
        if (question_->clickedButton() == confirm)
            model_.part<CanvasModel>().deleteObjectNote(noteID);
        // The box is still sending its signal here, so it is deleted later rather than now;
        // clearing the pointer lets the next question open.
        question_->deleteLater();
        question_ = nullptr;
    });
    // Returns at once; the answer arrives through the finished handler above.
    question_->open();
}

void CanvasNotesPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor plate = env_.colors().plate;
    // Slightly see-through, so a trace of the canvas shows under the panel; the line on the left
    // edge is drawn after the fill or it would be covered.
    plate.setAlphaF(0.97);
    painter.fillRect(rect(), plate);
    painter.fillRect(QRectF(0, 0, 1, height()), env_.colors().line);
}

} // namespace tessarin
