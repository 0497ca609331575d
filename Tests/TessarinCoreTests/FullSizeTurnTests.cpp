#include "TessarinCore/Picture/FullSizeTurn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

using namespace tessarin;
using namespace std::chrono_literals;

// Work at full size on another thread waits while the turn is held here, and goes on once it is given
// back; the thread that holds it takes it again inside without waiting for itself.
TEST(FullSizeTurn, AnotherThreadWaitsForTheTurnAndTheHolderTakesItAgain) {
    std::optional<FullSizeTurn> held(std::in_place);
    std::future<void> other = std::async(std::launch::async, [] { const FullSizeTurn turn; });
    {
        const FullSizeTurn again;
        EXPECT_EQ(other.wait_for(300ms), std::future_status::timeout)
            << "both held full-size pictures at once";
    }
    EXPECT_EQ(other.wait_for(300ms), std::future_status::timeout)
        << "the turn was given back while its first holder still had it";
    held.reset();
    EXPECT_EQ(other.wait_for(30s), std::future_status::ready);
}
