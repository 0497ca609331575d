#pragma once

#include "TessarinUI/Kit/Lightbox.h"

#include <QWidget>
#include <vector>

namespace tessarin {

class AppModel;
struct ViewEnv;

// Asks before published objects are withdrawn from the public archive, saying what a withdrawal
// takes away and what it keeps.
class RetractBox : public QWidget {
    Q_OBJECT
public:
    // `ids` are already limited to the published objects.
    RetractBox(AppModel& model, std::vector<qint64> ids, const ViewEnv& env, LightboxClose close,
               QWidget* parent = nullptr);

    static QString question(std::size_t count);
    static QString withdrawTitle(std::size_t count);
};

} // namespace tessarin
