#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace tessarin {

class AppModel;
class CaptureModel;
enum class CaptureFormat;
enum class CaptureAspect;

// The right column of the capture window, "This sitting": where arriving photographs are filed,
// the format and framing the phone delivers, the viewfinder aids, and the shutter area with the
// readiness lights, the status line, the shutter button and a footnote.
class CaptureSittingColumn : public QWidget {
public:
    CaptureSittingColumn(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // Only the readiness lights, status line, shutter and footnote, which follow the live view.
    void refreshShutterArea();

    static QString formatHint(CaptureFormat format);
    static QString framingHint(CaptureFormat format, CaptureAspect aspect);
    // The save-to box's title: the destination, "Library" shown as "Library (no collection)".
    QString saveToTitle() const;
    QString statusLine() const;
    QString footnote() const;
    bool canShoot() const;
    QAbstractButton* shutterButton() const { return shutter_; }

private:
    QWidget* choices();
    QWidget* shutterArea();

    AppModel& model_;
    CaptureModel& capture_;
    ViewEnv env_;
    QAbstractButton* saveTo_ = nullptr;
    QWidget* formats_ = nullptr;
    QWidget* framings_ = nullptr;
    std::vector<QAbstractButton*> aids_;
    QWidget* legend_ = nullptr;
    QHBoxLayout* lightsLine_ = nullptr;
    KeyedRows lights_;
    QLabel* status_ = nullptr;
    QAbstractButton* shutter_ = nullptr;
    QLabel* footnote_ = nullptr;
};

} // namespace tessarin
