#include "Pictures/MarkerRendering.h"
#include "Pictures/PictureMemo.h"
#include "Pictures/SceneGenerator.h"
#include "Pictures/SyntheticPhotographs.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessarin {
namespace {

using namespace test;
using namespace test::Synthetic;

Shot small(Shot shot) {
    shot.width = 320, shot.height = 240, shot.pxPerMm = 1.5;
    return shot;
}

void expectSame(const Photograph& kept, const Photograph& fresh, const QString& name) {
    EXPECT_EQ(kept.image, fresh.image) << name.toStdString();
    EXPECT_EQ(kept.linear, fresh.linear) << name.toStdString();
    EXPECT_EQ(kept.toPlane, fresh.toPlane) << name.toStdString();
    EXPECT_EQ(kept.outlineMm, fresh.outlineMm) << name.toStdString();
    EXPECT_EQ(kept.othersMm, fresh.othersMm) << name.toStdString();
    EXPECT_EQ(kept.markersPx, fresh.markersPx) << name.toStdString();
    EXPECT_EQ(kept.tilePapersPx, fresh.tilePapersPx) << name.toStdString();
    EXPECT_EQ(kept.boardPx, fresh.boardPx) << name.toStdString();
    EXPECT_EQ(kept.chartPx, fresh.chartPx) << name.toStdString();
    EXPECT_EQ(kept.tileSheetPx, fresh.tileSheetPx) << name.toStdString();
    EXPECT_EQ(kept.lengthMm, fresh.lengthMm) << name.toStdString();
    EXPECT_EQ(kept.breadthMm, fresh.breadthMm) << name.toStdString();
}

// A kept photograph is the one drawing it again gives, bit for bit, whether the first take drew it or
// a later one found it kept; and what a case paints over its copy reaches no later case.
TEST(KeptPictures, AreTheDrawnOnes) {
    Shot raw = small(standardSet()[4]);
    raw.keepLinear = true;
    Shot pieces = small(fieldSet()[2]);
    for (const Shot& shot : {small(standardSet()[0]), small(standardSet()[2]), raw, pieces}) {
        const Photograph fresh = takeAfresh(shot);
        Photograph first = take(shot);
        expectSame(first, fresh, shot.name);
        first.image.fill(Qt::red);
        for (float& light : first.linear)
            light = 0;
        first.outlineMm.clear();
        expectSame(take(shot), fresh, shot.name);
    }
}

// What the build folder's shelf gives back, whether this program, an earlier one or one of the
// sanitized build (which shelves on the plain build's shelf) shelved it, is the photograph this program
// draws, bit for bit, with all its truth: light, outlines, markers, board, chart and tile sheet. The
// sets' shots and a generated scene on each ground they leave out, so that every drawing path is
// compared.
TEST(KeptPictures, OnTheShelfAreTheDrawnOnes) {
    Shot raw = small(standardSet()[3]);
    raw.keepLinear = true;
    std::vector<Shot> shots = {raw};
    for (const std::vector<Shot>* set : {&standardSet(), &fieldSet()})
        for (const Shot& shot : *set)
            shots.push_back(small(shot));
    for (int ground = int(Ground::whitePaper); ground <= int(Ground::plainCard); ++ground) {
        Scenes::Scene scene = Scenes::generate(unsigned(ground), {.ground = Ground(ground)});
        scene.shot.name = scene.description;
        shots.push_back(small(scene.shot));
    }
    for (const Shot& shot : shots) {
        const Photograph fresh = takeAfresh(shot);
        expectSame(takeShelved(shot), fresh, shot.name);
        expectSame(takeShelved(shot), fresh, shot.name);
    }
}

// Every field that draws something tells photographs apart.
TEST(KeptPictures, DifferWhereTheirShotsDiffer) {
    const Shot base = small(standardSet()[0]);
    const QImage image = take(base).image;
    std::vector<Shot> changed(6, base);
    changed[0].seed += 1;
    changed[1].tiles[0].x += 2;
    changed[2].others.push_back({.kind = Kind::bead, .centreMm = {30, 30}});
    changed[3].chartAtMm = Point{-60, 20};
    changed[4].lightGains[2] = 0.7;
    changed[5].colour = Colour{0.6, 0.2, 0.1};
    for (size_t k = 0; k < changed.size(); ++k) {
        EXPECT_NE(take(changed[k]).image, image) << "change " << k;
        EXPECT_EQ(take(changed[k]).image, takeAfresh(changed[k]).image) << "change " << k;
    }
    Shot renamed = base;
    renamed.name = QStringLiteral("another name");
    EXPECT_EQ(take(renamed).image, image) << "the name draws nothing";
}

// Threads taking the same shots at once all get the drawn photograph.
TEST(KeptPictures, HoldAcrossThreads) {
    const std::vector<Shot> shots = {small(standardSet()[6]), small(standardSet()[8])};
    std::vector<QImage> fresh;
    for (const Shot& shot : shots)
        fresh.push_back(takeAfresh(shot).image);
    std::vector<QImage> taken(8);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < taken.size(); ++k)
        threads.emplace_back([&, k] { taken[k] = take(shots[k % 2]).image; });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t k = 0; k < taken.size(); ++k)
        EXPECT_EQ(taken[k], fresh[k % 2]) << "thread " << k;
}

// The grey photographs of marker scenes, kept by the scene, the camera, the size and the blemishes.
TEST(KeptPictures, GreyPhotographsAreTheDrawnOnes) {
    const Scene board = Scene::board(SheetModel::PMINI);
    const Homography camera = cameraToPlane({0, 0}, 2.5, 300, 260, 7, 0.0004, 0.0002);
    const Blemishes blurred{1.2, 2, 3};
    Scene covered = board;
    covered.covers.push_back({-10, -10, 20, 20, 128});
    const Homography turned = cameraToPlane({0, 0}, 2.5, 300, 260, 8);
    struct Case {
        const Scene& scene;
        const Homography& camera;
        Blemishes blemishes;
    } cases[] = {{board, camera, {}},
                 {board, camera, blurred},
                 {board, camera, {1.2, 2, 4}},
                 {covered, camera, blurred},
                 {board, turned, blurred}};
    std::vector<GrayImage> kept;
    for (const Case& c : cases) {
        const GrayImage fresh = drawPhotograph(c.scene, c.camera, 300, 260, c.blemishes);
        GrayImage first = photograph(c.scene, c.camera, 300, 260, c.blemishes);
        EXPECT_EQ(first.pixels, fresh.pixels);
        first.pixels.assign(first.pixels.size(), 0);
        kept.push_back(photograph(c.scene, c.camera, 300, 260, c.blemishes));
        EXPECT_EQ(kept.back().pixels, fresh.pixels);
    }
    for (size_t k = 1; k < kept.size(); ++k)
        EXPECT_NE(kept[k].pixels, kept[0].pixels) << "case " << k;
}

// Past its budget the memo lets the least recently used pictures go, and keeps none larger than it.
TEST(KeptPictures, StayWithinTheirBudget) {
    PictureMemo<std::string> memo(10, [](const std::string& picture) { return picture.size(); });
    int drawn = 0;
    const auto get = [&](int key, std::size_t size) {
        return memo.get(MemoKey().add(key), [&] {
            ++drawn;
            return std::string(size, char('a' + key));
        });
    };
    const struct {
        int key;
        std::size_t size;
        int drawnAfter;
    } steps[] = {{1, 4, 1}, {2, 4, 2}, {1, 4, 2},  {3, 4, 3}, {1, 4, 3},
                 {2, 4, 4}, {3, 4, 5}, {4, 11, 6}, {4, 11, 7}};
    for (const auto& step : steps) {
        EXPECT_EQ(get(step.key, step.size), std::string(step.size, char('a' + step.key)));
        EXPECT_EQ(drawn, step.drawnAfter) << "after key " << step.key;
    }
}

} // namespace
} // namespace tessarin
