#include "../Capture/SecretServiceSession.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

// GLib's headers use "signals" as a name, which Qt may have defined as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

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

TEST(KeyringTokenStore, WithoutAKeyringForgettingIsRefusedAndThereIsNoToken) {
    // A process of its own, so that the keyring library has no connection yet and finds no bus: the
    // process's private bus address has no bus behind it until a test starts one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            KeychainArchiveTokenStore store("org.tessarin.archive.token.test");
            int refused = 4;
            try {
                store.forget();
            } catch (const CaptureKeyStoreError& error) {
                refused = error.status() == CaptureKeyStoreError::notAvailable ? 0 : 5;
            }
            std::exit(store.token() ? 3 : refused);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(KeyringTokenStore, AKeptTokenThatIsNotTextIsNoToken) {
    SecretServiceSession& session = SecretServiceSession::shared();
    if (!session.failure().isEmpty())
        GTEST_SKIP() << "no Secret Service for the test: " << session.failure().toStdString();
    // The same item the store keeps, written with bytes that are not UTF-8.
    SecretSchema schema{};
    schema.name = "org.tessarin.ArchiveToken";
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    const char* const service = "org.tessarin.archive.token.test";
    GError* error = nullptr;
    ASSERT_TRUE(secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, "test", "tok\xff\xfe", nullptr,
                                           &error, "service", service, "account", "token", nullptr))
        << (error ? error->message : "");
    KeychainArchiveTokenStore store(service);
    EXPECT_FALSE(store.token());
    store.forget();

    // A kept token is the one item of the service, under the account "token".
    store.setToken("kept");
    store.setToken("replaced");
    GList* found =
        secret_password_search_sync(&schema, SECRET_SEARCH_ALL, nullptr, &error, "service", service, nullptr);
    ASSERT_FALSE(error) << error->message;
    EXPECT_EQ(g_list_length(found), 1u);
    g_list_free_full(found, g_object_unref);
    gchar* kept = secret_password_lookup_sync(&schema, nullptr, &error, "service", service, "account",
                                              "token", nullptr);
    EXPECT_STREQ(kept, "replaced");
    secret_password_free(kept);
    store.forget();
}

} // namespace
} // namespace tessarin
