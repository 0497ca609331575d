/*
 * Turns the phone's last camera report into rows of text with help, and into callables for the
 * settings a click can change. `facts` copies what it needs out of the report, so a row shows and
 * acts on the state it was built from and must be built again after a new report. Some clicks send
 * a control message at once. Others go through `opening`, which hands the model an editor whose
 * `apply` sends the message later. Shutter with ISO, and temperature with tint, travel as pairs,
 * so changing one sends the other's reported value along.
 */
#include "TessarinUI/Capture/CaptureFacts.h"

#include "TessarinCore/Capture/CaptureProtocol/DesktopMessages.h"
#include "TessarinCore/Text/Format.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"

#include <cmath>

namespace tessarin::CaptureFacts {

namespace {

// Stands in for a value the phone has not reported, so a row keeps its place in the list.
const QString missing = QStringLiteral("—");

// Halves away from zero.
double roundAway(double value) {
    // The rounding also absorbs floating-point noise in reciprocals: a limit that comes out a hair
    // under 8000 still counts as 8000 when the stops are compared with it.
    return std::round(value);
}

// The denominator of a shutter written as "1/N".
std::optional<double> denominatorOf(const std::optional<QString>& shutter) {
    // "1/60" gives 60. Text in another form, such as "0.5", or with something after the number,
    // such as "1/60 s", gives nothing, and the caller falls back to its own default.
    if (!shutter || !shutter->startsWith(QLatin1String("1/")))
        return std::nullopt;
    bool ok = false;
    const double value = shutter->mid(2).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Callers start from a fresh message and fill in just the fields their setting needs.
void send(CaptureModel* model, ControlMessage message) {
    model->cameraControl(message);
}

// Needs a non-empty `facts.lenses`; `facts` calls it under `someLenses` alone. With lenses A and B
// the click goes auto, A, B and back to auto. No pinned lens counts as auto.
std::function<void()> stepLens(CaptureModel* model, const FactsMessage& facts) {
    std::vector<QString> options{QStringLiteral("auto")};
    for (const QString& lens : *facts.lenses)
        options.push_back(lens);
    const QString current = facts.pinnedLens.value_or(QStringLiteral("auto"));
    const auto at = std::find(options.begin(), options.end(), current);
    // A pinned lens that is no longer in the list leads to the first real lens, options[1], which
    // exists because the list is not empty. The modulo wraps the last lens round to auto.
    const QString next =
        at == options.end() ? options[1] : options[(std::size_t(at - options.begin()) + 1) % options.size()];
    // The next lens is settled when the row is built, so a second click on the same row sends the
    // same lens again.
    return [model, next] {
        ControlMessage message;
        message.lens = next;
        send(model, message);
    };
}

// The editor works in denominators, not seconds, so a larger value is a shorter exposure.
CaptureFactEdit shutterEdit(CaptureModel* model, const FactsMessage& facts) {
    CaptureFactEdit edit;
    edit.label = QStringLiteral("Shutter");
    edit.unit = QStringLiteral("1/x s");
    // The shortest time gives the largest denominator, so the minimum in seconds becomes the upper
    // bound: 0.00025 s gives 4000, and a maximum of 0.25 s gives 4. Without reported limits the
    // full 1 to 8000 range is offered.
    const double fastest = facts.minShutterSeconds ? roundAway(1.0 / *facts.minShutterSeconds) : 8000;
    const double slowest = facts.maxShutterSeconds ? roundAway(1.0 / *facts.maxShutterSeconds) : 1;
    // The stops are stored fastest first; walking them backwards makes the steps ascend, here 4,
    // 5, 6 and on up to 4000.
    for (auto stop = shutterStops().rbegin(); stop != shutterStops().rend(); ++stop)
        if (*stop <= fastest && *stop >= slowest)
            edit.steps.push_back(*stop);
    edit.value = denominatorOf(facts.shutter).value_or(125);
    edit.format = [](double value) { return QStringLiteral("1/%1 s").arg(qint64(roundAway(value))); };
    // The ISO is fixed when the edit is built, and 100 is used if none was reported.
    const float iso = facts.iso ? float(*facts.iso) : 100.0f;
    edit.apply = [model, iso](double value) {
        ControlMessage message;
        // Back from denominator to seconds: 250 is sent as 0.004.
        message.shutterSeconds = 1.0 / value;
        message.iso = iso;
        send(model, message);
    };
    return edit;
}

// Mirrors `shutterEdit`: the chosen ISO goes out with the reported shutter.
CaptureFactEdit isoEdit(CaptureModel* model, const FactsMessage& facts) {
    CaptureFactEdit edit;
    edit.label = QStringLiteral("ISO");
    edit.unit = QStringLiteral("ISO");
    const double low = facts.minIso ? roundAway(*facts.minIso) : 20;
    const double high = facts.maxIso ? roundAway(*facts.maxIso) : 3200;
    // Aims at about 120 steps over the range. From 20 to 3200 the stride is 3180 / 120 = 26.5,
    // rounded to 27, giving 20, 47, 74 and so on. For a range like 50 to 100 it would round to 0
    // and the loop would never end, hence the floor of 1.
    const double stride = std::max(roundAway((high - low) / 120), 1.0);
    for (double value = low; value <= high; value += stride)
        edit.steps.push_back(roundAway(value));
    edit.value = facts.iso ? double(*facts.iso) : low;
    edit.format = [](double value) {
        return QStringLiteral("ISO ") + QString::number(qint64(roundAway(value)));
    };
    const std::optional<double> denominator = denominatorOf(facts.shutter);
    // 0.008 s is 1/125, the same fallback the shutter editor starts from.
    const double seconds = denominator ? 1.0 / *denominator : 0.008;
    edit.apply = [model, seconds](double value) {
        ControlMessage message;
        message.iso = float(value);
        message.shutterSeconds = seconds;
        send(model, message);
    };
    edit.presets.push_back({QStringLiteral("Base ") + QString::number(qint64(low)), low,
                            QStringLiteral("The lowest sensitivity this format allows — the least noise a "
                                           "photograph here can have")});
    return edit;
}

// The steps run in fifties, and the 5200 start value and the three presets all fall on one of
// them. Unlike ISO and shutter, the range does not depend on the phone's report.
CaptureFactEdit whiteBalanceEdit(CaptureModel* model, const FactsMessage& facts) {
    CaptureFactEdit edit;
    edit.label = QStringLiteral("White balance");
    edit.unit = QStringLiteral("K");
    for (int kelvin = 2000; kelvin <= 8000; kelvin += 50)
        edit.steps.push_back(kelvin);
    edit.value = facts.kelvin ? double(*facts.kelvin) : 5200;
    edit.format = [](double value) {
        return QString::number(qint64(roundAway(value))) + QStringLiteral(" K");
    };
    // Tint has no control in this editor, so the reported one is sent back with the new
    // temperature, or 0 if there was none.
    const float tint = facts.tint.value_or(0.0f);
    edit.apply = [model, tint](double value) {
        ControlMessage message;
        message.kelvin = float(value);
        message.tint = tint;
        send(model, message);
    };
    edit.presets = {
        {QStringLiteral("5000 K"), 5000, QStringLiteral("Daylight-balanced studio light")},
        {QStringLiteral("5600 K"), 5600, QStringLiteral("Daylight, and what a strobe is balanced to")},
        {QStringLiteral("6500 K"), 6500, QStringLiteral("Overcast, and the D65 the archive displays in")}};
    return edit;
}

CaptureFactEdit focusEdit(CaptureModel* model, const FactsMessage& facts) {
    CaptureFactEdit edit;
    edit.label = QStringLiteral("Focus — 0 near, 1 far");
    edit.unit = QStringLiteral("0…1");
    edit.steps.push_back(0);
    // Dividing a whole number each time, instead of adding 0.01 repeatedly, keeps errors from
    // building up and makes the last step exactly 1.
    for (int k = 1; k <= 100; ++k)
        edit.steps.push_back(k / 100.0);
    edit.value = facts.lensPosition.value_or(0.0f);
    edit.format = [](double value) {
        return value <= 0.001 ? QStringLiteral("near limit") : Format::fixed(value, 2);
    };
    edit.apply = [model](double value) {
        ControlMessage message;
        // Caps the upper end: 1.4 is sent as 1.
        message.lensPosition = float(std::min(value, 1.0));
        send(model, message);
    };
    return edit;
}

// The edit is captured by value, so the click still works after the facts it came from are gone.
// Each click copies it and gives the copy a new id, so two openings of the same setting can be
// told apart.
std::function<void()> opening(CaptureModel* model, CaptureFactEdit edit) {
    return [model, edit] {
        CaptureFactEdit fresh = edit;
        fresh.id = QUuid::createUuid();
        model->setCaptureEditing(fresh);
    };
}

// Prefers a size seen in a real photograph over an estimate; without both dimensions it gives the
// dash.
QString fileSize(const CaptureModel& model, const FactsMessage& facts) {
    if (!facts.width || !facts.height)
        return missing;
    // An observed size is used only under the model's current size key. With no key, or nothing
    // recorded under it, the estimate below is used.
    const auto& observed = model.capture().captureObservedBytes;
    if (const auto key = model.captureSizeKey())
        if (const auto found = observed.find(*key); found != observed.end())
            return Format::fixed(double(found->second) / 1000000.0, 0) + QStringLiteral(" MB");
    // Bytes per pixel for formats other than HEIF and JPEG. A 4000 × 3000 picture has 12 million
    // pixels: 19.2 MB here, 3.4 MB as HEIF and 5.0 MB as JPEG, before rounding to whole megabytes
    // of 1,000,000 bytes.
    double bytesPerPixel = 1.6;
    if (model.capture().captureFormat == CaptureFormat::heif)
        bytesPerPixel = 0.28;
    else if (model.capture().captureFormat == CaptureFormat::jpeg)
        bytesPerPixel = 0.42;
    return QStringLiteral("≈ ") +
           Format::fixed(double(*facts.width) * double(*facts.height) * bytesPerPixel / 1000000.0, 0) +
           QStringLiteral(" MB");
}

} // namespace

// Keep the descending order when adding a stop, as `shutterEdit` relies on it for ascending steps.
// The list is built once and returned by reference.
const std::vector<int>& shutterStops() {
    static const std::vector<int> stops{8000, 6400, 5000, 4000, 3200, 2500, 2000, 1600, 1250, 1000,
                                        800,  640,  500,  400,  320,  250,  200,  160,  125,  100,
                                        80,   60,   50,   40,   30,   25,   20,   15,   13,   10,
                                        8,    6,    5,    4,    3,    2,    1};
    return stops;
}

// 99 stays "99 mm" and 100 becomes "10 cm". Centimetres carry no decimals, so 154 reads "15 cm".
QString formatMm(qint64 mm) {
    if (mm < 100)
        return QString::number(mm) + QStringLiteral(" mm");
    return Format::fixed(double(mm) / 10.0, 0) + QStringLiteral(" cm");
}

std::vector<Fact> facts(CaptureModel& model) {
    const std::optional<FactsMessage>& said = model.capture().captureState.facts;
    const bool has = said.has_value();
    // An empty message takes the place of a missing report, so the rows below can be built without
    // checking for one each time.
    const FactsMessage f = said.value_or(FactsMessage());
    // The text is worked out before `present` is looked at, so each argument must be valid for an
    // absent field too. That is why the calls use `value_or` or a conditional instead of
    // dereferencing directly.
    auto value = [&](bool present, const QString& text) { return has && present ? text : missing; };
    const bool someLenses = has && f.lenses && !f.lenses->empty();
    // The click actions keep this plain pointer, so the model must outlive the returned list.
    CaptureModel* target = &model;

    std::vector<Fact> list;
    list.push_back({QStringLiteral("Lens"), value(f.lens.has_value(), f.lens.value_or(QString())),
                    someLenses
                        ? QStringLiteral("Click to step through: auto, ") +
                              QStringList(f.lenses->begin(), f.lenses->end()).join(QStringLiteral(", ")) +
                              QStringLiteral(". Pinning one stops the phone swapping optics — and working "
                                             "distance — in the middle of a sitting.")
                        : QStringLiteral("The lens doing the work."),
                    someLenses ? stepLens(target, f) : std::function<void()>(), std::nullopt});
    list.push_back(
        {QStringLiteral("Closest focus"),
         value(f.minimumFocusMm.has_value(), f.minimumFocusMm ? formatMm(*f.minimumFocusMm) : QString()),
         QStringLiteral("How near this lens will focus. With focus pinned at the near limit this is "
                        "the working distance."),
         {},
         std::nullopt});
    list.push_back(
        {QStringLiteral("Aperture"),
         value(f.aperture.has_value(), QStringLiteral("f/") + Format::fixed(f.aperture.value_or(0), 1)),
         QStringLiteral("Fixed on a phone — there is no diaphragm to move. Depth of field is a "
                        "question of distance alone."),
         {},
         std::nullopt});
    list.push_back(
        {QStringLiteral("Shutter"), value(f.shutter.has_value(), f.shutter.value_or(QString())),
         QStringLiteral("Click to set a shutter. The device takes shutter and ISO together, so the "
                        "ISO keeps its value."),
         has ? opening(target, shutterEdit(target, f)) : std::function<void()>(), std::nullopt});
    list.push_back(
        {QStringLiteral("ISO"), value(f.iso.has_value(), QString::number(f.iso.value_or(0))),
         QStringLiteral("Click to set. Shutter and ISO are sent together, so the shutter keeps its "
                        "value."),
         has ? opening(target, isoEdit(target, f)) : std::function<void()>(), std::nullopt});
    // A tint of 0 is left out: "5200 K" alone, but "5200 K · tint 12" with one.
    QString balance = QString::number(f.kelvin.value_or(0)) + QStringLiteral(" K");
    if (f.tint && *f.tint != 0)
        balance += QStringLiteral(" · tint ") + Format::fixed(*f.tint, 0);
    // A shortcut that sends daylight directly, without opening the editor, and keeps the reported
    // tint. It exists only once a report has arrived.
    std::optional<Quick> daylight;
    if (has) {
        const float tint = f.tint.value_or(0.0f);
        daylight = Quick{QStringLiteral("5600 K"),
                         QStringLiteral("Daylight, and what a strobe is balanced to"), [target, tint] {
                             ControlMessage message;
                             message.kelvin = 5600;
                             message.tint = tint;
                             send(target, message);
                         }};
    }
    list.push_back(
        {QStringLiteral("White balance"), value(f.kelvin.has_value(), balance),
         QStringLiteral("Click to type a temperature in. A sitting developed from another white balance "
                        "cannot be compared with the last one by colour at all."),
         has ? opening(target, whiteBalanceEdit(target, f)) : std::function<void()>(), daylight});
    const bool sized = f.width && f.height;
    list.push_back(
        {QStringLiteral("Resolution"),
         value(sized, QStringLiteral("%1 × %2").arg(f.width.value_or(0)).arg(f.height.value_or(0))),
         QStringLiteral("The full sensor dimensions the chosen format writes. Raw always reads the "
                        "whole sensor."),
         {},
         std::nullopt});
    list.push_back(
        {QStringLiteral("Megapixels"),
         value(sized,
               Format::fixed(double(f.width.value_or(0)) * double(f.height.value_or(0)) / 1000000.0, 1) +
                   QStringLiteral(" MP")),
         QStringLiteral("From the dimensions beside it."),
         {},
         std::nullopt});
    // Checks only `has`, since `fileSize` handles missing dimensions itself.
    list.push_back(
        {QStringLiteral("File size"),
         has ? fileSize(model, f) : missing,
         QStringLiteral("What one photograph weighs. Estimated from the format until one of exactly this "
                        "kind has arrived — the ≈ goes when it becomes a measurement."),
         {},
         std::nullopt});
    // An unreported mode reads as binned, so the click then asks for full.
    const bool full = f.fullResolution.value_or(false);
    list.push_back(
        {QStringLiteral("Resolution mode"),
         value(true, full ? QStringLiteral("full") : QStringLiteral("binned")),
         QStringLiteral("Click to switch. Every pixel the sensor has is what an archive wants, and about "
                        "eighty megabytes is what it costs."),
         has ? std::function<void()>([target, full] {
             ControlMessage message;
             message.fullResolution = !full;
             send(target, message);
         })
             : std::function<void()>(),
         std::nullopt});
    list.push_back(
        {QStringLiteral("Bit depth"),
         value(f.bitDepth.has_value(), QString::number(f.bitDepth.value_or(0)) + QStringLiteral("-bit")),
         QStringLiteral("What the chosen format writes. Nominal — not a measurement of the last "
                        "photograph."),
         {},
         std::nullopt});
    const bool locked = f.locked.value_or(false);
    // The number brings its own minus sign, so only a plus is added: "metering +0.50 EV" or
    // "locked -0.50 EV". A zero bias is not shown.
    QString exposure = locked ? QStringLiteral("locked") : QStringLiteral("metering");
    if (f.bias && *f.bias != 0)
        exposure += QStringLiteral(" ") + (*f.bias > 0 ? QStringLiteral("+") : QString()) +
                    Format::fixed(*f.bias, 2) + QStringLiteral(" EV");
    // Shared by the Exposure and Mode rows, which differ in the state they negate. With exposure
    // locked but not manual, Exposure sends false to release it while Mode sends true.
    auto holdExposure = [target](bool on) {
        return std::function<void()>([target, on] {
            ControlMessage message;
            message.lockExposure = on;
            send(target, message);
        });
    };
    list.push_back(
        {QStringLiteral("Exposure"), value(true, exposure),
         QStringLiteral("Click to hold or release. Locked exposure and white balance are what make ten "
                        "objects in a row comparable."),
         has ? holdExposure(!locked) : std::function<void()>(), std::nullopt});
    // Manual wins over locked, so "exposure only" appears just when exposure is locked and manual
    // is not reported.
    const bool manual = f.manual.value_or(false);
    list.push_back({QStringLiteral("Mode"),
                    value(true, manual ? QStringLiteral("manual")
                                       : (locked ? QStringLiteral("exposure only") : QStringLiteral("auto"))),
                    QStringLiteral("Manual means exposure AND white balance are both held."),
                    has ? holdExposure(!manual) : std::function<void()>(), std::nullopt});
    list.push_back(
        {QStringLiteral("Focus"),
         value(true, f.focusHeld.value_or(false) ? QStringLiteral("held") : QStringLiteral("auto")),
         QStringLiteral("Click to focus by hand. 0 is the near limit and 1 is infinity."),
         has ? opening(target, focusEdit(target, f)) : std::function<void()>(), std::nullopt});
    // Up to and including 1 degree counts as level; 1.4 reads "1.4° off".
    const double level = f.levelDegrees.value_or(0);
    list.push_back(
        {QStringLiteral("Level"),
         value(f.levelDegrees.has_value(),
               level > 1 ? Format::fixed(level, 1) + QStringLiteral("° off") : QStringLiteral("level")),
         QStringLiteral("How far the phone is off perpendicular. A tilted camera photographs the board in "
                        "perspective."),
         {},
         std::nullopt});
    return list;
}

} // namespace tessarin::CaptureFacts
