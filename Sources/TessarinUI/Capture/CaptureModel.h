#pragma once

#include "TessarinUI/Capture/CaptureStepState.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QHostAddress>
#include <QMap>
#include <memory>

namespace tessarin {

class CaptureServer;

// The capture step: the strip of the latest objects and the live picture. It fills the strip when
// the window turns to the capture step and drops the live picture when it leaves it.
class CaptureModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { captureStrip, capturePreview, captureAidLayer, captureState };
    Q_ENUM(Field)

    // Where the capture service listens and reaches the cable: every address and the system's USB
    // multiplexing service, unless TESSARIN_CAPTURE_ADDRESS names one address to listen on or
    // TESSARIN_USBMUXD another socket (empty: no cable).
    struct Endpoints {
        QHostAddress address = QHostAddress::Any;
        std::optional<QString> cablePath = QStringLiteral("/var/run/usbmuxd");
    };
    static Endpoints endpointsFrom(const QMap<QString, QString>& environment);

    explicit CaptureModel(AppModel& model);
    ~CaptureModel() override;
    void subscribe() override;

    const CaptureStepState& capture() const { return state_; }
    void loadCaptureStrip();
    // Loads the strip and, the first time, makes the capture service and starts it; its events
    // come back on the main thread.
    void startCapture(const Endpoints& endpoints);
    CaptureServer* captureServer() const { return server_.get(); }

signals:
    void changed(tessarin::CaptureModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&CaptureModel::changed, field, slot, std::move(value));
    }
    void stepChanged();
    void apply(const Capture::Event& event);

    CaptureStepState state_;
    std::unique_ptr<CaptureServer> server_;
};

} // namespace tessarin
