#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace tessarin {

class AppModel;
class CaptureModel;
struct CaptureArrival;
struct ObjectCard;

// The foot of the capture window: what the phone is doing now, the photographs that failed to
// arrive, and the newest objects of the capture collection, which open in Edit when clicked.
class CaptureStrip : public QWidget {
public:
    static constexpr int height = 84;

    CaptureStrip(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();

    // How many thumbnails fit a strip `width` wide beside the other tiles.
    static int thumbnailCount(int width, bool arriving, int failures);
    static QString failureTooltip(const CaptureArrival& arrival);
    static QString cardTooltip(const ObjectCard& card, const std::vector<CaptureArrival>& arrivals);
    QString caption() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    AppModel& model_;
    CaptureModel& capture_;
    ViewEnv env_;
    QHBoxLayout* row_;
    // The tiles, kept by what each stands for, before the caption.
    KeyedRows tiles_;
    QLabel* caption_;
    int shownFor_ = -1;
};

} // namespace tessarin
