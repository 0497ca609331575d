#pragma once

#include <QtGlobal>

// How much longer the tests wait for the program than a plain build needs. A build with the
// sanitizers runs several times slower, so a time limit or a settling pause that holds in a plain
// build would run out there; the build sets TESSARIN_TEST_PATIENCE for every test program.
namespace tessarin::test {

inline constexpr int patience = TESSARIN_TEST_PATIENCE;

// A time limit or a pause, in milliseconds, stretched for this build.
constexpr qint64 patient(qint64 milliseconds) {
    return milliseconds * patience;
}

} // namespace tessarin::test
