#pragma once

#include "../TessarinCatalogTests/Archive/ArchiveStub.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

namespace tessarin::test {

// The stand-in archive answering a desktop with Ada King's account at Museum X and a token.
inline void answerWithAnAccount(ArchiveStub& stub) {
    stub.on("GET", "/api/desktop/me",
            StubAnswer::json(
                {{"email", "ada@museum.example"},
                 {"display_name", "Ada King"},
                 {"role_label", "Curator"},
                 {"can_push", true},
                 {"organisation", QJsonObject{{"id", "42"}, {"name", "Museum X"}, {"country", "se"}}},
                 {"storage", QJsonObject{{"used_bytes", 1024.0},
                                         {"cap_bytes", 53687091200.0},
                                         {"file_cap_bytes", 536870912}}}}));
    stub.on("POST", "/api/desktop/token", StubAnswer::json({{"token", "tok-51"}}));
}

// Signs in to the stand-in archive as the browser's callback does, with the token kept in memory.
// Call through ASSERT_NO_FATAL_FAILURE.
inline void signInToTheStandIn(ArchiveStub& stub, AppModel& model) {
    answerWithAnAccount(stub);
    ArchiveModel& archive = model.part<ArchiveModel>();
    archive.setTokenStore(std::make_shared<MemoryArchiveTokenStore>());
    const QString state = QUrlQuery(archive.beginArchiveSignIn()).queryItemValue("state");
    bool done = false;
    archive.finishArchiveSignIn(QUrl("tessarin://auth?code=c0de&state=" + state), [&done] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(archive.archiveAccount())
        << model.part<NoticeModel>().failure().value_or(QString()).toStdString();
    settle();
}

} // namespace tessarin::test
