#include "Pictures/SceneVerdict.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <ostream>

namespace tessarin {
namespace {

using namespace test;
using Scenes::References;
using Synthetic::Finish;
using Synthetic::Ground;
using Synthetic::Kind;

// What a scene must give: a board read by its printed layout or by its tiles (then its scale within
// `scalePct` at the object), or no board at all; the box on the objects' outline either way.
enum class Board { byLayout, byTiles, refused, none };

struct Case {
    const char* name;
    unsigned seed;
    Scenes::Wish wish;
    Board board;
    double scalePct = 0;
    bool fromRaw = false;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

constexpr Synthetic::Colour bronze{0.42, 0.26, 0.11}, boneWhite{0.62, 0.55, 0.42}, paleGlaze{0.66, 0.66, 0.6};

const Scenes::Wish thinPinOnVelvet{.ground = Ground::blackVelvet,
                                   .kind = Kind::nail,
                                   .lengthMm = 60,
                                   .breadthMm = 5.5,
                                   .references = References::none,
                                   .chart = false,
                                   .others = 0};

const Scenes::Wish smallChartOnPine{.ground = Ground::paleWood,
                                    .kind = Kind::sherd,
                                    .lengthMm = 150,
                                    .references = References::looseTiles,
                                    .chart = true,
                                    .others = 0,
                                    .frameSpan = 3.6};

const Scenes::Wish noisyBeadOnPine{.ground = Ground::paleWood,
                                   .kind = Kind::bead,
                                   .references = References::none,
                                   .chart = false,
                                   .others = 0,
                                   .noise = 6};

// Nothing beside a small find: the frame holds the find itself and little round it.
const Scenes::Wish smallIronSeenCloseOnGravel{.ground = Ground::gravel,
                                              .kind = Kind::ironFragment,
                                              .lengthMm = 26,
                                              .breadthMm = 14,
                                              .references = References::none,
                                              .chart = false,
                                              .others = 0};

// A coin seen close with nothing beside it: the gravel's stones lie as large as the coin.
const Scenes::Wish coinSeenCloseOnGravel{
    .ground = Ground::gravel, .kind = Kind::coin, .references = References::none};

constexpr Synthetic::Colour rust{0.13, 0.07, 0.04};

const Scenes::Wish rustyIronOnWalnut{.ground = Ground::darkWood,
                                     .kind = Kind::ironFragment,
                                     .colour = rust,
                                     .references = References::looseTiles,
                                     .others = 0};

// Generated scenes of kinds the finder reads to its aims, from seeds no tuning used.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"BronzeCoinOnOakWithTilesAndChart",
         9002,
         {.ground = Ground::wood,
          .kind = Kind::coin,
          .colour = bronze,
          .lengthMm = 31.5,
          .references = References::looseTiles,
          .chart = true,
          .others = 0,
          .tiltPct = 1.5},
         Board::byTiles,
         0.2},
        {"BonePinOnSoilWithItsBoardRefused",
         9003,
         {.ground = Ground::soil,
          .kind = Kind::bone,
          .colour = boneWhite,
          .lengthMm = 96,
          .breadthMm = 8,
          .references = References::looseTiles,
          .chart = false,
          .others = 0,
          .tiltPct = 9},
         Board::refused},
        {"SherdAndBladeInSituOnSoil",
         9004,
         {.ground = Ground::soil,
          .kind = Kind::sherd,
          .references = References::none,
          .chart = false,
          .others = 1},
         Board::none},
        {"PaintedSherdOnVelvet",
         9006,
         {.ground = Ground::blackVelvet,
          .kind = Kind::sherd,
          .finish = Finish::painted,
          .references = References::board,
          .others = 0,
          .tiltPct = 2},
         Board::byLayout,
         0.03},
        {"BonePinOnTheUncutTileSheet",
         9007,
         {.ground = Ground::wood,
          .kind = Kind::bone,
          .colour = boneWhite,
          .lengthMm = 118,
          .breadthMm = 8,
          .references = References::tileSheet,
          .others = 0,
          .tiltPct = 2},
         Board::byTiles,
         0.2},
        // The sheet's rules run on past the tiles' papers at their ends, as dark as the nail below them.
        {"NailOnTheUncutTileSheetBelowItsRules",
         9804,
         {.ground = Ground::blackVelvet,
          .kind = Kind::nail,
          .lengthMm = 120,
          .breadthMm = 14,
          .references = References::tileSheet,
          .others = 0},
         Board::byTiles,
         0.2},
        // Blurred, the iron's corners at its ends hold less than half its colour though they lie inside
        // its outline: its length reaches them on the sheet's plain paper.
        {"IronOnTheTileSheetReachesItsBlurredCorners",
         9638,
         {.kind = Kind::ironFragment,
          .breadthMm = 12,
          .references = References::tileSheet,
          .others = 0,
          .blurPx = 1.9},
         Board::byTiles,
         0.2},
        // The card's noise leaves its spreads above a plain ground's, and one of the three sherds beside
        // the tile sheet stands out less strongly than the others: the box still holds all three.
        {"ThreeSherdsOnANoisyCardBesideTheTileSheet",
         9429,
         {.ground = Ground::plainCard, .references = References::tileSheet, .others = 2, .noise = 6.0},
         Board::byTiles,
         0.2},
        {"SherdBetweenLooseTilesInLinearLight",
         9008,
         {.ground = Ground::greyCard,
          .kind = Kind::sherd,
          .references = References::looseTiles,
          .chart = false,
          .others = 0,
          .tiltPct = 2.5,
          .blurPx = 1.1},
         Board::byTiles,
         0.2},
        {"BladeBetweenSmallTilesTilted",
         9009,
         {.ground = Ground::soil,
          .kind = Kind::blade,
          .references = References::looseTiles,
          .chart = false,
          .others = 0,
          .tiltPct = 2.8,
          .blurPx = 1.4},
         Board::byTiles,
         0.2},
        {"SherdOnPanel40OverGravel",
         9014,
         {.ground = Ground::gravel,
          .kind = Kind::sherd,
          .references = References::board,
          .board = SheetModel::P40,
          .others = 0,
          .tiltPct = 2},
         Board::byLayout,
         0.03},
        // The small board leaves much of the gravel in sight, whose stones cluster as strongly as the
        // coin stands out.
        {"CoinOnPanelMiniOverGravel",
         9205,
         {.ground = Ground::gravel,
          .kind = Kind::coin,
          .references = References::board,
          .chart = false,
          .others = 0},
         Board::byLayout,
         0.03},
        // Clusters of stones far from the beads stand out by their area, never as strongly.
        {"TwoBeadsOnGravelAmongItsStoneClusters",
         9309,
         {.ground = Ground::gravel,
          .kind = Kind::bead,
          .references = References::looseTiles,
          .chart = false,
          .others = 1},
         Board::byTiles,
         0.2},
        // The pale bone beside the others is as light and grey as the stones, and narrower than the
        // window over which a find lies smooth: only its inside, quiet all over, tells it.
        {"PaleBoneAndTwoMoreOnGravelWithTiles",
         9706,
         {.ground = Ground::gravel,
          .kind = Kind::bone,
          .references = References::looseTiles,
          .chart = false,
          .others = 2},
         Board::byTiles,
         0.2},
        // A long pale bone lies as light as the gravel's lightest stones and hardly broader than the
        // window over which a find lies smooth: only a finer reading of its smoothness tells it.
        {"LongPaleBoneOnGravelSmoothAtAFinerReading",
         9725,
         {.ground = Ground::gravel,
          .kind = Kind::bone,
          .lengthMm = 150,
          .breadthMm = 15,
          .references = References::none},
         Board::none},
        // A bone of the stones' own grey, narrower than the window smoothness is read over, stands out by
        // neither light, hue nor smoothness: only along its axis does its light stay even past any stone.
        {"GreyBoneOnGravelEvenOnlyAlongItsAxis",
         9721,
         {.ground = Ground::gravel, .kind = Kind::bone, .references = References::looseTiles, .others = 0},
         Board::byTiles,
         0.2},
        // The coin's side turned from the light dims to the stones' grey: only its quiet band along the
        // outline tells it from the gravel.
        {"CoinWithItsShadedSideOnGravel", 20028, {.ground = Ground::gravel}, Board::byTiles, 0.2},
        // A cluster of stones lies near the coin, smooth over its grains and nearly as unlike the ground on
        // average, though weakly between the stones' faces.
        {"CoinBesideAStoneClusterOnGravel", 20042, {.ground = Ground::gravel}, Board::byTiles, 0.2},
        // The dark earth between the stones touching the blade is nearer its colour than the gravel's mean.
        {"BladeBesideTheEarthBetweenStonesOnGravel",
         9016,
         {.ground = Ground::gravel, .kind = Kind::blade},
         Board::none},
        // The earth cut out between the stones touching the iron leaves slivers of its settled edge
        // beyond the search, thinner than the iron's own rim along its body.
        {"IronWithSliversOfItsEdgeBetweenStonesOnGravel",
         30074,
         {.ground = Ground::gravel, .kind = Kind::ironFragment},
         Board::byTiles,
         0.2},
        // A piece of the blade past its broad body lies off the blade's hue by half the gravel's step, yet
        // by less than twice the spread of the blade's own hues: it stays, while the stones beside it go.
        {"BladeWithItsSideBeyondItsBodyOnGravel",
         30120,
         {.ground = Ground::gravel, .kind = Kind::blade},
         Board::byTiles,
         0.2},
        // The stones' blurred rims over the earth touching the iron dim to its light, yet hold the
        // stones' hue, not the iron's.
        {"IronTouchedByStoneRimsOfItsLightOnGravel",
         9909,
         {.ground = Ground::gravel, .kind = Kind::ironFragment, .references = References::looseTiles},
         Board::byTiles,
         0.2},
        // The blade's side turned from the light dims to the dark earth's light between the stones, yet
        // holds the blade's hue, not the earth's.
        {"BladeWithItsSideDimmedToTheEarthOnGravel",
         9927,
         {.ground = Ground::gravel, .kind = Kind::blade},
         Board::none},
        // The sherd's painted bands are as light and as dark as the stones and the earth between them,
        // and as rough: only their steps, turning one way over it, tell it from the gravel.
        {"PaintedSherdBandedLikeTheGravel",
         9802,
         {.ground = Ground::gravel, .kind = Kind::sherd, .finish = Finish::painted},
         Board::byTiles,
         0.2},
        // A small iron photographed close: the gravel's stones, as large as the iron, and the earth
        // between them join into one web over the whole view with the iron in it.
        {"SmallIronSeenCloseInAWebOfGravelsStones", 9001, smallIronSeenCloseOnGravel, Board::none},
        // Seen as close, the stones cluster round the iron as strongly as it stands out itself.
        {"SmallIronSeenCloseAmongClustersOfGravelsStones", 9004, smallIronSeenCloseOnGravel, Board::none},
        // A stone lying against the coin joins it, and the earth between stones farther off stands out
        // as strongly: only the coin's hue, round within its outline, tells the coin alone.
        {"CoinSeenCloseWithAStoneAgainstItOnGravel", 9142, coinSeenCloseOnGravel, Board::none},
        {"SmallCoinSeenCloseAmongStonesJoinedToItOnGravel", 9138, coinSeenCloseOnGravel, Board::none},
        // Seen closer still, the stones and the earth joined to the coin follow the frame without
        // spanning it: the coin's hue tells it from them all the same.
        {"CoinInAWebOfStonesFollowingTheFrameOnGravel",
         30071,
         {.ground = Ground::gravel, .references = References::none},
         Board::none},
        // Stones lie against the large bead all round, each far smaller than it: the bead alone.
        {"BeadSeenCloseWithStonesAgainstItAllRoundOnGravel",
         30134,
         {.ground = Ground::gravel, .references = References::none},
         Board::none},
        // The oak's lighter streaks, smooth between its grain lines, lie far from the coin.
        {"CoinOnOakWithTilesAmongItsStreaks",
         9308,
         {.ground = Ground::wood, .kind = Kind::coin, .references = References::looseTiles, .others = 0},
         Board::byTiles,
         0.2},
        // The oak's darker grain lines meet the dark iron's sides at a slant.
        {"IronOnOakWithTilesWhereItsGrainLinesMeetIt",
         9601,
         {.ground = Ground::wood, .kind = Kind::ironFragment},
         Board::byTiles,
         0.2},
        // A streak of the pine's grain runs past the bead on both sides.
        {"BeadOnPineAlongItsGrain",
         9302,
         {.ground = Ground::paleWood,
          .kind = Kind::bead,
          .references = References::none,
          .chart = false,
          .others = 0},
         Board::none},
        // The pin's area on the panel is below any object's, its length is not.
        {"PinOnPanel40OverOak",
         9400,
         {.ground = Ground::wood,
          .kind = Kind::nail,
          .lengthMm = 55,
          .breadthMm = 7,
          .references = References::board,
          .board = SheetModel::P40,
          .others = 0},
         Board::byLayout,
         0.03},
        {"CoinOnPanelMiniOverWhitePaper",
         9015,
         {.ground = Ground::whitePaper,
          .kind = Kind::coin,
          .references = References::board,
          .board = SheetModel::PMINI,
          .others = 0,
          .tiltPct = 1},
         Board::byLayout,
         0.03},
        // The pale sherd stands out from the paper at its rim only, far less than the piece beside it.
        {"PaleGlazedSherdAndAnotherOnWhitePaper",
         9604,
         {.ground = Ground::whitePaper,
          .kind = Kind::sherd,
          .finish = Finish::glazed,
          .colour = paleGlaze,
          .others = 1},
         Board::byLayout,
         0.03},
        {"GlazedSherdOnClothWithChart",
         9016,
         {.ground = Ground::cloth,
          .kind = Kind::sherd,
          .finish = Finish::glazed,
          .references = References::none,
          .chart = true,
          .others = 0},
         Board::none},
        {"BoneOnADarkerCard",
         9018,
         {.kind = Kind::bone,
          .references = References::none,
          .chart = false,
          .others = 0,
          .groundToObject = 0.3},
         Board::none},
        {"NailOnWalnutWithTiles",
         9020,
         {.ground = Ground::darkWood,
          .kind = Kind::nail,
          .references = References::looseTiles,
          .chart = false,
          .others = 0,
          .tiltPct = 1},
         Board::byTiles,
         0.2},
        // The blade's cast shadow dims the walnut to about the blade's light and keeps the wood's hue.
        {"BladeOnWalnutWithTilesBesideItsShadow",
         9163,
         {.ground = Ground::darkWood, .kind = Kind::blade},
         Board::byTiles,
         0.2},
        {"BladeOnWalnutBesideItsShadow",
         9172,
         {.ground = Ground::darkWood, .kind = Kind::blade},
         Board::none},
        // A rusty iron of the walnut's own hue: its side turned from the light dims to the wood's light
        // and stands apart only by holding none of the wood's dark lines.
        {"RustyIronOnWalnutItsDimSideSmooth", 9035, rustyIronOnWalnut, Board::byTiles, 0.2},
        {"BeadOnBlueVelvetWithTiles",
         9021,
         {.ground = Ground::blueVelvet,
          .kind = Kind::bead,
          .references = References::looseTiles,
          .chart = false,
          .others = 0,
          .tiltPct = 1},
         Board::byTiles,
         0.2},
        // Pine's soft, far-apart grain under strong noise: its broad light streaks run through the bead.
        {"NoisyBeadOnPineAmongBroadStreaks", 9505, noisyBeadOnPine, Board::none},
        {"NoisyBeadOnPineAmongFainterStreaks", 9518, noisyBeadOnPine, Board::none},
        // The pine's darker grain lines end on the nail's head and along its shaft, both narrower than
        // the band a broad object's colour is read over.
        {"NailOnPineWhereGrainLinesEndOnIt",
         9788,
         {.ground = Ground::paleWood, .kind = Kind::nail},
         Board::none},
        {"NailOnPineWithTilesWhereGrainLinesEndOnIt",
         9791,
         {.ground = Ground::paleWood, .kind = Kind::nail},
         Board::byTiles,
         0.2},
        // Dim velvet written as a JPEG: its noise gathers into blotches, which are velvet still.
        {"PinOnBlackVelvetAmongItsNoise", 9106, thinPinOnVelvet, Board::none},
        {"PinOnBlackVelvetTiltedAmongItsNoise", 9108, thinPinOnVelvet, Board::none},
        // The JPEG leaves the velvet's hue flat over most of its blocks and blotched over the rest:
        // the blotches beside the pin are velvet still.
        {"PinBetweenTilesOnBlackVelvetAmongItsHueBlotches",
         9611,
         {.ground = Ground::blackVelvet,
          .kind = Kind::nail,
          .references = References::looseTiles,
          .others = 0},
         Board::byTiles,
         0.2},
        {"SherdOnPanel40OverPineWithChart",
         9022,
         {.ground = Ground::paleWood,
          .kind = Kind::sherd,
          .references = References::board,
          .board = SheetModel::P40,
          .chart = true,
          .others = 0,
          .tiltPct = 2},
         Board::byLayout,
         0.03},
        // A wide view: the chart lies small in the picture, its cells a few pixels at working size,
        // apart from the sherd or against it.
        {"PaintedSherdOnPineWithASmallChartApart", 9306, smallChartOnPine, Board::byTiles, 0.2},
        {"GlazedSherdOnPineWithASmallChartAgainstIt", 9309, smallChartOnPine, Board::byTiles, 0.2},
        // The bead's shadow darkens the grain's lines and streaks it touches: the box stays on the bead.
        {"BeadOnOakWithNothingBeside",
         9404,
         {.ground = Ground::wood, .kind = Kind::bead, .references = References::none, .others = 0},
         Board::none},
        // The blade's sides turned from the light dim to about the velvet's own light, within its noise:
        // the box still reaches their outline.
        {"BladeOnBlackVelvetWithItsSidesDimmed",
         9719,
         {.ground = Ground::blackVelvet, .kind = Kind::blade, .references = References::none, .others = 0},
         Board::none},
        // The blade's end turned from the light dims to about the velvet's own light and keeps the
        // blade's hue: the box reaches that end.
        {"BladeOnBlackVelvetWithItsEndDimmed",
         9443,
         {.ground = Ground::blackVelvet, .kind = Kind::blade},
         Board::byTiles,
         0.2},
        // The sherd's cast shadow dims the velvet below its own light, and the search takes it: the box
        // stays on the sherd's outline.
        {"SherdOnBlackVelvetBesideItsShadow",
         9618,
         {.ground = Ground::blackVelvet, .kind = Kind::sherd, .references = References::none, .others = 0},
         Board::none},
        // A blade darker than the cloth it lies on stands out from it only faintly, in specks, and
        // strongly in an inner patch alone: the box still reaches the blade's outline.
        {"BladeFaintOnADarkerCloth",
         9364,
         {.ground = Ground::cloth, .kind = Kind::blade},
         Board::byTiles,
         0.2},
        // A coin of the card's colour at three tenths of its light runs into its own soft shadow: the
        // box stays on the coin.
        {"SilverCoinOnADarkerCardBesideItsShadow",
         9042,
         {.ground = Ground::plainCard,
          .kind = Kind::coin,
          .colour = Synthetic::Colour{0.5, 0.5, 0.48},
          .groundToObject = 0.3},
         Board::byLayout,
         0.03},
        // The coin's lit side is as light as the card and its other side a little darker, neither
        // standing out from the card: the box still reaches its outline all round.
        {"CoinOnACardAsLightAsItsLitSide",
         9820,
         {.ground = Ground::plainCard,
          .kind = Kind::coin,
          .references = References::looseTiles,
          .others = 0,
          .groundToObject = 1.12},
         Board::byTiles,
         0.2},
        // Three objects on white paper, one standing out far less strongly than the darkest: the box
        // holds all three.
        {"ThreeObjectsOnWhitePaperOneFaint",
         9923,
         {.ground = Ground::whitePaper, .others = 2},
         Board::byLayout,
         0.03},
        // A grey coin on the board's paper is dimmed like a shadow and stands out at its rim only, its
        // surface broken by lighter patches: the box still holds the whole coin.
        {"GreyCoinOnPanelMiniBrokenByItsPatches",
         20100,
         {.kind = Kind::coin, .references = References::board},
         Board::byLayout,
         0.03},
        // A grey find on the noisy paper of a refused board, lying apart from the others, is dimmed like
        // a shadow, yet it lies against no find as a cast shadow does: the box holds all three.
        {"ThreeFindsOnANoisyPanelMiniOneGreyApart",
         9999,
         {.references = References::board, .others = 2, .noise = 5.5},
         Board::refused},
        // A darker grain line's end meets the iron's side where the search's outline, scaled up from
        // the working picture, lies a pixel or two out: the line's end inside that outline is ground.
        {"IronOnOakWhereAGrainLineEndsInsideTheSearchsOutline",
         9122,
         {.ground = Ground::wood, .kind = Kind::ironFragment},
         Board::byTiles,
         0.2},
        // Darker grain lines run along the iron's outline, as dark as the iron's rim: the box stays on
        // the iron's outline, not on the lines beside it.
        {"IronOnOakAlongDarkerGrainLines",
         9004,
         {.ground = Ground::wood, .kind = Kind::ironFragment},
         Board::byTiles,
         0.2},
        // Of three finds on pine the pin stands out far less strongly than the two beside it, yet it
        // lies across the grain, as none of the pine's own streaks does: the box holds all three.
        {"PinAndTwoMoreOnPineOneAcrossItsGrain",
         9933,
         {.ground = Ground::paleWood, .references = References::none, .others = 2},
         Board::none},
        {"BeadOnWalnutWithNothingBeside",
         9419,
         {.ground = Ground::darkWood, .kind = Kind::bead, .references = References::none, .others = 0},
         Board::none},
        // A dark pin of the card's grey beside a coin stands out at its sharp outline only: the box
        // holds both.
        {"DarkPinBesideACoinOnGreyCard",
         9501,
         {.ground = Ground::greyCard, .others = 1},
         Board::byTiles,
         0.2},
        // Dark grey objects of the card's own hue are dimmed like a shadow and stand out nowhere; their
        // surfaces break them into crumbs, yet their bodies lie deeply dimmed within sharp outlines.
        {"GreyBladeOfTheCardsHueBetweenTiles", 30221, {.ground = Ground::greyCard}, Board::byTiles, 0.2},
        // A long nail of the card's grey, dimmed like a shadow, is found in specks along one side only,
        // thinner than the search closes over: its outline's sharp steps all round give the whole nail.
        {"LongNailOfTheCardsGreyInSpecks",
         9600,
         {.ground = Ground::greyCard,
          .kind = Kind::nail,
          .colour = Synthetic::Colour{0.06, 0.06, 0.06},
          .lengthMm = 150,
          .breadthMm = 14,
          .references = References::looseTiles,
          .others = 0},
         Board::byTiles,
         0.2},
        {"SmallIronOfTheCardsHueBesideAChart", 30006, {.ground = Ground::greyCard}, Board::none},
        // A dark blade of the card's own grey casts a shadow holding the same grey: the search takes
        // its darker part, and only the blade's steep step and the shadow's gentle fade tell them apart.
        {"DarkBladeOfTheCardsHueBesideItsShadow",
         9013,
         {.ground = Ground::greyCard,
          .kind = Kind::blade,
          .colour = Synthetic::Colour{0.04, 0.04, 0.04},
          .lengthMm = 110,
          .breadthMm = 40,
          .references = References::looseTiles,
          .chart = false,
          .others = 0,
          .blurPx = 1.6,
          .noise = 6.8},
         Board::byTiles,
         0.2},
        // A dark iron on a card three times its light, its grey a little off the card's: its
        // soft shadow holds both greys alike, and the box stays off the shadow.
        {"DarkIronNearlyOfTheCardsGreyBesideItsShadow",
         30073,
         {.ground = Ground::plainCard, .kind = Kind::ironFragment},
         Board::byTiles,
         0.2},
        // The velvet's nap stands out weakly in specks, some against the bead's rim: the box stays on
        // the bead.
        {"BeadOnBlueVelvetAmongItsSpecks",
         9705,
         {.ground = Ground::blueVelvet, .kind = Kind::bead, .references = References::none, .others = 0},
         Board::none},
        // A sherd's shadow on the board's smooth paper, deep and sharp enough for the search to take
        // it, holds the paper's hue dimmed: the box stays on the sherd.
        {"SherdOnPanel40OverSandBesideItsDeepShadow",
         9611,
         {.ground = Ground::sand,
          .kind = Kind::sherd,
          .references = References::board,
          .board = SheetModel::P40,
          .others = 0},
         Board::byLayout,
         0.03},
        // A painted sherd alone on sand, its shadow taken by the search, holds its own hue under its
        // paint while the shadow holds the sand's: the box stays on the sherd.
        {"PaintedSherdAloneOnSandBesideItsShadow",
         9639,
         {.ground = Ground::sand, .kind = Kind::sherd, .references = References::none, .others = 0},
         Board::none},
        // A painted sherd's dark bands run out to its outline on the pine, and the settling gave their
        // ends to the paler wood: the outline was cut in along them and the box lay short across. The
        // band's end holds the paint's hue, a step from the pine's, and goes back to the sherd.
        {"PaintedSherdOnPineItsBandsReachingTheOutline",
         30211,
         {.ground = Ground::paleWood, .kind = Kind::sherd, .finish = Finish::painted},
         Board::byTiles,
         0.2},
        // The soil's darker mottles beside an iron match it nearer than the soil's mean does, and the
        // settling carried the edge out into them past the search by lobes of up to a dozen pixels:
        // they hold the soil's hue dimmed, the iron its own, and they go.
        {"IronBesideDarkMottlesOfSoilWithTilesAndChart",
         30155,
         {.ground = Ground::soil},
         Board::byTiles,
         0.2},
        {"IronBesideDarkMottlesOfSoilOnTheTileSheet",
         30120,
         {.ground = Ground::soil, .kind = Kind::ironFragment},
         Board::byTiles,
         0.2},
        // A bone on pine, of about the wood's light, stands out from it by its hue alone, within the
        // noise pixel by pixel and below the grain's swings of light: found by its averaged hue.
        {"BoneOnPineByItsHueAlone",
         9710,
         {.ground = Ground::paleWood,
          .kind = Kind::bone,
          .lengthMm = 150,
          .breadthMm = 30,
          .references = References::none,
          .chart = false,
          .others = 0,
          .noise = 6},
         Board::none},
        // A small blade lying aslant on a board's paper, under an object's area: it counts by its
        // length along its own axis, longer than its box's sides.
        {"SmallBladeAslantOnABoardsPaper",
         9908,
         {.ground = Ground::greyCard,
          .kind = Kind::blade,
          .lengthMm = 55,
          .breadthMm = 12,
          .references = References::board,
          .board = SheetModel::P40,
          .chart = false,
          .others = 0,
          .tiltPct = 1.3,
          .blurPx = 1.2,
          .noise = 6.5},
         Board::byLayout,
         0.03},
        // The sherd's shadow on the board's paper dims the paper beside it more gently than the
        // sherd's own edge steps: the edge stays on the sherd's side of the shadow.
        {"SherdBesideItsShadowOnPanel60",
         9747,
         {.kind = Kind::sherd,
          .finish = Finish::plain,
          .lengthMm = 57.4,
          .breadthMm = 42.6,
          .references = References::board,
          .board = SheetModel::P60,
          .chart = true,
          .others = 0,
          .tiltPct = 2.5,
          .blurPx = 2,
          .noise = 4},
         Board::byLayout,
         0.03},
        // A long bone narrows at its end thinner than its settled edge keeps: its length holds.
        {"LongBoneOnGreyCardToItsEnds",
         9483,
         {.ground = Ground::greyCard,
          .kind = Kind::bone,
          .lengthMm = 184,
          .breadthMm = 11.4,
          .references = References::none,
          .chart = true,
          .others = 0},
         Board::none},
    };
    return all;
}

class SceneFinding : public testing::TestWithParam<Case> {};

// Each scene read as the catalogue reads it: the box on the objects' outline (one box round all of
// them), never the whole picture nor a reference; a board read by its printed layout, tiles by their
// placement, each within its share of the true scale at the object.
TEST_P(SceneFinding, BoxesTheObjectsAndReadsTheScale) {
    const Case& c = GetParam();
    const Scenes::Scene scene = Scenes::generate(c.seed, c.wish);
    QTemporaryDir folder;
    const Scenes::Written written = Scenes::write(scene, folder.path());
    const Scenes::Verdict v = Scenes::judge(scene, written, c.fromRaw);
    SCOPED_TRACE(scene.description.toStdString());

    switch (c.board) {
    case Board::byLayout:
        ASSERT_TRUE(v.board) << v.refused.toStdString();
        EXPECT_EQ(v.board->geometrySource, QStringLiteral("nominal"));
        break;
    case Board::byTiles:
        ASSERT_TRUE(v.board) << v.refused.toStdString();
        EXPECT_EQ(v.board->geometrySource, QStringLiteral("placed"));
        break;
    case Board::refused:
        EXPECT_FALSE(v.board);
        EXPECT_TRUE(v.refused.contains(QStringLiteral("residual perspective"))) << v.refused.toStdString();
        break;
    case Board::none:
        EXPECT_FALSE(v.board);
        break;
    }
    if (v.board && v.scaleErrorPct && c.scalePct > 0) {
        EXPECT_LE(std::abs(*v.scaleErrorPct), c.scalePct);
    }
    ASSERT_TRUE(v.found) << v.notFound.toStdString();
    EXPECT_FALSE(v.wholePicture);
    EXPECT_FALSE(v.onReference);
    EXPECT_TRUE(v.boxHolds) << "length " << v.lengthErrorPct << " %, breadth " << v.breadthErrorPct << " %";
}

INSTANTIATE_TEST_SUITE_P(Generated, SceneFinding, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tessarin
