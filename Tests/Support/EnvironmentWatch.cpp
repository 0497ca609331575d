/*
 * Remembers where the environment array and its entry strings lie when the watch is made, and
 * compares both again after each test. The name of the first test that ends with a difference is
 * kept and handed out when asked.
 */
#include "EnvironmentWatch.h"

#include <QDir>

#include <unistd.h>

namespace tessarin::test {

namespace {

std::vector<char*> entriesOf(char** array) {
    std::vector<char*> entries;
    for (char** entry = array; entry && *entry; ++entry)
        entries.push_back(*entry);
    return entries;
}

} // namespace

EnvironmentWatch::EnvironmentWatch() : array_(environ), entries_(entriesOf(environ)) {}

void EnvironmentWatch::OnTestEnd(const ::testing::TestInfo& test) {
    // Once a name is held the comparison is skipped, so a later test cannot replace the first one.
    if (writer_.empty() && !unchanged())
        writer_ = std::string(test.test_suite_name()) + "." + test.name();
}

std::string EnvironmentWatch::writtenBy() const {
    if (writer_.empty() && !unchanged())
        return "the work left running after the last test";
    return writer_;
}

// Every write leaves a sign: a new array, or a new string for the variable's entry.
bool EnvironmentWatch::unchanged() const {
    // The entries are compared as addresses, so no string is read.
    return environ == array_ && entriesOf(environ) == entries_;
}

int threadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace tessarin::test
