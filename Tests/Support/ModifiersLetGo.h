#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

namespace tessarin::test {

// Each test starts with no key held, as a program does when it starts. QTest's key events count as
// the user's, so a test that ends with the application believing a modifier is still down would
// turn the next test's plain clicks, in the same program, into Shift- or Ctrl-clicks.
class ModifiersLetGo : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
            return;
        QWidget receiver;
        QTest::keyRelease(&receiver, Qt::Key_Control, Qt::NoModifier);
    }
};

} // namespace tessarin::test
