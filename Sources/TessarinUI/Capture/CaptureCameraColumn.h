#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QTimer;

namespace tessarin {

class AppModel;
class CaptureModel;

// The left column of the capture window: how to bring a phone in (instructions, the pairing code,
// approval), the paired phone, the camera's facts with the exposure and focus locks, and warnings
// about the link. Rebuilt from the model whenever what it shows changes.
class CaptureCameraColumn : public QWidget {
public:
    static const QString detailsKey; // "capture.details"

    CaptureCameraColumn(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // The labels of the facts shown first, in order.
    static const QStringList& primary();
    // "The viewfinder has stalled." is shown for a last frame more than four seconds before `now`.
    static bool stalled(const std::optional<QDateTime>& lastFrame, const QDateTime& now);

    QWidget* content() const { return content_; }

private:
    QWidget* build();
    QWidget* connectCard(QWidget* parent);
    QWidget* phoneBlock(QWidget* parent);
    QWidget* locks(QWidget* parent, bool paired);
    QWidget* details(QWidget* parent, bool paired);
    void checkStall();

    AppModel& model_;
    CaptureModel& capture_;
    ViewEnv env_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* stallHint_ = nullptr;
    QTimer* stallTimer_;
};

} // namespace tessarin
