#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Window/Lightbox.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;

// One object described in plain sentences, made from its record, with a button that reads the text
// aloud on this computer.
class DescriptionView : public QWidget {
public:
    DescriptionView(AppModel& model, qint64 objectId, const ViewEnv& env, LightboxClose close,
                    QWidget* parent = nullptr);
    ~DescriptionView() override;

    QString text() const;
    QPushButton* readAloudButton() const { return readAloud_; }

private:
    QLabel* text_;
    QPushButton* readAloud_;
};

// Opens the description of the first selected object in the lightbox; nothing without a selection.
void presentDescription(AppModel& model);

} // namespace tessarin
