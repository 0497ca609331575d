#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;

namespace tessarin {

class AppModel;

// The sheet in which a reference card's name, sitting date and description are changed, or the
// card deleted; or in which the chart reading of the open photograph is kept as a new card.
class ReferenceCardSheet : public QDialog {
public:
    ReferenceCardSheet(AppModel& model, qint64 card, const ViewEnv& env, QWidget* parent = nullptr);
    struct KeepReading {
        qint64 objectId = 0;
    };
    ReferenceCardSheet(AppModel& model, KeepReading keep, const ViewEnv& env, QWidget* parent = nullptr);

    QLineEdit* name() const { return name_; }
    QLineEdit* date() const { return date_; }
    QPlainTextEdit* description() const { return description_; }
    QAbstractButton* save() const { return save_; }
    // In keep mode, whether the photograph shows the chart alone and moves to Reference cards;
    // off, it stays among the finds. None in edit mode.
    QCheckBox* chartOnly() const { return chartOnly_; }
    // Saves the texts as typed and closes.
    void saveAndClose();
    // Deletes the card and closes; the question before it is the caller's.
    void deleteAndClose();
    static QString deleteQuestion();

private:
    ReferenceCardSheet(AppModel& model, std::optional<qint64> card, std::optional<qint64> keepFor,
                       const ViewEnv& env, QWidget* parent);
    AppModel& model_;
    std::optional<qint64> card_;
    std::optional<qint64> keepFor_;
    QLineEdit* name_;
    QLineEdit* date_;
    QPlainTextEdit* description_;
    QAbstractButton* save_;
    QCheckBox* chartOnly_ = nullptr;
};

} // namespace tessarin
