/*
 * Describes four scenes in millimetres, has each drawn as a synthetic photograph, and saves them
 * as JPEG files with camera facts in a temporary folder. The work happens on the first call; later
 * calls get the same list. Each entry keeps the scene beside the measured size and outline that
 * the drawing reports, so a test can compare a result with the truth.
 */
#include "Pictures/DayPhotographs.h"

#include "Pictures/PictureFixtures.h"
#include "TessarinCore/Geometry/Geometry.h"

#include <QDir>
#include <QTemporaryDir>

#include <future>

namespace tessarin::test::Day {

namespace {

using Synthetic::Ground;
using Synthetic::Kind;
using Synthetic::Shot;

// About 3000 × 2000 pixels; drawn a little coarser than the picture, which the lens blur hides.
Shot sized(Shot shot) {
    // At a fixed picture size, a shot's pxPerMm decides how much of the plane is seen: 3000 pixels
    // at 10 per mm span about 300 mm before tilt.
    shot.width = 3000;
    shot.height = 2000;
    shot.detail = 0.6;
    return shot;
}

std::vector<Shot> shots() {
    const auto tile = [](int id, double x, double y, double angle) {
        // The tile's size is looked up from its id, so the drawn tile agrees with the size the
        // program expects for it.
        return PlacedMarker{id, Tiles::nominalSizeMm(id), x, y, angle};
    };
    Shot sherd{.name = QStringLiteral("sherd"),
               .kind = Kind::sherd,
               .lengthMm = 70,
               .breadthMm = 52,
               .angleDeg = 20,
               .centreMm = {-30, 40}};
    sherd.board = SheetModel::P40, sherd.boardAtMm = {-200, -200}, sherd.chartAtMm = Point{215, -30};
    sherd.viewCentreMm = {45, 0}, sherd.pxPerMm = 4.6, sherd.tiltPct = 4, sherd.seed = 21;

    Shot coin{.name = QStringLiteral("coin"),
              .ground = Ground::blackVelvet,
              .kind = Kind::coin,
              .lengthMm = 24,
              .breadthMm = 24,
              .centreMm = {0, 12}};
    coin.board = SheetModel::PMINI, coin.boardAtMm = {-50, -75};
    coin.pxPerMm = 10, coin.rollDeg = 6, coin.tiltPct = 5, coin.seed = 22;
    coin.shadowMm = {2, 1.5}, coin.shadowBlurMm = 1.5;

    Shot blade{.name = QStringLiteral("blade"),
               .kind = Kind::blade,
               .lengthMm = 95.9,
               .breadthMm = 38,
               .angleDeg = 12};
    // No board is set here: the two tiles, one on either side of the blade, are the scene's
    // markers.
    blade.tiles = {tile(12, -80, -40, 4), tile(13, 78, 38, -7)};
    blade.pxPerMm = 9, blade.rollDeg = 3, blade.tiltPct = 4, blade.seed = 23;

    Shot nail{.name = QStringLiteral("nail"),
              .ground = Ground::wood,
              .kind = Kind::nail,
              .lengthMm = 142,
              .breadthMm = 18,
              .angleDeg = 3};
    nail.tiles = {tile(12, -100, 5, 0), tile(13, 100, -5, 0)};
    nail.chartAtMm = Point{-40, 30};
    nail.pxPerMm = 7.5, nail.rollDeg = -5, nail.tiltPct = 3, nail.seed = 24;
    return {sized(sherd), sized(coin), sized(blade), sized(nail)};
}

} // namespace

const std::vector<Taken>& photographs() {
    // Declared before the list, so it is made first and destroyed last; the folder and its files
    // stay until the program ends.
    static QTemporaryDir folder;
    static const std::vector<Taken> taken = [] {
        // Each photograph is drawn on a thread of its own; the files are written one after another.
        const std::vector<Shot> day = shots();
        std::vector<std::future<Synthetic::Photograph>> drawing;
        // The lambdas hold references into `day`, which must neither change nor go away while they
        // run. The futures are declared after it and so are destroyed first, each waiting for its
        // thread.
        for (const Shot& shot : day)
            drawing.push_back(std::async(std::launch::async, [&shot] { return Synthetic::take(shot); }));
        std::vector<Taken> out;
        int number = 0;
        for (size_t i = 0; i < day.size(); ++i) {
            const Shot& shot = day[i];
            // Results are collected in the order of the scenes, whichever is finished first, so
            // names and times are the same on every run: the sherd is DSCF4101.JPG, taken at
            // 10:21, and the nail DSCF4104.JPG, at 10:24.
            const Synthetic::Photograph photograph = drawing[i].get();
            const QString path =
                QDir(folder.path()).filePath(QStringLiteral("DSCF%1.JPG").arg(4100 + ++number));
            photograph.image.save(path, "JPG", 92);
            // The facts go in after the save, which writes the file anew. The number is the last
            // digit of the minute, so the time is well formed for nine shots at most.
            setExif(path,
                    {{"Exif.Image.Make", cameraMake},
                     {"Exif.Image.Model", cameraModel},
                     {"Exif.Photo.DateTimeOriginal", "2026:06:14 10:2" + std::to_string(number) + ":00"},
                     {"Exif.Photo.ExposureTime", "1/125"},
                     {"Exif.Photo.FNumber", "8/1"},
                     {"Exif.Photo.ISOSpeedRatings", "200"},
                     {"Exif.Photo.FocalLength", "60/1"}});
            // The outline is carried from the plane into pixels by the photograph's own
            // homography, so it matches the drawn picture, tilt and roll included.
            out.push_back({path, shot, photograph.lengthMm, photograph.breadthMm,
                           Geometry::applyHomographyAll(photograph.toPicture, photograph.outlineMm)});
        }
        return out;
    }();
    return taken;
}

} // namespace tessarin::test::Day
