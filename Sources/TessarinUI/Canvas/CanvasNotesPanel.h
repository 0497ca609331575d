#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>
#include <variant>

class QLabel;
class QLineEdit;
class QMessageBox;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CanvasStage;

// The notes beside the stage: a way to place a new one, then the canvas's own notes and the notes
// written on its objects, each found, written in place, edited or deleted from its row.
class CanvasNotesPanel : public QWidget {
public:
    static constexpr int width = 250;
    CanvasNotesPanel(AppModel& model, CanvasStage& stage, const ViewEnv& env);
    // Builds the rows again when the notes changed.
    void refresh();
    QLabel* header() const { return header_; }
    QLabel* hint() const { return hint_; }
    // A canvas note by its index, or a note written on an object by its id.
    using NoteKey = std::variant<int, qint64>;
    void startWriting(NoteKey key);
    void write(NoteKey key, const QString& text);
    void locate(NoteKey key);
    void remove(NoteKey key);
    QLineEdit* field() const { return field_; }
    QMessageBox* deleteQuestion() const { return question_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void addRow(NoteKey key, const QString& text, const QString& colour, bool isPublic);
    void askAboutDeletion(qint64 noteID);

    AppModel& model_;
    CanvasStage& stage_;
    ViewEnv env_;
    QLabel* header_;
    QLabel* hint_;
    QWidget* rows_;
    QVBoxLayout* rowLayout_;
    std::optional<NoteKey> editing_;
    QLineEdit* field_ = nullptr;
    QString shown_;
    QMessageBox* question_ = nullptr;
};

} // namespace tessarin
