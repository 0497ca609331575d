#include "TessarinCore/Markers/BorderProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tessarin;

namespace {

struct Border {
    double edge;  // where the paper ends, pixels inward from the profile's origin
    double width; // the border's width, pixels
    double blur;  // the lens's Gaussian spread, pixels
    double paper;
    double ink;
    double inside; // the light of the cells inside the border
};

// The printed light at x: paper, the border, then the cells inside.
double printed(const Border& b, double x) {
    return x < b.edge ? b.paper : x < b.edge + b.width ? b.ink : b.inside;
}

// The light a lens spreading by the border's blur shows at `first` + i · `step`: the print summed
// under the lens's weights in steps of a hundredth of a pixel.
std::vector<double> photographed(const Border& b, double first, double step, int count) {
    std::vector<double> light;
    for (int i = 0; i < count; ++i) {
        const double u = first + step * i;
        double sum = 0, weights = 0;
        for (double x = u - 6 * b.blur; x <= u + 6 * b.blur; x += 0.01) {
            const double w = std::exp(-(x - u) * (x - u) / (2 * b.blur * b.blur));
            sum += w * printed(b, x);
            weights += w;
        }
        light.push_back(sum / weights);
    }
    return light;
}

} // namespace

// On a narrow blurred border the light of the cells inside reaches the paper's edge; the fit finds
// the edge and the blur where they are, the cells inside white or black, the blur fitted or given.
TEST(BorderProfile, findsTheOuterEdgeOfANarrowBlurredBorder) {
    for (const Border& border : std::vector<Border>{{0.0, 3.3, 0.8, 0.82, 0.01, 0.82},
                                                    {0.3, 4.3, 1.4, 0.82, 0.01, 0.82},
                                                    {-0.4, 4.3, 1.4, 0.82, 0.01, 0.01},
                                                    {0.2, 5.7, 1.4, 0.6, 0.02, 0.6},
                                                    {-0.2, 7.5, 2.0, 0.82, 0.01, 0.82},
                                                    {0.1, 20, 1.4, 0.82, 0.01, 0.82}}) {
        SCOPED_TRACE(testing::Message() << "border " << border.width << " px, blur " << border.blur << " px");
        const double outside = std::min(4.5, border.width), inside = std::min(1.5 * border.width, 9.0);
        const double step = (outside + inside) / 36;
        const std::vector<double> light = photographed(border, -outside, step, 37);
        const std::optional<BorderProfile::Fit> free =
            BorderProfile::fit(light, -outside, step, border.width, 0, std::nullopt);
        ASSERT_TRUE(free);
        EXPECT_NEAR(free->edge, border.edge, 0.005);
        EXPECT_NEAR(free->blur, border.blur, 0.01);
        EXPECT_NEAR(free->paper, border.paper, 0.002);
        EXPECT_NEAR(free->ink, border.ink, 0.002);
        const std::optional<BorderProfile::Fit> given =
            BorderProfile::fit(light, -outside, step, border.width, 0, border.blur);
        ASSERT_TRUE(given);
        EXPECT_NEAR(given->edge, border.edge, 0.005);
    }
}

// An edge further than a pixel from where it was looked for is not reported as found there.
TEST(BorderProfile, findsNothingFarFromTheGuess) {
    const Border border{2.5, 4.3, 1.0, 0.82, 0.01, 0.82};
    const std::vector<double> light = photographed(border, -4.3, 10.8 / 36, 37);
    EXPECT_FALSE(BorderProfile::fit(light, -4.3, 10.8 / 36, border.width, 0, 1.0));
}
