/*
 * Checks that the in-memory key store and the one backed by the system keyring behave alike behind
 * their common interface. The same tests run once for each store, chosen by a parameter, and
 * branch only where the two are allowed to differ. The keyring runs need a Secret Service session
 * shared by the whole suite and are skipped when it could not be started. A last test covers the
 * memory store's switch for refusing writes.
 */
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureChannel/KeychainCaptureKeyStore.h"

#include "SecretServiceSession.h"

#include <gtest/gtest.h>

using namespace tessarin;

namespace {

// The same behaviour from every store: one suite per store behind the one interface.
class KeyStore : public ::testing::TestWithParam<const char*> {
protected:
    // Runs once before the first test of the suite, so the session is there for every keyring test
    // without being started again.
    static void SetUpTestSuite() { session = &SecretServiceSession::shared(); }

    void SetUp() override {
        // The parameter is a C string, so it is wrapped to compare the text and not the pointers.
        if (QString(GetParam()) == "memory") {
            store = std::make_shared<MemoryCaptureKeyStore>();
            return;
        }
        // Skipping in the set-up also skips the test body, so the store that was never created is
        // not used.
        if (!session->failure().isEmpty())
            GTEST_SKIP() << "no Secret Service for the test: " << session->failure().toStdString();
        // A service name of each test's own, so tests never see each other's items.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        store =
            std::make_shared<KeychainCaptureKeyStore>(QStringLiteral("org.tessarin.test.") + test->name());
    }

    static SecretServiceSession* session;
    std::shared_ptr<CaptureKeyStore> store;
};

SecretServiceSession* KeyStore::session = nullptr;

// Both have the 32 bytes of a pairing key and differ in content, so a replaced key can be told
// from the old one.
const QByteArray keyA(32, 'a');
const QByteArray keyB(32, 'b');

} // namespace

TEST_P(KeyStore, KeepsReplacesAndRemovesKeys) {
    EXPECT_FALSE(store->key("phone"));
    store->setKey(keyA, "phone", QString("Field phone"));
    EXPECT_EQ(store->key("phone"), keyA);
    store->setKey(keyB, "phone");
    EXPECT_EQ(store->key("phone"), keyB);
    // A keyring item keeps its label when a key comes without a name; the memory store replaces
    // the whole entry.
    const std::optional<QString> kept =
        QString(GetParam()) == "memory" ? std::nullopt : std::optional(QString("Field phone"));
    EXPECT_EQ(store->pairings(), (std::vector<CapturePairing>{{"phone", kept}}));
    store->setKey(keyA, "phone", QString("Renamed"));
    EXPECT_EQ(store->pairings()[0].name, QString("Renamed"));
    store->removeKey("phone");
    EXPECT_FALSE(store->key("phone"));
    EXPECT_TRUE(store->pairings().empty());
    // Removing is safe to repeat: an id without a key is no error.
    EXPECT_NO_THROW(store->removeKey("never-stored"));
}

TEST_P(KeyStore, ListsPeersByIdAndReportsAWrongLengthAsNoKey) {
    // Stored out of order on purpose, so the sorted list cannot simply be the order of insertion.
    store->setKey(keyB, "b");
    store->setKey(QByteArray(5, 'x'), "a", QString("Short"));
    EXPECT_EQ(store->allIds(), (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(store->pairings()[1].name, std::nullopt);
    if (QString(GetParam()) != "memory") {
        EXPECT_FALSE(store->key("a")) << "a keyring item that is no pairing key";
    }
    EXPECT_EQ(store->key("b"), keyB);
}

INSTANTIATE_TEST_SUITE_P(Stores, KeyStore, ::testing::Values("memory", "secretService"));

TEST(MemoryCaptureKeyStore, RefusingWritesStillAnswersReads) {
    // The key has to go in before refusal is switched on; the reads at the end then show that the
    // refused write and removal left it untouched.
    MemoryCaptureKeyStore store;
    store.setKey(keyA, "phone");
    store.setRefusesWrites(true);
    try {
        store.setKey(keyB, "phone");
        ADD_FAILURE() << "the write went through";
    } catch (const CaptureKeyStoreError& error) {
        EXPECT_EQ(error.status(), -25293);
        EXPECT_EQ(error.message(), "the keyring refused it (status -25293)");
    }
    EXPECT_THROW(store.removeKey("phone"), CaptureKeyStoreError);
    EXPECT_EQ(store.key("phone"), keyA);
    EXPECT_EQ(store.allIds(), std::vector<QString>{"phone"});
}
