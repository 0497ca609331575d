#pragma once

#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinCatalog/Capture/ViewfinderAids.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureChecks/ExposureReading.h"
#include "TessarinCore/Markers/SheetCalibration.h"

#include <QDateTime>
#include <QImage>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// Where one photograph stands, from the press of the shutter until it is in the catalogue.
enum class CaptureStage { idle, asked, exposing, arriving, cataloguing };
// The status text of a stage ("" while idle) and the share of a progress ring it stands for.
QString text(CaptureStage stage);
double share(CaptureStage stage);

// One photograph file that arrived from the phone while the model exists.
struct CaptureArrival {
    enum class State { received, imported, failed };

    QUuid id = QUuid::createUuid();
    QString filename;
    QDateTime at;
    bool queued = false;
    State state = State::received;
    std::optional<QString> reason;
    std::optional<qint64> objectID;
    std::optional<qint64> bytes;
    std::optional<qint64> tookMs;
    std::optional<Capture::Transport> transport;

    bool operator==(const CaptureArrival&) const = default;
};

// One open camera-fact editor: the values its slider offers, the value when it opened, how a value
// reads and how it reaches the phone.
struct CaptureFactEdit {
    struct Preset {
        QString label;
        double value = 0;
        QString title;
    };

    QUuid id = QUuid::createUuid();
    QString label;
    QString unit;
    std::vector<double> steps;
    double value = 0;
    std::function<QString(double)> format;
    std::function<void(double)> apply;
    std::vector<Preset> presets;

    bool operator==(const CaptureFactEdit& other) const { return id == other.id; }
};

// What the capture step shows: the phone link, the live picture and its checks, the photograph
// under way, what arrived, and the user's choices for the sitting.
struct CaptureStepState {
    Capture::State captureState;
    std::optional<QImage> capturePreview;
    std::optional<QImage> captureAidLayer;
    std::optional<QDateTime> captureLastFrame;
    CaptureStage captureStage = CaptureStage::idle;
    // Newest first, at most twelve.
    std::vector<CaptureArrival> captureArrivals;
    qint64 captureQueued = 0;
    std::optional<QString> capturePhoneStatus;
    CaptureFormat captureFormat = CaptureFormat::raw;
    CaptureAspect captureAspect = CaptureAspect::square;
    std::optional<qint64> captureFolderID; // where arriving captures are filed
    ViewfinderAids::Options captureAids;
    std::optional<CaptureFactEdit> captureEditing;
    std::vector<ObjectCard> captureStrip;
    // The last file size seen per format and pixel size ("heif-4032x3024").
    std::map<QString, qint64> captureObservedBytes;
    std::vector<CapturePairing> pairedPhones;
    bool captureBoardCheck = true;
    std::optional<SheetCalibration::LiveVerdict> captureBoard;
    std::optional<ExposureReading> captureExposure;
};

} // namespace tessarin
