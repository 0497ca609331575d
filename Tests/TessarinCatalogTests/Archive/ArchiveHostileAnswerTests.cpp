// An archive that answers without end, announces more than any answer needs or drips its answer a
// byte at a time is cut off with a sentence, and holds neither the memory nor the caller.
#include "ArchiveStub.h"
#include "Network/HostileServer.h"
#include "TessarinCatalog/Archive/ArchiveHttp.h"

#include <gtest/gtest.h>

using namespace tessarin;
using test::ArchiveStub;
using test::HostileServer;
using test::StubAnswer;

namespace {

TEST(ArchiveHostileAnswer, IsCutOffAtTheCeilingOrTheDeadlineWithItsSentence) {
    const struct {
        const char* name;
        HostileServer::Manner manner;
        ArchiveTransportError::Case expected;
        const char* sentence;
    } cases[] = {
        {"announces a gigabyte", HostileServer::Manner::announcesTooMuch,
         ArchiveTransportError::Case::tooLarge, "The archive's answer was too large"},
        {"never ends", HostileServer::Manner::neverEnds, ArchiveTransportError::Case::tooLarge,
         "The archive's answer was too large"},
        // Each byte comes well inside the idle wait; the whole never comes.
        {"drips", HostileServer::Manner::drips, ArchiveTransportError::Case::timedOut,
         "The archive stopped answering"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        HostileServer server(each.manner);
        ArchiveRequest request{QUrl(server.url("/api/desktop/me"))};
        request.answerCeiling = 1 << 20;
        try {
            exchange(ArchiveSession::own(400), request);
            ADD_FAILURE() << "the answer was taken";
        } catch (const ArchiveTransportError& error) {
            EXPECT_EQ(error.kind(), each.expected);
            EXPECT_STREQ(error.what(), each.sentence);
        }
    }
}

TEST(ArchiveHostileAnswer, AnAnswerUpToTheCeilingIsTakenWhole) {
    ArchiveStub stub;
    stub.on("GET", "/api/desktop/me", StubAnswer{200, R"({"a":"12"})"});
    ArchiveRequest request{QUrl(stub.url("/api/desktop/me"))};
    request.answerCeiling = 10;
    EXPECT_EQ(exchange(ArchiveSession::own(), request).body, R"({"a":"12"})");
    request.answerCeiling = 9;
    EXPECT_THROW(exchange(ArchiveSession::own(), request), ArchiveTransportError);
}

} // namespace
