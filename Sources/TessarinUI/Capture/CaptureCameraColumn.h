#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QTimer;

namespace tessarin {

class AppModel;
class CaptureModel;
class LockButton;

// The left column of the capture window: how to bring a phone in (instructions, the pairing code,
// approval), the paired phone, the camera's facts with the exposure and focus locks, and warnings
// about the link. Made once; `refresh` sets it to what the model holds.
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
    QWidget* connectCard(QWidget* parent);
    QWidget* phoneBlock(QWidget* parent);
    QWidget* locks(QWidget* parent);
    QWidget* details(QWidget* parent);
    void showConnectCard();
    void showPhone();
    void showFacts(bool paired);
    void drawDetailsChevron();
    void checkStall();

    AppModel& model_;
    CaptureModel& capture_;
    ViewEnv env_;
    QWidget* content_ = nullptr;
    // The connect card, in the form the link is in: the listener failed, a phone asks to pair, or
    // the steps to connect one.
    QWidget* card_ = nullptr;
    QWidget* failed_ = nullptr;
    QLabel* failure_ = nullptr;
    QWidget* asking_ = nullptr;
    QLabel* asker_ = nullptr;
    QWidget* steps_ = nullptr;
    QLabel* secondStep_ = nullptr;
    QLabel* announcement_ = nullptr;
    QWidget* codeStep_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* looking_ = nullptr;
    // The paired phone.
    QWidget* phone_ = nullptr;
    QLabel* phoneName_ = nullptr;
    QLabel* phoneLine_ = nullptr;
    QLabel* reconnected_ = nullptr;
    QLabel* noRaw_ = nullptr;
    QLabel* waitingForView_ = nullptr;
    QLabel* unanswered_ = nullptr;
    QLabel* lastError_ = nullptr;
    QWidget* primaryFacts_ = nullptr;
    std::vector<QAbstractButton*> primaryRows_;
    QWidget* locks_ = nullptr;
    LockButton* exposureLock_ = nullptr;
    LockButton* focusLock_ = nullptr;
    QWidget* details_ = nullptr;
    QLabel* chevron_ = nullptr;
    std::vector<QAbstractButton*> detailRows_;
    QLabel* detailsSummary_ = nullptr;
    QLabel* previewHint_ = nullptr;
    QLabel* stallHint_ = nullptr;
    QTimer* stallTimer_;
};

} // namespace tessarin
