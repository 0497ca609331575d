/*
 * Holds the text form of the measuring tools to an exact round trip: each listed name reads back
 * to its tool, while other capitals, a stray space, an empty text or an unknown word give nullopt.
 */
#include "TessarinUI/Model/Measure/MeasureTool.h"

#include <gtest/gtest.h>

using namespace tessarin;

TEST(MeasureTool, TheTextFormIsTheCaseNameAndOnlyThatExactTextReadsBack) {
    const struct {
        MeasureTool tool;
        const char* raw;
    } tools[] = {{MeasureTool::calibrate, "calibrate"},
                 {MeasureTool::linear, "linear"},
                 {MeasureTool::polygon, "polygon"},
                 {MeasureTool::crop, "crop"}};
    for (const auto& each : tools) {
        EXPECT_EQ(rawValue(each.tool), each.raw);
        EXPECT_EQ(measureToolFromRaw(each.raw), each.tool) << each.raw;
    }
    for (const char* other : {"Calibrate", "CROP", " linear", "polygon ", "", "ruler"})
        EXPECT_EQ(measureToolFromRaw(other), std::nullopt) << "'" << other << "'";
}
