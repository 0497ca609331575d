// Every symbol a test's windows asked for is drawn: a name that resolves to nothing would show the
// user an empty button, so it fails the test program that met it.
#include "TessarinUI/Kit/Symbols.h"

#include <gtest/gtest.h>

namespace {

class EverySymbolResolves : public ::testing::Environment {
public:
    void TearDown() override {
        const QStringList missing = tessarin::Symbols::unresolved();
        EXPECT_TRUE(missing.isEmpty()) << "symbols without a picture: " << missing.join(", ").toStdString();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EverySymbolResolves);

} // namespace
