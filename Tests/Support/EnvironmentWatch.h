#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin::test {

// Notes the first test after which the process environment differs from what it was when the tests
// began. Once tests run other threads read the environment, and the C library may move or free its
// array on a write: a test gives a variable another value through EnvironmentStandIn instead.
class EnvironmentWatch : public ::testing::EmptyTestEventListener {
public:
    EnvironmentWatch();
    void OnTestEnd(const ::testing::TestInfo& test) override;
    // The test after which the environment was first seen written, empty when it never was.
    std::string writtenBy() const;

private:
    bool unchanged() const;

    char** array_;
    std::vector<char*> entries_;
    std::string writer_;
};

// The number of threads this process runs now.
int threadCount();

} // namespace tessarin::test
