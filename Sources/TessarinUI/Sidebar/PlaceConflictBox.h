#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

namespace tessarin {

class AppModel;

// Asks which of two contradicting moves stands: this computer's, or the phone's.
class PlaceConflictBox : public QWidget {
public:
    PlaceConflictBox(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);

    void keep();
    void usePhonesMove();

private:
    AppModel& model_;
    LightboxClose close_;
};

} // namespace tessarin
