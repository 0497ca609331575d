/*
 * Turns the latest live-view measurements into a row of lights, one sentence and a ready flag.
 * Each light helper maps one measurement to a level and attaches a problem text only to bad and
 * caution levels; judge collects the lights, then lets the first bad one, or else the first
 * caution, supply the sentence. Nothing is kept between calls, so the result depends on the
 * arguments alone. Without a live view the lights are all unknown and the caller's waiting text
 * becomes the sentence.
 */
#include "TessarinCore/Capture/CaptureChecks/CaptureReadiness.h"

namespace tessarin {

namespace {

using Level = CaptureReadiness::Level;
using Light = CaptureReadiness::Light;

Light light(const QString& id, const QString& title, const QString& help, Level level,
            std::optional<QString> problem = std::nullopt) {
    return {id, title, level, std::move(problem), help};
}

Light sharpLight(bool live, std::optional<bool> sharp) {
    const QString help = QStringLiteral("The phone's own focus light: whether the middle of the frame is "
                                        "sharp, measured on the phone at full "
                                        "resolution. Out when the middle holds nothing to judge.");
    // An absent reading stays unknown instead of bad, so a frame with nothing to judge in its
    // middle does not hold up the shot.
    if (!live || !sharp)
        return light("sharp", "Sharp", help, Level::unknown);
    return *sharp ? light("sharp", "Sharp", help, Level::good)
                  : light("sharp", "Sharp", help, Level::bad, QStringLiteral("The middle is out of focus"));
}

Light exposureLight(bool live, const std::optional<ExposureReading>& exposure) {
    const QString help =
        QStringLiteral("How much of the viewfinder has been driven to white, and how bright it is on the "
                       "whole. Read from the "
                       "preview, not the sensor \u2014 an early warning. Zebra shows where.");
    if (!live || !exposure)
        return light("exposure", "Exposure", help, Level::unknown);
    // The bounds are exclusive and tested from worst to mildest: a clipped share of 0.06 is bad,
    // 0.02 is a caution, and exactly 0.05 is still a caution. With the two tests swapped,
    // burnt-out frames would stop at caution. ExposureReading::band() uses the same numbers, so
    // change both together.
    if (exposure->clipped > 0.05)
        return light("exposure", "Exposure", help, Level::bad, QStringLiteral("Highlights are burnt out"));
    if (exposure->clipped > 0.005)
        return light("exposure", "Exposure", help, Level::caution,
                     QStringLiteral("Some highlights are clipping"));
    // Reached only when at most 0.005 of the picture is clipped, so a dark frame with blown spots
    // reports the clipping instead.
    if (exposure->mean < 0.1)
        return light("exposure", "Exposure", help, Level::caution,
                     QStringLiteral("The picture is very dark"));
    return light("exposure", "Exposure", help, Level::good);
}

Light boardLight(bool live, const std::optional<std::pair<SheetLevel, QString>>& board, bool checked) {
    const QString help =
        checked ? QStringLiteral("Whether the board's markers read flat and square \u2014 the same "
                                 "check Detect board makes.")
                : QStringLiteral("The board check is off. Turn it on under Show in the picture.");
    // With the check switched off the light is unknown even if a board reading is passed in.
    if (!live || !checked || !board)
        return light("board", "Board", help, Level::unknown);
    switch (board->first) {
    case SheetLevel::red:
        return light("board", "Board", help, Level::bad, board->second);
    case SheetLevel::amber:
        return light("board", "Board", help, Level::caution, board->second);
    // Green leaves the switch for the good light below, and the text paired with it is dropped.
    case SheetLevel::green:
        break;
    }
    return light("board", "Board", help, Level::good);
}

Light levelLight(bool live, const CaptureReadiness::Tilt& tilt) {
    const QString help =
        QStringLiteral("How far the phone is off perpendicular. A tilted camera photographs the "
                       "board in perspective. Out when the phone is not looking down.");
    if (!live || !tilt.overhead)
        return light("level", "Level", help, Level::unknown);
    if (tilt.level)
        return light("level", "Level", help, Level::good);
    // Tilt goes no further than caution, so a bad light elsewhere takes the sentence first. An
    // angle of 12.34 reads as 12.3.
    return light("level", "Level", help, Level::caution,
                 QStringLiteral("The phone is tilted %1\u00B0").arg(QString::asprintf("%.1f", tilt.degrees)));
}

} // namespace

CaptureReadiness CaptureReadiness::judge(bool live, const QString& waiting, std::optional<bool> sharp,
                                         const std::optional<ExposureReading>& exposure,
                                         const std::optional<std::pair<SheetLevel, QString>>& board,
                                         bool boardChecked, bool held, const std::optional<Tilt>& tilt) {
    CaptureReadiness readiness;
    readiness.lights = {sharpLight(live, sharp), exposureLight(live, exposure),
                        boardLight(live, board, boardChecked)};
    // Appended last, so among several cautions Level gives way to the other three.
    if (tilt)
        readiness.lights.push_back(levelLight(live, *tilt));
    if (!live) {
        readiness.sentence = waiting;
        return readiness;
    }
    // The search follows row order: if Exposure and Board are both cautions, the exposure text is
    // shown.
    auto first = [&](Level level) {
        return std::find_if(readiness.lights.begin(), readiness.lights.end(),
                            [&](const Light& l) { return l.level == level; });
    };
    auto blocking = first(Level::bad);
    // A caution also keeps ready false; it only yields the sentence to a bad light.
    if (blocking == readiness.lights.end())
        blocking = first(Level::caution);
    if (blocking != readiness.lights.end()) {
        readiness.sentence = blocking->problem.value_or(blocking->title);
        return readiness;
    }
    // Unknown lights get this far too, so held alone decides the flag. Without it the sentence
    // still begins with "Ready" while ready is false: callers must test the flag, not the text.
    readiness.ready = held;
    readiness.sentence =
        held ? QStringLiteral("Ready") : QStringLiteral("Ready \u2014 exposure is not held yet");
    return readiness;
}

} // namespace tessarin
