#include "../Capture/SecretServiceSession.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessarin {
namespace {

// The same behaviour from the keyring and the memory store.
class TokenStore : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { session = &SecretServiceSession::shared(); }
    void SetUp() override {
        if (QString(GetParam()) == "memory") {
            store = std::make_unique<MemoryArchiveTokenStore>();
            return;
        }
        if (!session->failure().isEmpty())
            GTEST_SKIP() << "no Secret Service for the test: " << session->failure().toStdString();
        store = std::make_unique<KeychainArchiveTokenStore>("org.tessarin.archive.token.test");
    }

    static SecretServiceSession* session;
    std::unique_ptr<ArchiveTokenStore> store;
};

SecretServiceSession* TokenStore::session = nullptr;

TEST_P(TokenStore, KeepsOneTokenAndForgetsIt) {
    store->forget();
    EXPECT_FALSE(store->token());
    store->setToken("first");
    store->setToken("second");
    EXPECT_EQ(store->token(), QString("second"));
    store->forget();
    store->forget();
    EXPECT_FALSE(store->token());
}

INSTANTIATE_TEST_SUITE_P(Stores, TokenStore, ::testing::Values("memory", "keyring"));

} // namespace
} // namespace tessarin
