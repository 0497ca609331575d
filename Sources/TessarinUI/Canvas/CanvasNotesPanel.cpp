#include "TessarinUI/Canvas/CanvasNotesPanel.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Canvas/CanvasStage.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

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
    std::function<void(bool keep)> done;
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            return finish(false);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return finish(true);
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        finish(true);
    }

private:
    void finish(bool keep) {
        if (!done)
            return;
        auto call = std::move(done);
        done = nullptr;
        call(keep);
    }
};

QPushButton* plainButton(const QString& text, const QColor& colour, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; padding: 0 2px; }").arg(colour.name()));
    return button;
}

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
    close->setIcon(QIcon(Symbols::pixmap(QStringLiteral("xmark"), 10, theme.stone, devicePixelRatioF())));
    connect(close, &QPushButton::clicked, this, [this] { model_.part<CanvasModel>().setNotesPanel(false); });
    top->addWidget(close);
    column->addLayout(top);

    auto* arm = new QPushButton(QStringLiteral("+ Note"), this);
    arm->setObjectName(QStringLiteral("armNote"));
    arm->setCheckable(true);
    arm->setFont(Fonts::system(11, QFont::DemiBold));
    arm->setCursor(Qt::PointingHandCursor);
    arm->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 3px; padding: 3px 7px; "
                       "color: %2; background: transparent; } QPushButton:checked { background: %3; }")
            .arg(theme.line.name(), theme.ink.name(), theme.chosen.name()));
    Tooltip::attach(arm, QStringLiteral("Arm a note, then click where it belongs"), env.isSnapshot);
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
    column->addWidget(hint_);
    rows_ = new QWidget(this);
    rowLayout_ = new QVBoxLayout(rows_);
    rowLayout_->setContentsMargins(0, 0, 0, 0);
    rowLayout_->setSpacing(6);
    column->addWidget(rows_);
    column->addStretch(1);
    refresh();
}

void CanvasNotesPanel::refresh() {
    const CanvasState& state = model_.part<CanvasModel>().state();
    const Theme& theme = env_.colors();
    const size_t count = state.annotations.size() + state.objectNotes.size();
    header_->setText(QStringLiteral("Notes (%1)").arg(count));
    findChild<QPushButton*>(QStringLiteral("armNote"))->setChecked(state.placing);
    if (state.placing) {
        hint_->setText(QStringLiteral("Click the canvas where the note belongs. Placed on an object, it is "
                                      "written on the object itself."));
        hint_->setFont(Fonts::system(10));
        hint_->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
    } else {
        hint_->setText(count == 0 ? QStringLiteral("No notes yet — press + and click the canvas.")
                                  : QString());
        hint_->setFont(Fonts::system(11));
        hint_->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
    }
    hint_->setVisible(!hint_->text().isEmpty());

    // Rows are rebuilt only when what they show changed, so a field being written keeps its focus.
    QString shown;
    for (const CanvasAnnotation& note : state.annotations)
        shown +=
            note.text + '\x1f' + note.colorOrDefault() + (note.isPublic.value_or(false) ? "p" : "") + '\x1e';
    for (const ObjectNote& note : state.objectNotes)
        shown += QString::number(note.id) + note.text + note.color.value_or(QString()) +
                 (note.isPublic ? "p" : "") + '\x1e';
    if (editing_)
        shown += QStringLiteral("editing");
    if (shown == shown_)
        return;
    shown_ = shown;
    field_ = nullptr;
    while (QLayoutItem* item = rowLayout_->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    for (size_t i = 0; i < state.annotations.size(); ++i) {
        const CanvasAnnotation& note = state.annotations[i];
        addRow(NoteKey(int(i)), note.text, note.colorOrDefault(), note.isPublic.value_or(false));
    }
    if (!state.objectNotes.empty()) {
        auto* heading = new QLabel(QStringLiteral("On the objects — these follow their object"), rows_);
        heading->setFont(Fonts::system(10, QFont::DemiBold));
        heading->setStyleSheet(QStringLiteral("color: %1; margin-top: 4px").arg(theme.stone.name()));
        rowLayout_->addWidget(heading);
    }
    for (const ObjectNote& note : state.objectNotes)
        addRow(NoteKey(note.id), note.text, note.color.value_or(CanvasModel::objectNoteColourHex()),
               note.isPublic);
}

void CanvasNotesPanel::addRow(NoteKey key, const QString& text, const QString& colour, bool isPublic) {
    const Theme& theme = env_.colors();
    auto* row = new QWidget(rows_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* dot = new QPushButton(row);
    dot->setFixedSize(15, 15);
    dot->setCursor(Qt::PointingHandCursor);
    dot->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    QPixmap disc(QSize(15, 15) * devicePixelRatioF());
    disc.setDevicePixelRatio(devicePixelRatioF());
    disc.fill(Qt::transparent);
    {
        QPainter painter(&disc);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromHex(colour));
        painter.drawEllipse(QRectF(3, 3, 9, 9));
    }
    dot->setIcon(QIcon(disc));
    dot->setIconSize(QSize(15, 15));
    Tooltip::attach(dot, QStringLiteral("Click to find it on the canvas"), env_.isSnapshot);
    connect(dot, &QPushButton::clicked, this, [this, key] { locate(key); });
    line->addWidget(dot, 0, Qt::AlignTop);
    if (editing_ == key) {
        auto* field = new NoteField(text, row);
        field->setPlaceholderText(QStringLiteral("Note"));
        field->setFont(Fonts::system(12));
        field->done = [this, key, field](bool keep) {
            const QString draft = field->text();
            editing_.reset();
            shown_.clear();
            if (keep)
                write(key, draft);
            refresh();
        };
        field_ = field;
        line->addWidget(field, 1);
        field->setFocus(Qt::OtherFocusReason);
    } else {
        auto* shown = new ClickLabel(
            text.isEmpty() ? QStringLiteral("—") : text, [this, key] { startWriting(key); }, row);
        shown->setFont(Fonts::system(12));
        shown->setWordWrap(true);
        shown->setMaximumHeight(3 * shown->fontMetrics().lineSpacing() + 2);
        Tooltip::attach(shown, QStringLiteral("Click to write in it"), env_.isSnapshot);
        line->addWidget(shown, 1);
        if (isPublic) {
            auto* eye = new QLabel(row);
            eye->setPixmap(Symbols::pixmap(QStringLiteral("eye"), 9, theme.stone, devicePixelRatioF()));
            Tooltip::attach(eye, QStringLiteral("Marked to be published with the object"), env_.isSnapshot);
            line->addWidget(eye, 0, Qt::AlignTop);
        }
    }
    auto* edit = plainButton(QStringLiteral("✎"), theme.muted, row);
    Tooltip::attach(edit, QStringLiteral("Edit the note, its colour, and whether it is published"),
                    env_.isSnapshot);
    connect(edit, &QPushButton::clicked, this, [this, key, text] {
        if (const int* index = std::get_if<int>(&key))
            model_.part<WindowState>().setNamePrompt(NamePrompts::CanvasAnnotationEdit{*index, text});
        else
            model_.part<WindowState>().setNamePrompt(
                NamePrompts::ObjectNoteEdit{std::get<qint64>(key), text});
    });
    line->addWidget(edit, 0, Qt::AlignTop);
    auto* remove = plainButton(QStringLiteral("✕"), theme.muted, row);
    Tooltip::attach(remove, QStringLiteral("Delete"), env_.isSnapshot);
    connect(remove, &QPushButton::clicked, this, [this, key] { this->remove(key); });
    line->addWidget(remove, 0, Qt::AlignTop);
    rowLayout_->addWidget(row);
}

void CanvasNotesPanel::startWriting(NoteKey key) {
    editing_ = key;
    shown_.clear();
    refresh();
}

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
        model_.part<NoticeModel>().setFailure(QStringLiteral("The note was not saved: ") +
                                              QString::fromUtf8(error.what()));
        return;
    }
    canvases.loadCanvasObjectNotes();
}

void CanvasNotesPanel::locate(NoteKey key) {
    CanvasModel& canvases = model_.part<CanvasModel>();
    std::optional<QPointF> at;
    if (const int* index = std::get_if<int>(&key)) {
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
    const double s = stage_.viewport().scale;
    canvases.setViewport(
        CanvasViewport{s, stage_.width() / 2.0 - s * at->x(), stage_.height() / 2.0 - s * at->y()});
}

void CanvasNotesPanel::remove(NoteKey key) {
    if (const int* index = std::get_if<int>(&key))
        model_.part<CanvasModel>().deleteCanvasAnnotation(*index);
    else
        askAboutDeletion(std::get<qint64>(key));
}

void CanvasNotesPanel::askAboutDeletion(qint64 noteID) {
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
        if (question_->clickedButton() == confirm)
            model_.part<CanvasModel>().deleteObjectNote(noteID);
        question_->deleteLater();
        question_ = nullptr;
    });
    question_->open();
}

void CanvasNotesPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor plate = env_.colors().plate;
    plate.setAlphaF(0.97);
    painter.fillRect(rect(), plate);
    painter.fillRect(QRectF(0, 0, 1, height()), env_.colors().line);
}

} // namespace tessarin
