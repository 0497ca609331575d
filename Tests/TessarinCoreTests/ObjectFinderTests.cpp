#include "Pictures/SyntheticPhotographs.h"

#include "TessarinCore/Chart/ChartReader.h"
#include "TessarinCore/Chart/ColorAccuracy.h"
#include "TessarinCore/ColorSpace/SRGB.h"
#include "TessarinCore/Geometry/Geometry.h"
#include "TessarinCore/Geometry/Outline.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Scale/ObjectFinder.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QPainter>
#include <QPolygonF>

#include <functional>
#include <random>

namespace tessarin {
namespace {

using namespace test::Synthetic;

Picture pictureOf(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < rgb.height(); ++y)
        bytes.insert(bytes.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
    return Picture::fromSrgb8(rgb.width(), rgb.height(), bytes.data());
}

// What the program knows before it looks for the object: the chart, when it can be read.
KnownThings chartRead(const Picture& picture) {
    KnownThings known;
    if (const std::optional<ChartReading> chart = ChartReader::read(picture))
        if (std::vector<Point> outline = ChartReader::outline(*chart, picture.width(), picture.height());
            !outline.empty())
            known.chart = std::move(outline);
    return known;
}

QRectF boxOf(const std::vector<Point>& points) {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

double overlap(const QRectF& a, const QRectF& b) {
    const QRectF both = a.intersected(b);
    const double inter = both.isEmpty() ? 0 : both.width() * both.height();
    return inter / (a.width() * a.height() + b.width() * b.height() - inter);
}

// The photograph with the known things in blue and the found object and its box in red, for a person to look
// at.
void keep(const Photograph& photo, const SubjectMask* mask, int index) {
    QImage image = photo.image.convertToFormat(QImage::Format_RGB32);
    const std::optional<MaskBox> box = mask ? SubjectBox::bounds(*mask) : std::nullopt;
    for (int y = 0; mask && y < mask->height; ++y)
        for (int x = 0; x < mask->width; ++x)
            if (mask->alpha[size_t(y) * size_t(mask->width) + size_t(x)] >= 128) {
                const QColor c = image.pixelColor(x, y);
                image.setPixelColor(x, y, QColor((c.red() + 255) / 2, c.green() / 2, c.blue() / 2));
            }
    QPainter painter(&image);
    const auto quad = [&](const std::array<Point, 4>& q) {
        QPolygonF polygon;
        for (const Point& p : q)
            polygon << QPointF(p.x, p.y);
        painter.drawPolygon(polygon);
    };
    painter.setPen(QPen(Qt::blue, 2));
    for (const auto& q : photo.markersPx)
        quad(q);
    for (const auto& q : photo.tilePapersPx)
        quad(q);
    if (photo.boardPx)
        quad(*photo.boardPx);
    if (photo.chartPx)
        quad(*photo.chartPx);
    if (box) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawRect(QRectF(box->x, box->y, box->w, box->h));
    }
    painter.end();
    QDir().mkpath(QStringLiteral(TESSARIN_TEST_OUTPUT_DIR "/object-finding"));
    // Quality 85 is zlib's fastest compression: the default one took a fifth of the test's time.
    image.save(QStringLiteral(TESSARIN_TEST_OUTPUT_DIR "/object-finding/shot-%1.png")
                   .arg(index + 1, 2, 10, QChar('0')),
               "PNG", 85);
}

// A plain dark object on a plain, noisy ground, in a picture larger than the search's working copy:
// its box is the object's to the pixel.
TEST(ObjectFinder, BoxesAPlainObjectToThePixel) {
    constexpr int width = 1600, height = 1100;
    const QRect object(420, 300, 640, 260);
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v =
                std::clamp(int(std::lround((object.contains(x, y) ? 80 : 235) + noise(random))), 0, 255);
            image.setPixel(x, y, qRgb(v, v, v));
        }
    const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
    ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
    EXPECT_EQ(SubjectBox::bounds(std::get<SubjectMask>(found)), (MaskBox{420, 300, 640, 260}));
}

// Dark shapes on a pale ground, blurred by the lens in linear light (`share` gives how much of a pixel
// the shapes cover, blurred by `blur` pixels), with the sensor's noise.
QImage blurredShapes(int width, int height, unsigned seed,
                     const std::function<double(double, double)>& share) {
    constexpr double ground = 0.6, dark = 0.04;
    const auto encoded = [](double linear) {
        const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
        return std::clamp(v * 255, 0.0, 255.0);
    };
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random{seed};
    std::normal_distribution<double> noise(0, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double s = std::min(1.0, share(x + 0.5, y + 0.5));
            const int v = int(
                std::lround(std::clamp(encoded(ground + (dark - ground) * s) + noise(random), 0.0, 255.0)));
            image.setPixel(x, y, qRgb(v, v, v));
        }
    return image;
}

// How much of a span [from, to] a blurred pixel at `at` sees.
double covered(double from, double to, double at, double blur) {
    const auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    return phi((at - from) / blur) - phi((at - to) / blur);
}

// A long bar in a picture large enough that the search runs on a reduced copy, whose edge lies out in
// the blur's tail: the edge is settled on the photograph's own pixels, so the box is the bar's own
// within a pixel a side however thin the bar, also when it is too thin to hold a pixel a whole
// settling band inside its edge.
TEST(ObjectFinder, BoxesAThinBarAsCloselyAsAWideOne) {
    constexpr int left = 700, length = 1000, top = 780;
    constexpr double blur = 1.9;
    for (const int thickness : {8, 12, 16, 40}) {
        SCOPED_TRACE(thickness);
        const QImage image = blurredShapes(2400, 1600, unsigned(thickness), [&](double x, double y) {
            return covered(top, top + thickness, y, blur) * covered(left, left + length, x, blur);
        });
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
        ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
        const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->y, top, 1);
        EXPECT_NEAR(box->h, thickness, 2);
        EXPECT_NEAR(box->x, left, 1);
        EXPECT_NEAR(box->w, length, 2);
    }
}

// A pin alone on the board's paper, of less than an object's area, counts by its length along its own
// axis: lying aslant, its box's sides are shorter than it is, and it is found at every turn.
TEST(ObjectFinder, APinAslantOnTheBoardsPaperIsFound) {
    constexpr int width = 1024, height = 768;
    // Below the least area yet above half of it (629 at this size), longer along its axis than the
    // least length (50.2) while its box's sides fall short of it at these slants.
    constexpr double length = 56, thickness = 7, blur = 1.2;
    const QPointF centre(512, 384);
    KnownThings board;
    board.board = std::array<Point, 4>{Point{100, 100}, Point{924, 100}, Point{924, 668}, Point{100, 668}};
    board.boardInterior =
        std::array<Point, 4>{Point{200, 180}, Point{824, 180}, Point{824, 588}, Point{200, 588}};
    for (const double degrees : {40.0, 45.0, 50.0}) {
        SCOPED_TRACE(degrees);
        const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        const QImage image = blurredShapes(width, height, 3, [&](double x, double y) {
            const double along = (x - centre.x()) * c + (y - centre.y()) * s,
                         across = (y - centre.y()) * c - (x - centre.x()) * s;
            return covered(-length / 2, length / 2, along, blur) *
                   covered(-thickness / 2, thickness / 2, across, blur);
        });
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), board);
        ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
        const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->w, length * c + thickness * s, 2);
        EXPECT_NEAR(box->h, length * s + thickness * c, 2);
    }
}

// A thin pin lying just beside a large disc, found by the search as a piece of its own: settled to its
// own few pixels' breadth it holds far less than a tenth of the disc's area, yet it is an object, not a
// crumb of the settling, so the box reaches the pin's far end.
TEST(ObjectFinder, AThinObjectBesideALargeOneStaysInTheBox) {
    constexpr double blur = 1.5, centreX = 900, centreY = 800, radius = 130;
    constexpr int pinTop = 790, pinThickness = 8, pinLength = 500;
    for (const int gap : {28, 32}) {
        SCOPED_TRACE(gap);
        const int left = int(centreX + radius) + gap;
        const QImage image = blurredShapes(2400, 1600, unsigned(gap), [&](double x, double y) {
            const double disc = covered(-radius, radius, std::hypot(x - centreX, y - centreY), blur);
            return disc +
                   covered(pinTop, pinTop + pinThickness, y, blur) * covered(left, left + pinLength, x, blur);
        });
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
        ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
        const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->x, centreX - radius, 2);
        EXPECT_NEAR(box->x + box->w, left + pinLength, 2);
    }
}

// Three small finds in a row, each too small to count alone beside the ground's specks, together of
// an object's size: they are the subject, one box round all three, not a ground where nothing stands
// out.
TEST(ObjectFinder, SmallFindsLyingTogetherAreTheSubject) {
    constexpr double blur = 1.5;
    constexpr int top = 760, side = 40, gap = 48, first = 1000;
    const QImage image = blurredShapes(2400, 1600, 3, [&](double x, double y) {
        double share = 0;
        for (int k = 0; k < 3; ++k) {
            const int left = first + k * (side + gap);
            share += covered(top, top + side, y, blur) * covered(left, left + side, x, blur);
        }
        return share;
    });
    const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
    ASSERT_TRUE(std::holds_alternative<SubjectMask>(found))
        << SubjectBox::toString(std::get<SubjectBox::NoObject>(found)).toStdString();
    const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x, first, 1);
    EXPECT_NEAR(box->x + box->w, first + 3 * side + 2 * gap, 1);
    EXPECT_NEAR(box->y, top, 1);
    EXPECT_NEAR(box->h, side, 2);
}

// A spike tapering to a point runs on from the outer side of the last of three compact finds in a
// row, its point thinner than the settled edge keeps: each find is judged alone, compact, so the
// point is not given back as that of one slender object three finds long. A slender bar's point is.
TEST(ObjectFinder, OnlyASlenderFindsPointIsGivenBack) {
    constexpr double blur = 1.2;
    constexpr int top = 760, spike = 24;
    constexpr double spikeBreadth = 8;
    struct Row {
        const char* name;
        int side, length, gap, count;
        bool pointGiven;
    };
    for (const Row& row :
         {Row{"compact finds", 40, 40, 48, 3, false}, Row{"a slender bar", 16, 300, 0, 1, true}}) {
        SCOPED_TRACE(row.name);
        const int first = 1000, last = first + row.count * row.length + (row.count - 1) * row.gap;
        const double middle = top + row.side / 2.0;
        const QImage image = blurredShapes(2400, 1600, 11, [&](double x, double y) {
            double share = 0;
            for (int k = 0; k < row.count; ++k) {
                const int left = first + k * (row.length + row.gap);
                share += covered(top, top + row.side, y, blur) * covered(left, left + row.length, x, blur);
            }
            const double half = spikeBreadth / 2 * std::clamp(1 - (x - last) / spike, 0.0, 1.0);
            return share + (x >= last ? covered(middle - half, middle + half, y, blur) : 0.0);
        });
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
        ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
        const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->x, first, 1);
        if (row.pointGiven)
            EXPECT_NEAR(box->x + box->w, last + spike, 2);
        else
            EXPECT_LT(box->x + box->w, last + spike / 2);
    }
}

// The share of each pixel of a 2400 × 1600 picture a lozenge, its long axis along x, covers; with
// `power` 2, an ellipse.
cv::Mat lozengeShare(QPointF centre, double halfLength, double halfBreadth, double power = 1) {
    constexpr int width = 2400, height = 1600, fine = 4;
    cv::Mat share(height, width, CV_64F, cv::Scalar(0));
    for (int y = std::max(0, int(centre.y() - halfBreadth) - 1);
         y <= std::min(height - 1, int(centre.y() + halfBreadth) + 1); ++y)
        for (int x = std::max(0, int(centre.x() - halfLength) - 1);
             x <= std::min(width - 1, int(centre.x() + halfLength) + 1); ++x) {
            int inside = 0;
            for (int j = 0; j < fine; ++j)
                for (int i = 0; i < fine; ++i) {
                    const double u = std::abs(x + (i + 0.5) / fine - centre.x()) / halfLength,
                                 v = std::abs(y + (j + 0.5) / fine - centre.y()) / halfBreadth;
                    inside += std::pow(u, power) + std::pow(v, power) <= 1;
                }
            share.at<double>(y, x) = double(inside) / (fine * fine);
        }
    return share;
}

// Linear light (CV_64FC3) written as 8-bit sRGB with the sensor's noise.
QImage withNoise(const cv::Mat& light, double levels) {
    QImage image(light.cols, light.rows, QImage::Format_RGB888);
    std::mt19937 random{7};
    std::normal_distribution<double> noise(0, levels);
    for (int y = 0; y < light.rows; ++y)
        for (int x = 0; x < light.cols; ++x) {
            const cv::Vec3d& pixel = light.at<cv::Vec3d>(y, x);
            int level[3];
            for (int c = 0; c < 3; ++c)
                level[c] =
                    int(std::clamp(255 * SRGB::encodeExtended(pixel[c]) + noise(random), 0.0, 255.0) + 0.5);
            image.setPixel(x, y, qRgb(level[0], level[1], level[2]));
        }
    return image;
}

// A brown lozenge on pale paper, blurred by the lens in linear light, with the sensor's noise:
// `dimmedBeyond` lays a soft strip of the paper dimmed, as a shadow, on from its right-hand corner.
QImage lozengeOnPaper(QPointF centre, double halfLength, double halfBreadth, double blur, bool dimmedBeyond) {
    constexpr int width = 2400, height = 1600;
    const cv::Vec3d paper(0.75, 0.72, 0.66), brown(0.2, 0.11, 0.05);
    cv::Mat share = lozengeShare(centre, halfLength, halfBreadth),
            shade(height, width, CV_64F, cv::Scalar(0));
    if (dimmedBeyond)
        cv::rectangle(shade, cv::Rect(int(centre.x() + halfLength) - 4, int(centre.y()) - 6, 40, 12), 0.3,
                      cv::FILLED);
    cv::GaussianBlur(share, share, {0, 0}, blur);
    cv::GaussianBlur(shade, shade, {0, 0}, 4 * blur);
    cv::Mat light(height, width, CV_64FC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double s = share.at<double>(y, x);
            light.at<cv::Vec3d>(y, x) = (1 - s) * (1 - shade.at<double>(y, x)) * paper + s * brown;
        }
    return withNoise(light, 2);
}

// The settled edge lies where a pixel holds half the object's colour; the blur leaves a corner's
// pixels less than that though they lie inside the outline, so the box came short at both ends. On
// plain paper the corners are reached to the pixel, and a shadow lying on beyond one does not
// lengthen it.
TEST(ObjectFinder, ACornerOnPaperIsReachedThroughTheBlurAndNotItsShadow) {
    constexpr double halfLength = 300, halfBreadth = 100;
    // Its axis runs through the pixels' centres, so that its corners' own pixels lie inside it.
    const QPointF centre(1200, 800.5);
    constexpr double blur = 1.9;
    for (const bool shadow : {false, true}) {
        SCOPED_TRACE(shadow ? "a shadow beyond" : "on open paper");
        const QImage image = lozengeOnPaper(centre, halfLength, halfBreadth, blur, shadow);
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
        ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
        const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->x, centre.x() - halfLength, 1);
        EXPECT_NEAR(box->x + box->w, centre.x() + halfLength, 1);
    }
}

// A bluish ellipse on dark velvet of a greyer hue, blurred by the lens in linear light, its light
// falling over the last `dimmedOver` pixels of its right-hand half to `endLight` of its body's, with the
// sensor's noise.
QImage ellipseDimmingOnVelvet(QPointF centre, double halfLength, double halfBreadth, double dimmedOver,
                              double endLight) {
    const cv::Vec3d velvet(0.0125, 0.0135, 0.017), bluer(0.041, 0.044, 0.063);
    cv::Mat share = lozengeShare(centre, halfLength, halfBreadth, 2);
    cv::Mat light(share.size(), CV_64FC3);
    const double end = centre.x() + halfLength;
    for (int y = 0; y < share.rows; ++y)
        for (int x = 0; x < share.cols; ++x) {
            const double dimming = std::clamp((end - x) / dimmedOver, 0.0, 1.0);
            light.at<cv::Vec3d>(y, x) =
                share.at<double>(y, x) * (endLight + (1 - endLight) * dimming) * bluer;
        }
    cv::GaussianBlur(light, light, {0, 0}, 1.2);
    cv::Mat blurredShare;
    cv::GaussianBlur(share, blurredShare, {0, 0}, 1.2);
    for (int y = 0; y < share.rows; ++y)
        for (int x = 0; x < share.cols; ++x)
            light.at<cv::Vec3d>(y, x) += (1 - blurredShare.at<double>(y, x)) * velvet;
    return withNoise(light, 4);
}

// On dark velvet the end of a find turned from the light dims to about the velvet's light, within its
// noise pixel by pixel, while it keeps its own hue: the box reaches that end. A find lit to its end
// is boxed to it, and no further.
TEST(ObjectFinder, AFindsEndDimmedOnVelvetIsReachedByItsHue) {
    constexpr double halfLength = 300, halfBreadth = 100;
    const QPointF centre(1200, 800.5);
    struct Row {
        const char* name;
        double endLight;
    };
    for (const Row& row : {Row{"its end dimmed", 0.3}, Row{"lit to its end", 1}}) {
        SCOPED_TRACE(row.name);
        const QImage image = ellipseDimmingOnVelvet(centre, halfLength, halfBreadth, 120, row.endLight);
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
        ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
        const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->x, centre.x() - halfLength, 2);
        EXPECT_NEAR(box->x + box->w, centre.x() + halfLength, 2);
    }
}

// A search that fails inside OpenCV (here a board read far beyond the picture, whose frame is too
// wide to draw) is an error, never a verdict that nothing stands out; the mask is then none.
TEST(ObjectFinder, AFailedSearchIsAnErrorNotAnEmptyGround) {
    QImage image(400, 300, QImage::Format_RGB888);
    image.fill(qRgb(230, 230, 230));
    QPainter(&image).fillRect(QRect(150, 100, 80, 60), QColor(70, 70, 70));
    const Picture picture = pictureOf(image);
    KnownThings known;
    known.board =
        std::array<Point, 4>{Point{-1e6, -1e6}, Point{1e6, -1e6}, Point{1e6, 1e6}, Point{-1e6, 1e6}};
    EXPECT_THROW(SubjectBox::find(picture, known), SubjectBox::SearchError);
    EXPECT_FALSE(SubjectBox::mask(picture, known));
    EXPECT_TRUE(SubjectBox::mask(picture, KnownThings{})) << "the same picture without the board";
}

// A grey ground with the sensor's noise, larger than the search's working copy.
QImage noisyGround(int width, int height, int level, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 2.5);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < 3 * width; ++x)
            row[x] = uchar(std::clamp(int(std::lround(level + noise(random))), 0, 255));
    }
    return image;
}

// A 24-patch chart, turned a little: six by four squares of the classic colours on a black frame.
void drawChart(QImage& image, QPointF centre, double patch) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.rotate(7);
    const double pitch = 1.25 * patch, frame = 0.4 * patch;
    const double w = 6 * pitch - (pitch - patch) + 2 * frame, h = 4 * pitch - (pitch - patch) + 2 * frame;
    painter.fillRect(QRectF(-w / 2, -h / 2, w, h), QColor(18, 18, 18));
    const std::vector<Triple>& colours = ColorAccuracy::colorChecker2005();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column) {
            const Triple rgb = ColorAccuracy::linearSRGB(colours[size_t(row * 6 + column)]);
            const auto level = [&](int c) { return int(std::lround(SRGB::toLevel(rgb[size_t(c)]))); };
            painter.fillRect(
                QRectF(-w / 2 + frame + column * pitch, -h / 2 + frame + row * pitch, patch, patch),
                QColor(level(0), level(1), level(2)));
        }
}

// The box found is the drawn rectangle's, within the pixels its edges blur over.
void expectTheRectangle(const SubjectBox::Finding& found, const QRect& object) {
    ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
    const std::optional<MaskBox> box = SubjectBox::bounds(std::get<SubjectMask>(found));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x, object.x(), 2);
    EXPECT_NEAR(box->y, object.y(), 2);
    EXPECT_NEAR(box->w, object.width(), 3);
    EXPECT_NEAR(box->h, object.height(), 3);
}

// A chart beside the object that no reading found (none is handed in) is a grid of equal squares,
// never an object: the box is the object's alone, and with the chart alone there is no object.
TEST(ObjectFinder, AChartNotReadIsNeverTheObject) {
    constexpr int width = 2400, height = 1600;
    const QRect object(300, 500, 700, 420);
    for (const bool withObject : {true, false}) {
        SCOPED_TRACE(withObject ? "beside an object" : "alone");
        QImage image = noisyGround(width, height, 170, 7);
        if (withObject)
            QPainter(&image).fillRect(object, QColor(120, 82, 52));
        drawChart(image, {1700, 800}, 90);
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(image), {});
        if (!withObject) {
            ASSERT_TRUE(std::holds_alternative<SubjectBox::NoObject>(found));
            EXPECT_EQ(std::get<SubjectBox::NoObject>(found), SubjectBox::NoObject::onlyKnownThings);
            continue;
        }
        expectTheRectangle(found, object);
    }
}

// An object lying close beside a chart that was read, within the margin kept round the chart's
// outline but off its frame, is whole in the box, whichever side of the chart it lies on; the chart
// stays out of it.
TEST(ObjectFinder, AnObjectCloseBesideAChartIsWhole) {
    constexpr int width = 2400, height = 1600;
    const QRect left(880, 650, 400, 300), right(2110, 650, 260, 300);
    for (const QRect& object : {left, right}) {
        SCOPED_TRACE(object.x());
        QImage image = noisyGround(width, height, 170, 7);
        QPainter(&image).fillRect(object, QColor(120, 82, 52));
        drawChart(image, {1700, 800}, 90);
        const Picture picture = pictureOf(image);
        const KnownThings known = chartRead(picture);
        ASSERT_TRUE(known.chart);
        const SubjectBox::Finding found = SubjectBox::find(picture, known);
        expectTheRectangle(found, object);
    }
}

// The box found on the photograph with nothing known beside it, on the plane in mm.
void measureTheBox(const Photograph& photo, std::optional<Outline::Size>& size) {
    const SubjectBox::Finding found = SubjectBox::find(pictureOf(photo.image), {});
    ASSERT_TRUE(std::holds_alternative<SubjectMask>(found));
    size = Outline::size(Geometry::applyHomographyAll(
        photo.toPlane, Outline::hull(SubjectBox::edgePoints(std::get<SubjectMask>(found)))));
    ASSERT_TRUE(size);
}

// The box found on the photograph against the smallest rectangle round what it must hold, mm.
void expectTheBox(const Photograph& photo, double lengthMm, double breadthMm) {
    std::optional<Outline::Size> size;
    ASSERT_NO_FATAL_FAILURE(measureTheBox(photo, size));
    EXPECT_NEAR(size->length, lengthMm, 0.02 * lengthMm);
    EXPECT_NEAR(size->width, breadthMm, 0.02 * breadthMm);
}

// The object found on the photograph with nothing known beside it, its box within 2 % of its own.
void expectTheObjectsOwnBox(const Photograph& photo) {
    expectTheBox(photo, photo.lengthMm, photo.breadthMm);
}

// A soft shadow cast beside the object on a grained ground, whose grains make every edge look
// steep at the search's size: its penumbra is far wider than the object's outline, so it is ground
// in shadow and the box is the object's own on each ground.
TEST(ObjectFinder, ASoftShadowOnAGrainedGroundIsNotTheObject) {
    for (const Ground ground : {Ground::sand, Ground::soil, Ground::gravel}) {
        Shot shot{.name = QStringLiteral("sherd on a grained ground"),
                  .ground = ground,
                  .kind = Kind::sherd,
                  .lengthMm = 90,
                  .breadthMm = 70,
                  .angleDeg = 20,
                  .pxPerMm = 9,
                  .width = 2400,
                  .height = 1600};
        shot.shadowMm = {-5, -4}, shot.shadowBlurMm = 1.5, shot.shadowDepth = 0.5;
        shot.blurPx = 0.9, shot.noise = 4, shot.falloff = 0.9;
        const Photograph photo = take(shot);
        SCOPED_TRACE(int(ground));
        expectTheObjectsOwnBox(photo);
    }
}

// A painted sherd on sand casts a broad soft shadow that the grains cut into pieces; a piece cut off
// the penumbra shows only steep edges, yet it carries on a region judged soft: it is shadow too, and
// the box is the sherd's own.
TEST(ObjectFinder, APieceCutOffASoftShadowIsNotTheObject) {
    Shot shot{.name = QStringLiteral("painted sherd on sand"),
              .ground = Ground::sand,
              .kind = Kind::sherd,
              .lengthMm = 159.6,
              .breadthMm = 142.9,
              .angleDeg = 64.8,
              .colour = Colour{0.471, 0.224, 0.093},
              .finish = Finish::painted,
              .viewCentreMm = {1.5, 17.7},
              .pxPerMm = 3.42,
              .rollDeg = 5.3,
              .tiltPct = 1.9,
              .width = 2048,
              .height = 1536};
    shot.lightGains = {1, 0.87, 1.25};
    shot.shadowMm = {-0.75, 7.4}, shot.shadowBlurMm = 3.8, shot.shadowDepth = 0.42;
    shot.blurPx = 1.1, shot.noise = 2.1, shot.falloff = 0.88, shot.detail = 0.8;
    for (const unsigned seed : {9105u, 9108u, 9109u}) {
        shot.seed = seed;
        SCOPED_TRACE(seed);
        expectTheObjectsOwnBox(take(shot));
    }
}

// A shadow darkens its ground by one factor in red, green and blue. On a paper whose blue passes the
// sensor's top, the shadow brings out blue the paper hides and seems bluer than the paper: it is still
// ground, and the box is the pin's own.
TEST(ObjectFinder, AShadowOnAGroundTheSensorClipsIsNotTheObject) {
    Shot shot{.name = QStringLiteral("pin on a paper whose blue is clipped"),
              .ground = Ground::plainCard,
              .kind = Kind::nail,
              .lengthMm = 118,
              .breadthMm = 16,
              .angleDeg = -35,
              .colour = Colour{0.35, 0.22, 0.1},
              .groundColour = {0.68, 0.6, 0.85},
              .pxPerMm = 8,
              .width = 2400,
              .height = 1600};
    shot.lightGains = {1, 0.95, 1.3};
    shot.shadowMm = {-1.5, -2.5}, shot.shadowBlurMm = 2.5, shot.shadowDepth = 0.5;
    shot.blurPx = 1.6, shot.noise = 5, shot.falloff = 0.9;
    const Photograph photo = take(shot);
    expectTheObjectsOwnBox(photo);
}

// A dark glazed sherd on a card three times as light, small in the frame: where its relief faces the
// light, its glaze gives back a band of near-white light along the rim, nearer the card's colour than
// its own body's. The band is the sherd's, and the box reaches over it on every side it faces.
TEST(ObjectFinder, AGlazesHighlightOnTheRimStaysWithTheObject) {
    for (const double angle : {-55.0, 10.0, 40.0, 80.0}) {
        Shot shot{.name = QStringLiteral("glazed sherd on a light card"),
                  .ground = Ground::plainCard,
                  .kind = Kind::sherd,
                  .lengthMm = 52,
                  .breadthMm = 39,
                  .angleDeg = angle,
                  .colour = Colour{0.12, 0.25, 0.1},
                  .finish = Finish::glazed,
                  .groundColour = {0.6, 0.6, 0.6},
                  .pxPerMm = 2.2,
                  .width = 2400,
                  .height = 1600};
        shot.lightGains = {1, 0.92, 1.1};
        shot.blurPx = 1.6, shot.noise = 5, shot.seed = 43;
        const Photograph photo = take(shot);
        SCOPED_TRACE(angle);
        expectTheObjectsOwnBox(photo);
    }
}

// A thin pin beside a broad coin on a grained ground: the pin has a small share of the coin's area
// but as much of its length, and both lie in the box.
TEST(ObjectFinder, AThinObjectBesideABroadOneJoinsTheBox) {
    for (const Ground ground : {Ground::sand, Ground::soil}) {
        Shot shot{.name = QStringLiteral("pin beside a coin"),
                  .ground = ground,
                  .kind = Kind::nail,
                  .lengthMm = 50,
                  .breadthMm = 5.5,
                  .angleDeg = 70,
                  .colour = Colour{0.06, 0.06, 0.057},
                  .others = {Piece{.kind = Kind::coin,
                                   .lengthMm = 40,
                                   .breadthMm = 40,
                                   .centreMm = {45, -10},
                                   .colour = Colour{0.45, 0.22, 0.09}}},
                  .pxPerMm = 6,
                  .width = 1600,
                  .height = 1200};
        shot.blurPx = 0.6, shot.noise = 1.5, shot.seed = 31;
        const Photograph photo = take(shot);
        SCOPED_TRACE(int(ground));
        std::vector<Point> both = photo.outlineMm;
        both.insert(both.end(), photo.othersMm[0].begin(), photo.othersMm[0].end());
        const std::optional<Outline::Size> truth = Outline::size(both);
        ASSERT_TRUE(truth);
        expectTheBox(photo, truth->length, truth->width);
    }
}

// A warm grey blade on gravel, whose grey stones are near its light: the stones touching its outline
// hold the gravel's hue, not the blade's, and the box is no broader than the blade.
TEST(ObjectFinder, StonesTouchingTheObjectOnGravelAreNotTheObject) {
    Shot shot{.name = QStringLiteral("blade on gravel"),
              .ground = Ground::gravel,
              .kind = Kind::blade,
              .lengthMm = 135,
              .breadthMm = 58,
              .angleDeg = 25,
              .colour = Colour{0.39, 0.31, 0.31},
              .pxPerMm = 7,
              .width = 2400,
              .height = 1600};
    shot.blurPx = 1.6, shot.noise = 5.5;
    for (const unsigned seed : {9200u, 9205u, 9210u}) {
        shot.seed = seed;
        SCOPED_TRACE(seed);
        const Photograph photo = take(shot);
        std::optional<Outline::Size> size;
        ASSERT_NO_FATAL_FAILURE(measureTheBox(photo, size));
        EXPECT_NEAR(size->width, photo.breadthMm, 0.02 * photo.breadthMm);
    }
}

// A small find seen close on gravel: the stones, as large in the picture as the find, and the earth
// between them join into a web over the whole view, or into clusters as strong as the find, and the
// find lies among them. Its hue (an iron's rust, a coin's patina) is none of the gravel's: it is
// boxed alone, never the whole picture.
TEST(ObjectFinder, ASmallFindSeenCloseAmongGravelsStonesIsBoxedByItsHue) {
    struct Close {
        const char* name;
        Kind kind;
        double lengthMm, breadthMm;
        Colour colour;
        unsigned seed;
    };
    const Close finds[] = {{"rusty iron", Kind::ironFragment, 26, 14, Colour{0.2, 0.1, 0.05}, 9301},
                           {"green coin", Kind::coin, 12, 12, Colour{0.12, 0.2, 0.15}, 9302}};
    for (const Close& find : finds) {
        Shot shot{.name = QString::fromLatin1(find.name),
                  .ground = Ground::gravel,
                  .kind = find.kind,
                  .lengthMm = find.lengthMm,
                  .breadthMm = find.breadthMm,
                  .angleDeg = 15,
                  .colour = find.colour,
                  .pxPerMm = 560 / find.lengthMm,
                  .width = 2400,
                  .height = 1600};
        shot.blurPx = 1.2, shot.noise = 3, shot.seed = find.seed;
        SCOPED_TRACE(find.name);
        expectTheObjectsOwnBox(take(shot));
    }
}

// Bare grounds: gravel at a close and a wide view, its stones' edges turning one way over a patch here
// and there, never over an object's area; a grained pale wood and sand, whose hue is read where
// nothing stands out by light, swaying with the grain and the grains, never of an object's size.
TEST(ObjectFinder, BareGroundsHoldNoObject) {
    struct Bare {
        const char* name;
        Ground ground;
        double pxPerMm;
    };
    // Stones, and grounds where nothing stands out by light so the hue is read too.
    const Bare grounds[] = {{"bare gravel", Ground::gravel, 3.0},
                            {"bare gravel", Ground::gravel, 7.0},
                            {"bare pale wood", Ground::paleWood, 5.0},
                            {"bare sand", Ground::sand, 5.0}};
    for (const Bare& bare : grounds) {
        Shot shot{.name = QString::fromLatin1(bare.name),
                  .ground = bare.ground,
                  .withObject = false,
                  .pxPerMm = bare.pxPerMm,
                  .width = 2400,
                  .height = 1600};
        shot.noise = 4;
        SCOPED_TRACE(std::string(bare.name) + " at " + std::to_string(bare.pxPerMm));
        const SubjectBox::Finding found = SubjectBox::find(pictureOf(take(shot).image), {});
        ASSERT_TRUE(std::holds_alternative<SubjectBox::NoObject>(found));
        EXPECT_EQ(std::get<SubjectBox::NoObject>(found), SubjectBox::NoObject::nothingStandsOut);
    }
}

// The set of photographs: the object's longest side within 2 % of the truth on nearly all, no box
// ever on a marker, a tile, the chart or the board, and no box where there is no object.
TEST(ObjectFinder, FindsTheObjectNotTheReferences) {
    int withinTwoPercent = 0, withObject = 0;
    const std::vector<Photograph>& photos = standardPhotographs();
    for (size_t k = 0; k < photos.size(); ++k) {
        const Shot& shot = standardSet()[k];
        const Photograph& photo = photos[k];
        const Picture picture = pictureOf(photo.image);
        const SubjectBox::Finding found = SubjectBox::find(picture, chartRead(picture));
        const SubjectMask* mask = std::get_if<SubjectMask>(&found);
        keep(photo, mask, int(k));
        if (!shot.withObject) {
            EXPECT_FALSE(mask) << shot.name.toStdString() << ": a box where there is no object";
            continue;
        }
        ++withObject;
        if (!mask) {
            ADD_FAILURE() << shot.name.toStdString() << ": no object found, "
                          << SubjectBox::toString(std::get<SubjectBox::NoObject>(found)).toStdString();
            continue;
        }
        const std::vector<Point> onPlane =
            Geometry::applyHomographyAll(photo.toPlane, Outline::hull(SubjectBox::edgePoints(*mask)));
        const double length = Outline::size(onPlane)->length;
        const double error = 100 * (length - photo.lengthMm) / photo.lengthMm;
        std::printf("%-50s %7.2f mm for %7.2f: %+6.2f %%\n", qPrintable(shot.name), length, photo.lengthMm,
                    error);
        withinTwoPercent += std::abs(error) <= 2;

        const std::optional<MaskBox> b = SubjectBox::bounds(*mask);
        const QRectF box(b->x, b->y, b->w, b->h);
        std::vector<std::array<Point, 4>> references = photo.markersPx;
        references.insert(references.end(), photo.tilePapersPx.begin(), photo.tilePapersPx.end());
        if (photo.chartPx)
            references.push_back(*photo.chartPx);
        if (photo.boardPx)
            references.push_back(*photo.boardPx);
        for (const auto& reference : references) {
            const QRectF known = boxOf({reference.begin(), reference.end()});
            EXPECT_LT(overlap(box, known), 0.3) << shot.name.toStdString() << ": the box is a reference";
            if (!photo.boardPx || reference != *photo.boardPx) {
                EXPECT_FALSE(known.contains(box.center()))
                    << shot.name.toStdString() << ": the box centres on a reference";
            }
        }
    }
    EXPECT_GE(withinTwoPercent, withObject - 1) << "of " << withObject << " photographs within 2 %";
}

} // namespace
} // namespace tessarin
