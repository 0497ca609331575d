#pragma once

#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/Capture/CaptureStepState.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QHostAddress>
#include <QMap>
#include <memory>

namespace tessarin {

class CaptureServer;
class CaptureKeyStore;
struct CaptureReadiness;
struct ControlMessage;

// The capture step's share of the model: it owns the capture service and turns its events into the
// capture state, runs the live checks of the viewfinder, passes the user's requests to the phone and
// keeps the sitting's choices. The service runs for the model's whole life, in every step.
class CaptureModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        captureState,
        capturePreview,
        captureAidLayer,
        captureStage,
        captureArrivals,
        captureQueued,
        capturePhoneStatus,
        captureFormat,
        captureAspect,
        captureFolderID,
        captureAids,
        captureEditing,
        captureStrip,
        captureObservedBytes,
        pairedPhones,
        captureBoardCheck,
        captureBoard,
        captureExposure,
    };
    Q_ENUM(Field)

    // Where the capture service listens and reaches the cable: every address and the system's USB
    // multiplexing service, unless TESSARIN_CAPTURE_ADDRESS names one address to listen on or
    // TESSARIN_USBMUXD another socket (empty: no cable).
    struct Endpoints {
        QHostAddress address = QHostAddress::Any;
        std::optional<QString> cablePath = QStringLiteral("/var/run/usbmuxd");
        // The folder of each arriving photograph; the dated folder in Pictures when not given.
        std::function<QString()> folder;
    };
    static Endpoints endpointsFrom(const QMap<QString, QString>& environment);

    explicit CaptureModel(AppModel& model);
    ~CaptureModel() override;
    void subscribe() override;

    const CaptureStepState& capture() const { return state_; }

    // Running the link.
    void loadCaptureStrip();
    // Loads the strip and, while the model runs live, makes the capture service the first time,
    // sends it the configuration and starts it; its events come back on the main thread.
    void startCapture(const Endpoints& endpoints);
    // Whether this model may run the capture service: true in the running program; a model made
    // without live services turns it off before anything starts.
    bool liveCapture() const { return liveCapture_; }
    void setLiveCapture(bool on) { liveCapture_ = on; }
    void stopCapture();
    // Applies one event of the capture service.
    void handleCapture(const Capture::Event& event);
    CaptureServer* captureServer() const { return server_.get(); }
    Capture::Config captureConfig() const;
    CaptureReadiness captureReadiness() const;
    // The key under which a file size of the current format and pixel size is kept.
    std::optional<QString> captureSizeKey() const;
    // Opens today's capture folder in the file browser, making it first when missing.
    void revealCaptureFolder();

    // The pairing keys: the keychain's, unless a store was given before first use.
    CaptureKeyStore& captureKeys();
    void setCaptureKeys(std::shared_ptr<CaptureKeyStore> keys);

    // The user's choices. Each assignment, also of the same value, takes effect at once.
    void setCaptureFormat(CaptureFormat format);
    void setCaptureAspect(CaptureAspect aspect);
    void setCaptureFolderID(std::optional<qint64> id);
    void setCaptureAids(ViewfinderAids::Options aids);
    void setCaptureBoardCheck(bool on);
    void setCaptureEditing(std::optional<CaptureFactEdit> edit);

    // The phone.
    void pressShutter();
    void cameraControl(const ControlMessage& message);
    void allowPhone();
    void refusePhone();
    void unpairPhone();
    void loadPairedPhones();
    // One phone's pairing, or every pairing when none is named.
    void forgetPhones(const std::optional<QString>& id);

    // The live checks of one preview frame; each runs off the main thread, one at a time, and calls
    // its completion (when given) once on the main thread.
    void judgeBoard(const QByteArray& frame, std::function<void()> completion = {});
    void readExposure(const QByteArray& frame, std::function<void()> completion = {});

    // The time the live checks are spaced by; the wall clock unless a test gives its own.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }

signals:
    void changed(tessarin::CaptureModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&CaptureModel::changed, field, slot, std::move(value));
    }
    // Pictures are replaced, never compared.
    void replace(Field field, std::optional<QImage>& slot, std::optional<QImage> picture);
    void sendConfig();
    void stepChanged();
    void drawAids(const QByteArray& frame);
    void status(const Capture::Events::Status& status);
    void received(const Capture::Events::Received& received);
    void imported(const Capture::Events::Imported& imported);
    void placeAction(const Capture::Events::PlaceAction& action);
    void catalogueChanged();

    CaptureStepState state_;
    bool liveCapture_ = true;
    std::unique_ptr<CaptureServer> server_;
    std::shared_ptr<CaptureKeyStore> keys_;
    std::function<QDateTime()> clock_;
    bool aidBusy_ = false;
    bool boardJudging_ = false;
    bool exposureBusy_ = false;
    QDateTime boardJudgedAt_;
    QDateTime exposureReadAt_;
    int boardGreenMisses_ = 0;
};

} // namespace tessarin
