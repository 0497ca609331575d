#include "TessarinCore/Scale/SubjectBox.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace tessarin::SubjectBox {

namespace {

// GrabCut runs on the picture brought down to this long side; its mask is stretched back softly.
constexpr double workingSide = 400;
// A window of the whole picture leaves this share of each side as certain ground.
constexpr double groundMargin = 0.03;

struct Found {
    cv::Mat mask; // 8-bit, picture size
    bool inside = false;
};

std::optional<Found> search(const cv::Mat& rgb, const cv::Rect& window) {
    const double s = std::min(workingSide / std::max(rgb.cols, rgb.rows), 1.0);
    cv::Mat small;
    cv::resize(
        rgb, small,
        cv::Size(std::max(1, int(std::lround(rgb.cols * s))), std::max(1, int(std::lround(rgb.rows * s)))), 0,
        0, cv::INTER_AREA);
    cv::Rect rect(int(std::floor(window.x * s)), int(std::floor(window.y * s)),
                  int(std::ceil(window.width * s)), int(std::ceil(window.height * s)));
    rect &= cv::Rect(0, 0, small.cols, small.rows);
    if (rect.width < 4 || rect.height < 4)
        return std::nullopt;
    cv::Mat labels(small.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
    cv::Mat background, foreground;
    try {
        cv::grabCut(small, labels, rect, background, foreground, 5, cv::GC_INIT_WITH_RECT);
    } catch (const cv::Exception&) {
        // A window of one colour leaves grabCut without two models: no object in it.
        return std::nullopt;
    }
    cv::Mat object = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::morphologyEx(object, object, cv::MORPH_OPEN, kernel);
    cv::morphologyEx(object, object, cv::MORPH_CLOSE, kernel);
    if (cv::countNonZero(object) == 0)
        return std::nullopt;
    const cv::Rect bounds = cv::boundingRect(object);
    Found found;
    found.inside = bounds.x > rect.x + 2 * s && bounds.y > rect.y + 2 * s &&
                   bounds.x + bounds.width < rect.x + rect.width - 2 * s &&
                   bounds.y + bounds.height < rect.y + rect.height - 2 * s;
    cv::resize(object, found.mask, rgb.size(), 0, 0, cv::INTER_LINEAR);
    // Nothing outside the window.
    cv::Mat outside(rgb.size(), CV_8UC1, cv::Scalar(255));
    outside(window & cv::Rect(0, 0, rgb.cols, rgb.rows)).setTo(0);
    found.mask.setTo(0, outside);
    return found;
}

} // namespace

std::optional<Mask> mask(const std::vector<unsigned char>& rgba, int width, int height,
                         const std::vector<QRectF>& windows) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4)
        return std::nullopt;
    const cv::Mat picture(height, width, CV_8UC4, const_cast<unsigned char*>(rgba.data()));
    cv::Mat rgb;
    cv::cvtColor(picture, rgb, cv::COLOR_RGBA2BGR);
    std::vector<cv::Rect> rects;
    for (const QRectF& w : windows) {
        const QRect r = w.toAlignedRect();
        rects.emplace_back(r.x(), r.y(), r.width(), r.height());
    }
    if (rects.empty()) {
        const int mx = int(std::ceil(width * groundMargin)), my = int(std::ceil(height * groundMargin));
        rects.emplace_back(mx, my, width - 2 * mx, height - 2 * my);
    }
    std::optional<Found> last;
    for (const cv::Rect& rect : rects) {
        std::optional<Found> found = search(rgb, rect);
        if (!found)
            continue;
        const bool inside = found->inside;
        last = std::move(found);
        if (inside)
            break;
    }
    if (!last)
        return std::nullopt;
    Mask out{std::vector<unsigned char>(last->mask.datastart, last->mask.dataend), width, height};
    return out;
}

} // namespace tessarin::SubjectBox
