#include "TessarinCore/Scale/GroundModel.h"

#include <opencv2/core.hpp>

#include <vector>

#include <gtest/gtest.h>

using namespace tessarin;

// A row of the ground's surfaces read at once holds, to the last bit, what each pixel reads alone:
// over surfaces of every kind of term, part of a row as well as the whole.
TEST(GroundModel, readsARowAsEachOfItsPixels) {
    cv::RNG random(5);
    for (int round = 0; round < 20; ++round) {
        GroundModel model;
        model.width = 37 + round * 11;
        model.height = 23 + round * 7;
        for (double& c : model.luminance)
            c = random.uniform(-3.0, 3.0);
        for (double& c : model.red)
            c = random.uniform(-1.0, 1.0);
        for (double& c : model.blue)
            c = random.uniform(-1.0, 1.0);
        if (round == 0)
            model.luminance[1] = model.red[2] = model.blue[0] = 0;
        const int from = round % 2 == 0 ? 0 : model.width / 3;
        std::vector<double> light(size_t(model.width)), red(light.size()), blue(light.size());
        for (int y = 0; y < model.height; ++y) {
            model.alongRow(y, from, model.width, light.data(), red.data(), blue.data());
            for (int x = from; x < model.width; ++x) {
                ASSERT_EQ(light[size_t(x - from)], model.luminanceAt(x, y)) << x << ", " << y;
                ASSERT_EQ(red[size_t(x - from)], model.redAt(x, y)) << x << ", " << y;
                ASSERT_EQ(blue[size_t(x - from)], model.blueAt(x, y)) << x << ", " << y;
            }
        }
    }
}
