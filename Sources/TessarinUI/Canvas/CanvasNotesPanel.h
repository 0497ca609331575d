#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <variant>

class QLabel;
class QLineEdit;
class QMessageBox;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CanvasStage;
class KeyedRows;

// The notes beside the stage: a way to place a new one, then the canvas's own notes and the notes
// written on its objects, each found, written in place, edited or deleted from its row.
class CanvasNotesPanel : public QWidget {
public:
    static constexpr int width = 250;
    CanvasNotesPanel(AppModel& model, CanvasStage& stage, const ViewEnv& env);
    ~CanvasNotesPanel() override;
    // Shows the notes as the canvas holds them, each row set in place.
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
    void styleHint();
    // The writing in a row ended: kept, its text is written.
    void finishWriting(NoteKey key, bool keep, const QString& draft);
    void askAboutDeletion(qint64 noteID);

    AppModel& model_;
    CanvasStage& stage_;
    ViewEnv env_;
    QLabel* header_;
    QLabel* hint_;
    QWidget* rows_;
    QLabel* heading_;
    std::unique_ptr<KeyedRows> noteRows_;
    std::optional<NoteKey> editing_;
    QLineEdit* field_ = nullptr;
    QMessageBox* question_ = nullptr;
};

} // namespace tessarin
