// The capture service's memory over many short-lived connections: each one a peer that sends a
// frame the service refuses and goes, the way a scanner or a wrong phone would. The resident size
// after the run should level off, not grow with the count: the growth from the 500th peer to the
// 2000th is printed beside its aim of none.

#include "BenchSupport.h"
#include "TessarinCatalog/Capture/CaptureServer.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

using namespace tessarin;

namespace {

template <typename Condition> bool waitUntil(Condition condition, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void ShortLivedConnections(benchmark::State& state) {
    QTemporaryDir dir;
    auto library = TessarinLibrary::open(dir.filePath("library"), true);
    std::optional<Capture::State> latest;
    CaptureServer::Options options;
    options.folder = [&] { return dir.filePath("captures"); };
    options.advertise = false;
    options.listenAddress = QHostAddress::LocalHost;
    options.cablePath = std::nullopt;
    options.keys = std::make_shared<MemoryCaptureKeyStore>();
    options.hostId = QStringLiteral("HOST-1");
    CaptureServer server(library, options, [&](const Capture::Event& event) {
        if (const auto* changed = std::get_if<Capture::Events::StateChanged>(&event))
            latest = changed->state;
    });
    server.start();
    if (!waitUntil([&] { return latest && latest->running && latest->port; })) {
        state.SkipWithError("the capture service did not start");
        return;
    }
    const quint16 port = *latest->port;
    const double before = bench::residentMiB();
    for (auto _ : state) {
        int made = 0;
        for (const int upTo : {500, 1000, 2000}) {
            for (; made < upTo; ++made) {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, port);
                if (!socket.waitForConnected(5000))
                    continue;
                // A frame header announcing a length no handshake has, then gone.
                socket.write(QByteArray("\x00\x00\x10\x00garbage", 11));
                socket.waitForBytesWritten(1000);
                socket.disconnectFromHost();
            }
            // Let the service see every peer go before the size is read.
            waitUntil([] { return false; }, 1500);
            state.counters["rss_mb_after_" + std::to_string(upTo)] = bench::residentMiB();
        }
        state.counters["growth_mb_500_to_2000"] =
            state.counters["rss_mb_after_2000"] - state.counters["rss_mb_after_500"];
        state.counters["aim_growth_mb"] = 0;
    }
    state.counters["rss_mb_before"] = before;
}
BENCHMARK(ShortLivedConnections)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
