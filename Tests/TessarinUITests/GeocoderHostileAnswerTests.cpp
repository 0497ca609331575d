// A place search whose service answers without end, announces a huge answer or drips it is cut off
// and says why, and the program goes on.
#include "Network/HostileServer.h"
#include "TessarinUI/Model/Places/Geocoder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace tessarin;
using test::HostileServer;

namespace {

// Runs one search per manner. The first two answers break the size limit and share their words;
// the drip breaks a time limit and has its own.
TEST(GeocoderHostileAnswer, IsCutOffAndSaysWhy) {
    const struct {
        const char* name;
        HostileServer::Manner manner;
        const char* words;
    } cases[] = {
        {"announces a gigabyte", HostileServer::Manner::announcesTooMuch,
         "The map service's answer was too large."},
        {"never ends", HostileServer::Manner::neverEnds, "The map service's answer was too large."},
        {"drips", HostileServer::Manner::drips, "The map service stopped answering."},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        HostileServer server(each.manner);
        // The limits are tight, so that a case is cut off well within the 20 seconds waited below.
        Geocoder geocoder(server.url(""), nullptr, Geocoder::Limits{1 << 20, 2000, 600});
        std::optional<Geocoder::Found> found;
        geocoder.search(QStringLiteral("Sandby borg"),
                        [&](Geocoder::Found answer) { found = std::move(answer); });
        QElapsedTimer waited;
        waited.start();
        // The answer arrives through the event loop, so events are processed until it is there.
        // After 20 seconds the loop gives up and the assertion fails instead of the test hanging.
        while (!found && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(found) << "no answer";
        EXPECT_FALSE(found->reached);
        EXPECT_EQ(found->unreached(), each.words);
    }
}

} // namespace
