#pragma once

// Photographs of museum objects made by the tests: a textured object with a soft shadow on a ground
// (grey card, black velvet, wood, soil), beside marker tiles, a board and a colour chart drawn by the
// program's own drawing code, seen by a slightly tilted camera under warm, uneven light, with noise.
// Every photograph carries its truth: the plane it shows and the object's outline on it.

#include "TessarinCore/Geometry/Homography.h"
#include "TessarinCore/Geometry/Point.h"
#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Markers/SheetGeometry.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tessarin::test::Synthetic {

enum class Ground {
    greyCard,
    blackVelvet,
    wood,
    soil,
    gravel,
    // Grounds of the generated scenes: white paper, blue velvet, a dark and a pale wood, sand, woven
    // cloth, and a plain card of any tone (`Shot::groundColour`).
    whitePaper,
    blueVelvet,
    darkWood,
    paleWood,
    sand,
    cloth,
    plainCard
};
enum class Kind { blade, nail, coin, sherd, bone, ironFragment, bead };
// An object's surface: its plain colour, bands of paint over it, or a glaze with a highlight.
enum class Finish { plain, painted, glazed };
// A colour in linear light, 0 … 1.
using Colour = std::array<double, 3>;

// Another object lying in the same photograph.
struct Piece {
    Kind kind = Kind::bead;
    double lengthMm = 10, breadthMm = 10, angleDeg = 0;
    Point centreMm;
    // Its own colour and surface instead of its kind's.
    std::optional<Colour> colour;
    Finish finish = Finish::plain;
};

struct Shot {
    QString name;
    Ground ground = Ground::greyCard;
    Kind kind = Kind::blade;
    // The object's printed size and pose on the plane, mm; its long axis turned by angleDeg.
    double lengthMm = 60, breadthMm = 30, angleDeg = 0;
    Point centreMm;
    bool withObject = true;
    // The object's own colour and surface instead of its kind's.
    std::optional<Colour> colour;
    Finish finish = Finish::plain;
    // The tone of a plain card ground, or of a cloth's yarn.
    Colour groundColour{0.18, 0.18, 0.18};
    std::vector<Piece> others;
    // A board whose top-left corner lies at boardAtMm, square to the plane.
    std::optional<SheetModel> board;
    Point boardAtMm;
    // The printed A4 sheet of tiles, uncut, its top-left corner at tileSheetAtMm, square to the plane.
    std::optional<Point> tileSheetAtMm;
    // Loose tiles cut from the marker sheet: id, marker side, marker centre and turn on the plane.
    std::vector<PlacedMarker> tiles;
    // The top-left corner of a 24-patch colour chart, square to the plane.
    std::optional<Point> chartAtMm;
    // The camera: the plane point seen at the picture's centre, its scale there, roll and tilt.
    Point viewCentreMm;
    double pxPerMm = 5, rollDeg = 0, tiltPct = 0;
    int width = 1200, height = 800;
    // Warm light falling off from left to right, a soft shadow cast down-right, lens blur and noise.
    std::array<double, 3> lightGains{1.0, 0.86, 0.64};
    double falloff = 0.85;
    Point shadowMm{4, 3};
    double shadowBlurMm = 3, shadowDepth = 0.45;
    double blurPx = 0.7, noise = 3;
    unsigned seed = 1;
    // Pixels of the drawn plane per picture pixel: below 1 draws large pictures faster, softer.
    double detail = 1.1;
    // Keeps the light the camera saw, before it is encoded, to be written as a raw photograph.
    bool keepLinear = false;
};

struct Photograph {
    QImage image;                             // RGB888, sRGB
    std::vector<float> linear;                // with keepLinear: the same light unencoded, RGB interleaved
    Homography toPlane;                       // picture px → plane mm
    Homography toPicture;                     // plane mm → picture px
    std::vector<Point> outlineMm;             // the object's outline on the plane; empty without an object
    std::vector<std::vector<Point>> othersMm; // the outlines of the other objects
    double lengthMm = 0, breadthMm = 0;       // the smallest rectangle round the outline
    // What is not the object, in picture pixels: marker squares, the paper of each tile, the board and
    // the chart with its frame.
    std::vector<std::array<Point, 4>> markersPx, tilePapersPx;
    std::optional<std::array<Point, 4>> boardPx, chartPx, tileSheetPx;
};

// Kept by every field of the shot but its name, in the program and on the build folder's shelf, so
// that later cases and programs get the same photograph without drawing it again.
Photograph take(const Shot& shot);
// The shot from the shelf, drawn and shelved when missing, whatever the program keeps.
Photograph takeShelved(const Shot& shot);
// Draws the shot again even when it was taken before.
Photograph takeAfresh(const Shot& shot);
// The photograph's picture px → plane mm, as take() places the camera, without drawing it.
Homography toPlaneOf(const Shot& shot);
// The centres of the chart's four corner squares in the picture, from the top-left one clockwise.
std::vector<Point> chartCornerSquaresPx(const Shot& shot, const Photograph& photo);
// Ten photographs of one object each, then two of the ground and references alone.
const std::vector<Shot>& standardSet();
// The set's photographs, taken once per test program.
const std::vector<Photograph>& standardPhotographs();
// Photographs as they come from the field and the store room: an object on the uncut tile sheet,
// seven beads on black velvet, and a sherd and a blade found on gravel with nothing beside them.
const std::vector<Shot>& fieldSet();
// The in-situ find on gravel under other stones: in the first, as a JPEG, earth and stones trace a
// square whose cells carry a marker's code (id 37); in the next two they did for an earlier reader
// (id 17).
const std::vector<Shot>& gravelSet();
// Loose tiles of both sizes under tilts of 0 to 4.5 % (more and the board's residual perspective
// passes 3 %), each beside one object: the scale is known exactly from the plane the camera sees.
const std::vector<Shot>& looseTileSet();

} // namespace tessarin::test::Synthetic
