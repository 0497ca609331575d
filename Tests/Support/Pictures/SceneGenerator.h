#pragma once

// Scenes no one chose: every choice of a photograph drawn from one seed (the ground, the objects,
// their clay, paint or glaze, size and pose, the references beside them and where they lie, the
// camera's keystone and roll, the light's fall-off and cast, the shadow, the lens blur and the
// noise), photographed in linear light and written as a camera writes them, JPEG with its EXIF facts
// and, when asked, DNG. Each carries its truth: the outlines on the plane, the plane seen, and
// where every reference lies.

#include "Pictures/SyntheticPhotographs.h"
#include "TessarinCore/Geometry/Outline.h"

#include <QString>

#include <optional>

namespace tessarin::test::Scenes {

// What lies beside the object to give the scale.
enum class References { board, looseTiles, tileSheet, none };

// Choices a caller fixes; all others are drawn from the seed.
struct Wish {
    std::optional<Synthetic::Ground> ground;
    std::optional<Synthetic::Kind> kind;
    std::optional<Synthetic::Finish> finish;
    std::optional<Synthetic::Colour> colour;
    std::optional<double> lengthMm, breadthMm;
    std::optional<References> references;
    std::optional<SheetModel> board;
    std::optional<bool> chart;
    // Objects lying beside the first.
    std::optional<int> others;
    std::optional<double> tiltPct, blurPx, noise;
    // The ground's tone against the object's light: below 1 darker, above 1 lighter (a plain card).
    std::optional<double> groundToObject;
    // How many times what must be shown the frame spans: larger, the objects and references lie
    // smaller in a wider view.
    std::optional<double> frameSpan;
    // Also written as a camera raw file.
    std::optional<bool> raw;
};

struct Scene {
    unsigned seed = 0;
    References references = References::none;
    Synthetic::Shot shot;
    // Also written as a camera raw file.
    bool raw = false;
    // What was drawn, for a person reading a failure.
    QString description;
};

Scene generate(unsigned seed, const Wish& wish = {});
// The ground a scene's description names ("sand", "oak", "blue velvet", …), if any.
std::optional<Synthetic::Ground> groundNamed(const QString& name);
// The kind of object a scene's description names ("sherd", "blade", "pin or nail", …), if any.
std::optional<Synthetic::Kind> kindNamed(const QString& name);
// The references by their kind: "board", "loose tiles", "tile sheet" or "none".
std::optional<References> referencesNamed(const QString& name);

struct Written {
    Synthetic::Photograph photograph;
    QString jpeg;
    // Empty unless the scene is also raw.
    QString dng;
};

// Photographs the scene and writes it into the folder, named by its seed.
Written write(const Scene& scene, const QString& folder);

// The smallest rectangle round every object of the photograph on the plane, mm.
Outline::Size truthOf(const Synthetic::Photograph& photograph);

} // namespace tessarin::test::Scenes
