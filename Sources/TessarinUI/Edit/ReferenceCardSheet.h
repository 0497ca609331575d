#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Window/ReferenceCardForm.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QAbstractButton;

namespace tessarin {

class AppModel;

// The sheet in which a reference card's name, sitting date and description are changed, or the
// card deleted; or in which the chart reading of the open photograph is kept as a new card.
class ReferenceCardSheet : public QWidget {
public:
    ReferenceCardSheet(AppModel& model, const ReferenceCardForm& form, const ViewEnv& env,
                       LightboxClose close, QWidget* parent = nullptr);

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

protected:
    // Return keeps or saves (while a name is given) and Escape cancels, from any field but the
    // description, which takes Return for a new line.
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppModel& model_;
    std::optional<qint64> card_;
    std::optional<qint64> keepFor_;
    LightboxClose close_;
    QLineEdit* name_;
    QLineEdit* date_;
    QPlainTextEdit* description_;
    QAbstractButton* save_;
    QCheckBox* chartOnly_ = nullptr;
};

} // namespace tessarin
