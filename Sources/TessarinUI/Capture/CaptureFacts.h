#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessarin {

class CaptureModel;

// What the paired phone last said about its camera, as the rows of the camera column: fifteen
// facts with their values and help, and for the settings the desktop can change, what a click does.
namespace CaptureFacts {

struct Quick {
    QString label;
    QString help;
    std::function<void()> act;
};

struct Fact {
    QString label;
    QString value;
    QString help;
    std::function<void()> act; // empty for a fact that cannot be changed from here
    std::optional<Quick> quick;
};

// The shutter denominators the editor can offer, fastest first.
const std::vector<int>& shutterStops();

// The fifteen facts, in their fixed order, whether or not the phone has sent any.
std::vector<Fact> facts(CaptureModel& model);
// Whole millimetres as text: "85 mm" below 100, else centimetres ("15 cm").
QString formatMm(qint64 mm);

} // namespace CaptureFacts
} // namespace tessarin
