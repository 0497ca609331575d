/*
 * Lays out random photographs of finds from a seed, writes them as files and gives the true size
 * to check against. A layout starts with the object at the plane's origin, then adds neighbours,
 * scale references and a chart around it, and at last fits the camera to the extent of them all. A
 * layout that fails is dropped and another is tried with the same random stream, so the order of
 * the draws is part of what a seed means. Wishes replace single choices. Names of grounds, kinds
 * and references can be turned back into their values.
 */
#include "Pictures/SceneGenerator.h"

#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Markers/MarkerSheet.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace tessarin::test::Scenes {

namespace {

using Synthetic::Colour;
using Synthetic::Finish;
using Synthetic::Ground;
using Synthetic::Kind;
using Synthetic::Piece;
using Synthetic::Shot;

// The chart's outline, mm (as the photographs draw it), and a tile's paper round a marker of side s.
constexpr double chartWidthMm = 78, chartHeightMm = 54, tileMarginMm = 6;

class Draw {
public:
    // The multiplication wraps at 32 bits and spreads neighbouring seeds far apart; seed 0 starts
    // from 12345.
    explicit Draw(unsigned seed) : random_(seed * 2654435761u + 12345u) {}
    double between(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    // Gives 0 to n - 1, so n must be at least 1.
    int upTo(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool chance(double p) { return between(0, 1) < p; }
    // The list must not be empty. The result refers into it, so with a list written in the call
    // the value has to be copied within the same statement.
    template <typename T> const T& oneOf(const std::vector<T>& values) {
        return values[size_t(upTo(int(values.size())))];
    }
    // One factor shifts the lightness and three smaller ones the hue. Together they keep a channel
    // between 0.79 and 1.23 times its start.
    Colour near(const Colour& c) {
        const double all = between(0.85, 1.15);
        return {c[0] * all * between(0.93, 1.07), c[1] * all * between(0.93, 1.07),
                c[2] * all * between(0.93, 1.07)};
    }

private:
    std::mt19937 random_;
};

// Luminance of linear light with the sRGB weights, which add up to 1: a grey of 0.2 gives 0.2.
double lightOf(const Colour& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// The texts go into descriptions and are also what groundNamed() compares with, so they must
// differ from one another.
QString groundName(Ground g) {
    switch (g) {
    case Ground::greyCard:
        return QStringLiteral("grey card");
    case Ground::blackVelvet:
        return QStringLiteral("black velvet");
    case Ground::wood:
        return QStringLiteral("oak");
    case Ground::soil:
        return QStringLiteral("soil");
    case Ground::gravel:
        return QStringLiteral("gravel");
    case Ground::whitePaper:
        return QStringLiteral("white paper");
    case Ground::blueVelvet:
        return QStringLiteral("blue velvet");
    case Ground::darkWood:
        return QStringLiteral("walnut");
    case Ground::paleWood:
        return QStringLiteral("pine");
    case Ground::sand:
        return QStringLiteral("sand");
    case Ground::cloth:
        return QStringLiteral("cloth");
    case Ground::plainCard:
        return QStringLiteral("plain card");
    }
    return {};
}

QString kindName(Kind k) {
    switch (k) {
    case Kind::blade:
        return QStringLiteral("blade");
    case Kind::nail:
        return QStringLiteral("pin or nail");
    case Kind::coin:
        return QStringLiteral("coin");
    case Kind::sherd:
        return QStringLiteral("sherd");
    case Kind::bone:
        return QStringLiteral("bone");
    case Kind::ironFragment:
        return QStringLiteral("iron");
    case Kind::bead:
        return QStringLiteral("bead");
    }
    return {};
}

// These texts are for descriptions. referencesNamed() has its own words and takes "none" where
// this says "nothing beside".
QString referencesName(References r) {
    switch (r) {
    case References::board:
        return QStringLiteral("board");
    case References::looseTiles:
        return QStringLiteral("loose tiles");
    case References::tileSheet:
        return QStringLiteral("tile sheet");
    case References::none:
        return QStringLiteral("nothing beside");
    }
    return {};
}

// The colours each kind is found in, linear light.
Colour colourFor(Kind kind, Finish finish, Draw& draw) {
    switch (kind) {
    case Kind::sherd:
        // The finish changes the palette for sherds alone. Either branch spends the same draws:
        // one to pick, four to vary.
        if (finish == Finish::glazed)
            return draw.near(draw.oneOf<Colour>(
                {{0.12, 0.25, 0.1}, {0.06, 0.12, 0.3}, {0.45, 0.3, 0.08}, {0.66, 0.66, 0.6}}));
        return draw.near(draw.oneOf<Colour>({{0.36, 0.15, 0.07},
                                             {0.52, 0.38, 0.22},
                                             {0.15, 0.14, 0.13},
                                             {0.045, 0.04, 0.035},
                                             {0.5, 0.24, 0.1},
                                             {0.6, 0.55, 0.45}}));
    case Kind::blade:
        return draw.near(draw.oneOf<Colour>({{0.05, 0.05, 0.05},
                                             {0.13, 0.13, 0.125},
                                             {0.3, 0.2, 0.1},
                                             {0.03, 0.03, 0.035},
                                             {0.35, 0.32, 0.28}}));
    case Kind::coin:
        return draw.near(draw.oneOf<Colour>(
            {{0.42, 0.26, 0.11}, {0.5, 0.5, 0.48}, {0.14, 0.24, 0.17}, {0.6, 0.42, 0.12}}));
    case Kind::nail:
        return draw.near(draw.oneOf<Colour>({{0.11, 0.055, 0.03}, {0.35, 0.22, 0.1}, {0.06, 0.06, 0.06}}));
    case Kind::bone:
        return draw.near(draw.oneOf<Colour>({{0.55, 0.47, 0.34}, {0.4, 0.3, 0.18}, {0.7, 0.66, 0.58}}));
    case Kind::ironFragment:
        return draw.near(draw.oneOf<Colour>({{0.075, 0.075, 0.075}, {0.13, 0.07, 0.04}}));
    case Kind::bead:
        return draw.near(draw.oneOf<Colour>({{0.05, 0.15, 0.45},
                                             {0.5, 0.25, 0.04},
                                             {0.03, 0.03, 0.03},
                                             {0.4, 0.05, 0.04},
                                             {0.1, 0.35, 0.12},
                                             {0.65, 0.65, 0.6}}));
    }
    // Reached only by a value that the switch does not name.
    return {0.2, 0.2, 0.2};
}

// Length and breadth of an object of the kind, mm: 5 to 250 mm over all kinds.
std::pair<double, double> sizeFor(Kind kind, Draw& draw) {
    switch (kind) {
    case Kind::coin: {
        const double d = draw.between(12, 40);
        return {d, d};
    }
    case Kind::bead: {
        const double d = draw.between(5, 20);
        return {d, d};
    }
    case Kind::blade: {
        const double l = draw.between(25, 150);
        // The breadth is a share of the length: a 100 mm blade is 25 to 45 mm broad.
        return {l, l * draw.between(0.25, 0.45)};
    }
    case Kind::nail: {
        const double l = draw.between(30, 180);
        // The floor matters for short ones: 30 mm × 0.08 would be 2.4 mm and becomes 4.
        return {l, std::max(4.0, l * draw.between(0.08, 0.15))};
    }
    case Kind::bone: {
        const double l = draw.between(50, 250);
        // A pin, or a bone.
        return {l,
                std::max(5.0, l * (draw.chance(0.5) ? draw.between(0.06, 0.11) : draw.between(0.18, 0.3)))};
    }
    case Kind::sherd: {
        const double l = draw.between(20, 250);
        return {l, l * draw.between(0.6, 0.9)};
    }
    case Kind::ironFragment: {
        const double l = draw.between(20, 150);
        return {l, l * draw.between(0.3, 0.6)};
    }
    }
    return {50, 30};
}

// A circle round a thing, big enough however the thing is turned, so the layout can ignore angles.
struct Disc {
    Point centre;
    double radius = 0;
};

// The gap is measured from edge to edge: radii of 10 and 20 with a gap of 4 need centres 34 apart.
// With nothing taken, any place is clear.
bool clear(const std::vector<Disc>& taken, const Disc& d, double gap) {
    return std::all_of(taken.begin(), taken.end(), [&](const Disc& t) {
        return std::hypot(t.centre.x - d.centre.x, t.centre.y - d.centre.y) >= t.radius + d.radius + gap;
    });
}

// The extent of what the photograph must show, mm.
struct Extent {
    // The sides start inside out, so the first point added sets all four. Until then the spans are
    // not usable.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    void add(Point p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    void addDisc(const Disc& d) {
        add(Point{d.centre.x - d.radius, d.centre.y - d.radius});
        add(Point{d.centre.x + d.radius, d.centre.y + d.radius});
    }
    void addRect(Point at, double w, double h) {
        add(at);
        add(Point{at.x + w, at.y + h});
    }
};

// A place for a disc of this radius round the discs taken, at a distance from the object's centre.
std::optional<Point> placeBeside(Draw& draw, const std::vector<Disc>& taken, double from, double radius,
                                 double gapLow, double gapHigh) {
    // `from` is the radius round the origin to stay out of. With from 25, radius 10 and gaps of 5
    // to 15, the centre lands 40 to 50 mm out. The place is only returned; the caller must add it
    // to the discs taken. After 60 misses there is no value.
    for (int attempt = 0; attempt < 60; ++attempt) {
        const double a = draw.between(0, 2 * M_PI), d = from + radius + draw.between(gapLow, gapHigh);
        const Disc disc{{d * std::cos(a), d * std::sin(a)}, radius};
        if (clear(taken, disc, gapLow))
            return disc.centre;
    }
    return std::nullopt;
}

// Makes one try at a layout and returns no value when something finds no room or the object would
// show too small. The steps build on one another: sizes give the reach, the reach places the
// references, and the extent of all sets the camera.
std::optional<Scene> attempt(unsigned seed, const Wish& wish, Draw& draw) {
    Scene scene;
    scene.seed = seed;
    Shot& shot = scene.shot;
    shot.seed = seed;
    shot.detail = 0.8;
    // value_or works out its argument even when the wish is set, so the draw is spent either way
    // and a wish does not by itself shift later draws. Repeated entries are weights: board and
    // loose tiles 3 in 9 each, none 2, tile sheet 1.
    scene.references = wish.references.value_or(
        draw.oneOf<References>({References::board, References::board, References::board,
                                References::looseTiles, References::looseTiles, References::looseTiles,
                                References::tileSheet, References::none, References::none}));
    shot.kind =
        wish.kind.value_or(draw.oneOf<Kind>({Kind::blade, Kind::nail, Kind::coin, Kind::sherd, Kind::sherd,
                                             Kind::bone, Kind::ironFragment, Kind::bead}));
    // Only sherds draw a finish, plain in two cases of four.
    shot.finish = wish.finish.value_or(
        shot.kind == Kind::sherd
            ? draw.oneOf<Finish>({Finish::plain, Finish::plain, Finish::painted, Finish::glazed})
            : Finish::plain);
    shot.colour = colourFor(shot.kind, shot.finish, draw);
    if (wish.colour)
        shot.colour = wish.colour;
    // Both sizes are drawn first and then replaced by wishes. The breadth is held to the length
    // because the disc round the object has half the length as its radius: a wished length of 10
    // with a drawn breadth of 30 gives 10 × 10.
    std::tie(shot.lengthMm, shot.breadthMm) = sizeFor(shot.kind, draw);
    shot.lengthMm = wish.lengthMm.value_or(shot.lengthMm);
    shot.breadthMm = std::min(shot.lengthMm, wish.breadthMm.value_or(shot.breadthMm));
    shot.angleDeg = draw.between(-90, 90);
    // Half of the bead scenes get 1 to 6 more beads; about one in eight of the other scenes gets 1
    // or 2 neighbours.
    const int others =
        wish.others.value_or(shot.kind == Kind::bead ? (draw.chance(0.5) ? 1 + draw.upTo(6) : 0)
                                                     : (draw.chance(0.12) ? 1 + draw.upTo(2) : 0));

    // The objects: the first at the plane's origin, the others packed round it.
    std::vector<Disc> objects{{{0, 0}, shot.lengthMm / 2}};
    for (int k = 0; k < others; ++k) {
        Piece piece;
        piece.kind = shot.kind == Kind::bead
                         ? Kind::bead
                         : draw.oneOf<Kind>({Kind::sherd, Kind::blade, Kind::bead, Kind::coin});
        std::tie(piece.lengthMm, piece.breadthMm) = sizeFor(piece.kind, draw);
        // Neighbours of a like size to the first.
        const double ratio = std::clamp(shot.lengthMm / piece.lengthMm * draw.between(0.6, 1.1), 0.2, 5.0);
        // Both sides take the same ratio, so the proportions stay. A 100 mm piece beside a 40 mm
        // object gets 0.4 at a draw of 1 and becomes 40 mm long.
        piece.lengthMm *= ratio, piece.breadthMm *= ratio;
        piece.angleDeg = draw.between(-90, 90);
        piece.colour = colourFor(piece.kind, Finish::plain, draw);
        // Neighbours lie up to 30 % of the object's length away and no closer than a third of
        // that: 10 to 30 mm for a 100 mm object.
        const double gap = std::max(2.0, 0.3 * shot.lengthMm);
        const std::optional<Point> at =
            placeBeside(draw, objects, shot.lengthMm / 2, piece.lengthMm / 2, gap / 3, gap);
        // A piece without room is left out and the scene goes on, so fewer than `others` may
        // appear.
        if (!at)
            continue;
        piece.centreMm = *at;
        objects.push_back({*at, piece.lengthMm / 2});
        shot.others.push_back(piece);
    }
    Extent extent;
    double reach = 0;
    for (const Disc& d : objects) {
        extent.addDisc(d);
        // The reach is the radius round the origin that holds all objects. References placed
        // beyond it cannot cover one.
        reach = std::max(reach, std::hypot(d.centre.x, d.centre.y) + d.radius);
    }
    // A separate copy, as tiles and the chart join it while `objects` stays as it is.
    std::vector<Disc> taken = objects;
    const bool chart = wish.chart.value_or(draw.chance(0.45));
    // Half the chart's diagonal, about 47.4 mm.
    const double chartRadius = std::hypot(chartWidthMm, chartHeightMm) / 2;
    const auto placeChart = [&](double from) {
        if (const std::optional<Point> at = placeBeside(draw, taken, from, chartRadius, 5, 30)) {
            // The shot wants the chart's top-left corner, while the place found is its centre.
            shot.chartAtMm = Point{at->x - chartWidthMm / 2, at->y - chartHeightMm / 2};
            taken.push_back({*at, chartRadius});
            extent.addDisc(taken.back());
            return true;
        }
        return false;
    };

    // On the tile sheet's page below its instructions (whose last line ends some 250 mm down the page)
    // when the object fits there lying across, else beside the page.
    const bool onPage = scene.references == References::tileSheet && shot.lengthMm <= 175 &&
                        shot.breadthMm <= 26 && others == 0;
    switch (scene.references) {
    case References::board: {
        // The smallest board whose free interior holds the objects, or one larger.
        std::vector<SheetModel> fit;
        for (SheetModel m : {SheetModel::PMINI, SheetModel::P40, SheetModel::P60}) {
            const SheetGeometry& g = SheetGeometry::of(m);
            // The clear inside of the board: its shorter side less the strip of markers on both
            // sides. The first marker's x gives the strip's width, so that marker must stand at
            // the left. With a 100 mm side, a 20 mm marker centred at 15 mm makes a 25 mm strip
            // and leaves 50 mm.
            const double inner = std::min(g.boardMm.width, g.boardMm.height) -
                                 2 * (g.markerCentresMm.at(g.idRange[0]).x + g.markerSizeMm / 2);
            // The 6 mm leave 3 on either side of the objects. The second test refuses a board more
            // than eight times as wide inside as the objects.
            if (2 * reach + 6 <= inner && 2 * reach >= inner / 8)
                fit.push_back(m);
        }
        // A wished board is taken without the fit test; the zero floors below then keep the ranges
        // valid.
        if (wish.board)
            fit = {*wish.board};
        if (fit.empty())
            return std::nullopt;
        // The list runs from the smallest board up. The chance is drawn only when there is a
        // second one to choose.
        shot.board = fit.size() > 1 && draw.chance(0.3) ? fit[1] : fit[0];
        const SheetGeometry& g = SheetGeometry::of(*shot.board);
        const double edge = g.markerCentresMm.at(g.idRange[0]).x + g.markerSizeMm / 2;
        // How far the board may slide with 3 mm still clear: a 50 mm inside and a reach of 20
        // leave 25 - 20 - 3 = 2 mm either way.
        const double freeX = std::max(0.0, (g.boardMm.width - 2 * edge) / 2 - reach - 3);
        const double freeY = std::max(0.0, (g.boardMm.height - 2 * edge) / 2 - reach - 3);
        const Point offset{draw.between(-freeX, freeX), draw.between(-freeY, freeY)};
        // The objects stay at the origin and the board moves the other way. The position is its
        // top-left corner.
        shot.boardAtMm = {-g.boardMm.width / 2 - offset.x, -g.boardMm.height / 2 - offset.y};
        extent.addRect(shot.boardAtMm, g.boardMm.width, g.boardMm.height);
        if (chart) {
            // Beside the board, along one of its sides.
            const int side = draw.upTo(4);
            const double gap = draw.between(8, 25);
            // 0 lines the chart up with one end of the board's side, 1 with the other. The sides
            // are right, left, below and above, in that order.
            const double along = draw.between(0, 1);
            Point at = side == 0   ? Point{shot.boardAtMm.x + g.boardMm.width + gap,
                                         shot.boardAtMm.y + along * (g.boardMm.height - chartHeightMm)}
                       : side == 1 ? Point{shot.boardAtMm.x - gap - chartWidthMm,
                                           shot.boardAtMm.y + along * (g.boardMm.height - chartHeightMm)}
                       : side == 2 ? Point{shot.boardAtMm.x + along * (g.boardMm.width - chartWidthMm),
                                           shot.boardAtMm.y + g.boardMm.height + gap}
                                   : Point{shot.boardAtMm.x + along * (g.boardMm.width - chartWidthMm),
                                           shot.boardAtMm.y - gap - chartHeightMm};
            shot.chartAtMm = at;
            extent.addRect(at, chartWidthMm, chartHeightMm);
        }
        break;
    }
    case References::looseTiles: {
        const bool small = draw.chance(0.4);
        std::vector<int> ids = small ? Tiles::ids18() : Tiles::ids25();
        const int count = draw.chance(0.8) ? 2 : 3;
        const double side = small ? 18 : 25;
        // Half the diagonal of the tile's paper, which has one margin more in height than round
        // the sides: 30 × 36 mm gives 23.4 mm, and 37 × 43 mm gives 28.4.
        const double radius = std::hypot(side + 2 * tileMarginMm, side + 3 * tileMarginMm) / 2;
        const double first = draw.between(0, 2 * M_PI);
        for (int k = 0; k < count; ++k) {
            std::optional<Point> at;
            // The first tile keeps its angle through all tries and changes only its distance; the
            // others draw a new angle as well.
            for (int tries = 0; tries < 40 && !at; ++tries) {
                // The first two on either side of the object, a third anywhere.
                const double a = k == 0   ? first
                                 : k == 1 ? first + M_PI + draw.between(-0.6, 0.6)
                                          : draw.between(0, 2 * M_PI);
                // Counted from the reach, so the tile's paper starts at least 4 mm outside the
                // circle of the objects.
                const double d = reach + radius + draw.between(4, 40);
                const Disc disc{{d * std::cos(a), d * std::sin(a)}, radius};
                if (clear(taken, disc, 4))
                    at = disc.centre;
            }
            // One tile without a place ends the whole attempt, so a scene never has fewer tiles
            // than it drew.
            if (!at)
                return std::nullopt;
            const int pick = draw.upTo(int(ids.size()));
            const int id = ids[size_t(pick)];
            // Removing the number keeps two tiles of one picture from sharing it.
            ids.erase(ids.begin() + pick);
            shot.tiles.push_back({id, side, at->x, at->y, draw.between(-25, 25)});
            taken.push_back({*at, radius});
            extent.addDisc(taken.back());
        }
        // The chart comes after the tiles, so it has to find room among them too.
        if (chart && !placeChart(reach))
            return std::nullopt;
        break;
    }
    case References::tileSheet: {
        const double w = MarkerSheet::pageMm.width(), h = MarkerSheet::pageMm.height();
        if (onPage) {
            // Replaces the angle drawn earlier, because the free strip of the page is only wide
            // enough for an object lying nearly straight across.
            shot.angleDeg = draw.between(-3, 3);
            // The spot on the page under the object's centre. Down the page it stays within 261 to
            // 289 mm: a breadth of 10 may move 9 mm from 275, a breadth of 26 only 1. Across, the
            // ends of an object lying straight stay 12 mm inside the page.
            const Point page{w / 2 + draw.between(-1, 1) * (w / 2 - 12 - shot.lengthMm / 2),
                             275 + draw.between(-1, 1) * std::max(0.0, 14 - shot.breadthMm / 2)};
            // With the page's corner at minus that spot, the spot itself falls on the origin,
            // where the object lies.
            shot.tileSheetAtMm = Point{-page.x, -page.y};
        } else {
            const bool left = draw.chance(0.5);
            const double gap = draw.between(10, 40);
            // The page's nearer edge lies `gap` beyond the reach, on the left or the right, and
            // its middle within 40 mm of the object's height.
            shot.tileSheetAtMm = Point{left ? -reach - gap - w : reach + gap, -h / 2 + draw.between(-40, 40)};
        }
        extent.addRect(*shot.tileSheetAtMm, w, h);
        taken.push_back(
            {{shot.tileSheetAtMm->x + w / 2, shot.tileSheetAtMm->y + h / 2}, std::hypot(w, h) / 2});
        break;
    }
    case References::none:
        if (chart && !placeChart(reach))
            return std::nullopt;
        break;
    }

    // The ground, and for a plain card its tone against the object's light.
    shot.ground = wish.ground.value_or(
        draw.oneOf<Ground>({Ground::greyCard, Ground::whitePaper, Ground::blackVelvet, Ground::blueVelvet,
                            Ground::wood, Ground::darkWood, Ground::paleWood, Ground::sand, Ground::soil,
                            Ground::gravel, Ground::cloth, Ground::plainCard}));
    // A wished tone wins over a wished ground, as only a plain card can take any tone.
    if (wish.groundToObject)
        shot.ground = Ground::plainCard;
    QString groundText = groundName(shot.ground);
    if (shot.ground == Ground::plainCard) {
        // The card is much darker than the object, much lighter, or close to it, which is the hard
        // case for finding an edge.
        const double factor =
            wish.groundToObject.value_or(draw.oneOf<double>({0.3, 3.0, draw.between(0.85, 1.15)}));
        // The limits keep the card within a printable range: light 0.5 × 3 becomes 0.8, and 0.03 ×
        // 0.3 becomes 0.012. The text below gives the factor before this clamp.
        const double tone = std::clamp(lightOf(*shot.colour) * factor, 0.012, 0.8);
        shot.groundColour = {tone, tone, tone};
        groundText = QStringLiteral("card at %1 × the object's light").arg(factor, 0, 'f', 2);
    } else if (shot.ground == Ground::cloth) {
        // Cloth gets a tint of its own; the remaining grounds leave groundColour unset here.
        shot.groundColour = draw.near(draw.oneOf<Colour>(
            {{0.5, 0.45, 0.35}, {0.12, 0.2, 0.12}, {0.25, 0.05, 0.05}, {0.08, 0.08, 0.1}}));
    }

    // The camera: the frame holds what must be shown, with a margin, turned and tilted.
    const std::vector<std::pair<int, int>> sizes = {{2400, 1600}, {2048, 1536}, {2400, 1350}};
    auto [width, height] = draw.oneOf(sizes);
    const double spanX = extent.right - extent.left, spanY = extent.bottom - extent.top;
    // A layout taller than it is wide gets an upright frame. The roll is not yet known and plays
    // no part in this.
    if (spanY > spanX)
        std::swap(width, height);
    shot.width = width, shot.height = height;
    // About one picture in seven is taken sideways or upside down, within 5°; the rest lean by up
    // to 25°.
    shot.rollDeg =
        draw.chance(0.15) ? draw.oneOf<double>({90, 180, -90}) + draw.between(-5, 5) : draw.between(-25, 25);
    // Nothing beside the object: the frame the photographer leaves round it.
    const double drawn =
        scene.references == References::none ? draw.between(1.3, 3) : draw.between(1.1, 1.35);
    // How many times the layout's span the frame covers. It must be at least 1, or the slack below
    // would turn negative and its range run backwards.
    const double grow = wish.frameSpan.value_or(drawn);
    const double a = shot.rollDeg * M_PI / 180;
    // The upright box round the turned extent: 200 × 100 mm at 90° needs 100 × 200.
    const double turnedX = std::abs(std::cos(a)) * spanX + std::abs(std::sin(a)) * spanY;
    const double turnedY = std::abs(std::sin(a)) * spanX + std::abs(std::cos(a)) * spanY;
    // The tighter direction decides. For 200 × 100 mm at a growth of 1.2 in 2400 × 1600 pixels, 10
    // and 13.3 are possible and 10 px per mm is taken.
    shot.pxPerMm = std::min(width / (turnedX * grow), height / (turnedY * grow));
    // The view may shift by 80 % of the margin at most, so it does not push the layout out of an
    // unturned frame. A growth of 1.2 leaves 10 % of the span on each side and shifts by up to 6.7
    // %.
    const double slack = (grow - 1) / 2 * 0.8;
    shot.viewCentreMm = {(extent.left + extent.right) / 2 + draw.between(-slack, slack) * spanX / grow,
                         (extent.top + extent.bottom) / 2 + draw.between(-slack, slack) * spanY / grow};
    // A smaller object would be too coarse to measure: a 5 mm bead needs 18 px per mm to pass.
    if (shot.lengthMm * shot.pxPerMm < 90 || shot.breadthMm * shot.pxPerMm < 20)
        return std::nullopt;
    shot.tiltPct = wish.tiltPct.value_or(draw.between(0, 6));

    // The light: its cast, its fall-off across the frame, the shadow, the lens and the sensor.
    const double warm = draw.between(-1, 1);
    // Gains relative to red, which stays at 1. The warmest light has blue at 0.7, the coldest at
    // 1.3, and green moves far less.
    shot.lightGains = {1.0, 0.9 + 0.05 * warm * draw.between(0, 1), 1.0 - 0.3 * warm};
    shot.falloff = draw.between(0.65, 1);
    // The shadow falls in a random direction, at most 8 % of the breadth plus 3 mm: 7 mm for an
    // object 50 mm broad.
    const double shadowAngle = draw.between(0, 2 * M_PI),
                 shadowReach = draw.between(0, 0.08) * shot.breadthMm + draw.between(0, 3);
    shot.shadowMm = {shadowReach * std::cos(shadowAngle), shadowReach * std::sin(shadowAngle)};
    // Soft light, as finds are photographed for the record: no shadow's edge is sharper than a millimetre.
    shot.shadowBlurMm = draw.between(1, 5);
    shot.shadowDepth = draw.between(0.15, 0.55);
    shot.blurPx = wish.blurPx.value_or(draw.between(0.4, 2));
    shot.noise = wish.noise.value_or(draw.between(1, 7));
    scene.raw = wish.raw.value_or(draw.chance(0.1));
    // The raw file is written from the linear light, so the photograph has to keep it.
    shot.keepLinear = scene.raw;

    QString finish = shot.finish == Finish::painted  ? QStringLiteral(" painted")
                     : shot.finish == Finish::glazed ? QStringLiteral(" glazed")
                                                     : QString();
    // Each arg fills the lowest number still open, so the calls must stay in the order of the
    // numbers. The call with two strings fills %2 and %3 at once.
    scene.description =
        QStringLiteral("seed %1: %2%3 %4 × %5 mm%6 on %7, %8%9%10; %11 % keystone, blur %12 px, noise %13")
            .arg(seed)
            .arg(kindName(shot.kind), finish)
            .arg(shot.lengthMm, 0, 'f', 1)
            .arg(shot.breadthMm, 0, 'f', 1)
            .arg(shot.others.empty() ? QString() : QStringLiteral(" and %1 more").arg(shot.others.size()))
            .arg(onPage ? QStringLiteral("the tile sheet over ") + groundText : groundText)
            .arg(shot.board ? toString(*shot.board) : referencesName(scene.references))
            .arg(shot.tiles.empty()
                     ? QString()
                     : QStringLiteral(" (%1 of %2 mm)").arg(shot.tiles.size()).arg(shot.tiles[0].sizeMm))
            .arg(shot.chartAtMm ? QStringLiteral(", chart") : QString())
            .arg(shot.tiltPct, 0, 'f', 1)
            .arg(shot.blurPx, 0, 'f', 1)
            .arg(shot.noise, 0, 'f', 1);
    shot.name = scene.description;
    return scene;
}

} // namespace

// All tries share one Draw, so a retry goes on from where the last one stopped; a fresh one would
// repeat the same failure. The same seed and wish therefore lead to the same scene. After 50
// failures it throws instead of returning a half-built scene.
Scene generate(unsigned seed, const Wish& wish) {
    Draw draw(seed);
    for (int tries = 0; tries < 50; ++tries)
        if (std::optional<Scene> scene = attempt(seed, wish, draw))
            return *scene;
    throw std::runtime_error("no scene could be laid out for seed " + std::to_string(seed));
}

Written write(const Scene& scene, const QString& folder) {
    Written out;
    // Works on a copy, so that keepLinear follows scene.raw even if the caller changed it after
    // the scene was made.
    Shot shot = scene.shot;
    shot.keepLinear = scene.raw;
    out.photograph = Synthetic::take(shot);
    out.jpeg = QDir(folder).filePath(QStringLiteral("SCENE%1.JPG").arg(scene.seed));
    out.photograph.image.save(out.jpeg, "JPG", 92);
    // Tags go in after the save because setExif() opens a file that already exists.
    setExif(out.jpeg, {{"Exif.Image.Make", "Fujifilm"},
                       {"Exif.Image.Model", "X-T4"},
                       {"Exif.Photo.DateTimeOriginal", "2026:06:14 10:20:00"},
                       {"Exif.Photo.ExposureTime", "1/125"},
                       {"Exif.Photo.FNumber", "8/1"},
                       {"Exif.Photo.ISOSpeedRatings", "200"},
                       {"Exif.Photo.FocalLength", "60/1"}});
    if (scene.raw) {
        out.dng = QDir(folder).filePath(QStringLiteral("SCENE%1.DNG").arg(scene.seed));
        // Must come before the linear light is cleared, as it is the source of the mosaic. For a
        // scene that is not raw, out.dng stays empty.
        writeDng(out.dng, shot.width, shot.height, out.photograph.linear, 1);
        out.photograph.linear.clear();
        // Asks for the memory back too, since clearing alone keeps it: 2400 × 1600 pixels of three
        // floats are about 46 MB.
        out.photograph.linear.shrink_to_fit();
    }
    return out;
}

// Measures all outlines as one set of points, so neighbours widen the size. Where no size can be
// worked out the default one is returned.
Outline::Size truthOf(const Synthetic::Photograph& photograph) {
    std::vector<Point> all = photograph.outlineMm;
    for (const std::vector<Point>& other : photograph.othersMm)
        all.insert(all.end(), other.begin(), other.end());
    return Outline::size(all).value_or(Outline::Size{});
}

// Compares whole names, letter case included: "oak" gives wood. The loop counts from 0 to
// plainCard, so a ground numbered above that would not be found.
std::optional<Ground> groundNamed(const QString& name) {
    for (int g = 0; g <= int(Ground::plainCard); ++g)
        if (groundName(Ground(g)) == name)
            return Ground(g);
    return std::nullopt;
}

// Works like groundNamed(), with bead as the last number tried: "pin or nail" gives nail, and an
// unknown name gives no value.
std::optional<Kind> kindNamed(const QString& name) {
    for (int k = 0; k <= int(Kind::bead); ++k)
        if (kindName(Kind(k)) == name)
            return Kind(k);
    return std::nullopt;
}

// Uses a table of its own, since the short word "none" differs from the text that descriptions
// show.
std::optional<References> referencesNamed(const QString& name) {
    static const std::pair<const char*, References> names[] = {{"board", References::board},
                                                               {"loose tiles", References::looseTiles},
                                                               {"tile sheet", References::tileSheet},
                                                               {"none", References::none}};
    for (const auto& [text, references] : names)
        if (name == QLatin1String(text))
            return references;
    return std::nullopt;
}

} // namespace tessarin::test::Scenes
