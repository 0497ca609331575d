#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;

namespace tessarin {

class AppModel;

// The sheet in which a reference card's name, sitting date and description are changed, or the
// card deleted.
class ReferenceCardSheet : public QDialog {
public:
    ReferenceCardSheet(AppModel& model, qint64 card, const ViewEnv& env, QWidget* parent = nullptr);

    QLineEdit* name() const { return name_; }
    QLineEdit* date() const { return date_; }
    QPlainTextEdit* description() const { return description_; }
    QAbstractButton* save() const { return save_; }
    // Saves the texts as typed and closes.
    void saveAndClose();
    // Deletes the card and closes; the question before it is the caller's.
    void deleteAndClose();
    static QString deleteQuestion();

private:
    AppModel& model_;
    qint64 card_;
    QLineEdit* name_;
    QLineEdit* date_;
    QPlainTextEdit* description_;
    QAbstractButton* save_;
};

} // namespace tessarin
