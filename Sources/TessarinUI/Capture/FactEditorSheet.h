#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Capture/CaptureStepState.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QSlider;
class QTimer;

namespace tessarin {

class SheetButton;

// The small editor of one camera setting: a slider over the values the phone allows, preset
// buttons, a typed value, and Reset, Cancel and Set. Each change reaches the phone after a short
// pause, so the live view shows it; Cancel (or closing the sheet any other way) puts the opening
// value back when anything was sent.
class FactEditorSheet : public QWidget {
public:
    static constexpr int pauseMs = 120;

    FactEditorSheet(CaptureFactEdit edit, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    ~FactEditorSheet() override;

    // The index of the step nearest `value`; the first of equally near steps wins.
    static int nearest(const std::vector<double>& steps, double value);

    double live() const { return live_; }
    bool touched() const { return touched_; }
    QSlider* slider() const { return slider_; }
    QLineEdit* field() const { return field_; }
    QLabel* heading() const { return heading_; }
    QWidget* resetButton() const;
    void reset();
    void cancel();
    void commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void send(double value);
    void typed(const QString& text);
    void refreshLook();

    CaptureFactEdit edit_;
    ViewEnv env_;
    LightboxClose close_;
    double live_ = 0;
    bool touched_ = false;
    bool finished_ = false;
    double pendingValue_ = 0;
    QTimer* pending_;
    QLabel* heading_;
    QSlider* slider_;
    QLineEdit* field_;
    QWidget* reset_;
    std::vector<SheetButton*> presets_;
};

} // namespace tessarin
