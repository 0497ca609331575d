#pragma once

#include "TessarinUI/Kit/Lightbox.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tessarin {

class AppModel;
class SheetButton;
struct ViewEnv;

// What sharing the store map with the organisation means, in which state it is, and the two
// explicit actions: fetch the organisation's map now, send this computer's map now. It follows the
// model while it is open; the fetch and the send go on when it closes.
class PlaceSharingView : public QWidget {
    Q_OBJECT
public:
    PlaceSharingView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);

    // "1 place on this computer. A place the map no longer has …".
    static QString explanation(std::size_t placeCount);

private:
    void refresh();

    AppModel& model_;
    QLabel* words_;
    QLabel* explanation_;
    QProgressBar* sending_;
    SheetButton* fetch_;
    SheetButton* send_;
};

} // namespace tessarin
