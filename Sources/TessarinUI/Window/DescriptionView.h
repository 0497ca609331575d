#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;

// One object described in plain sentences, made from its record, read aloud on this computer or
// copied as one paragraph.
class DescriptionView : public QWidget {
public:
    DescriptionView(AppModel& model, qint64 objectId, const ViewEnv& env, LightboxClose close,
                    QWidget* parent = nullptr);
    ~DescriptionView() override;

    QString text() const;
    // None when the object could not be described.
    QPushButton* readAloudButton() const { return readAloud_; }

private:
    QString text_;
    QPushButton* readAloud_ = nullptr;
};

// Opens the description of the first selected object in the lightbox; nothing without a selection.
void presentDescription(AppModel& model);

} // namespace tessarin
