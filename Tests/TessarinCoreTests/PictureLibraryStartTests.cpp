// libvips writes the process environment as it starts, and a thread reading the environment while
// it is written can crash. The program starts libvips before any thread of its own, so the first
// pictures, made on several threads while others start, leave the environment as it was.
#include "TessarinCore/Picture/Picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::vector<std::string> environmentEntries() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

} // namespace

TEST(PictureLibraryStart, TheFirstPicturesOnSeveralThreadsLeaveTheEnvironmentAsItWas) {
    char** const array = environ;
    const std::vector<std::string> entries = environmentEntries();
    const std::vector<std::uint8_t> pixels(16 * 12 * 3, 128);
    std::vector<int> widths(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < widths.size(); ++t)
        threads.emplace_back(
            [&, t] { widths[t] = tessarin::Picture::fromSrgb8(16, 12, pixels.data()).width(); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < widths.size(); ++t)
        EXPECT_EQ(widths[t], 16) << "thread " << t;
    EXPECT_EQ(environ, array) << "the environment's array was replaced while other threads could read it";
    EXPECT_EQ(environmentEntries(), entries);
}
