#pragma once

#include "TessarinUI/Kit/Speech.h"

#include <QStringList>

namespace tessarin::test {

// The voice of a machine without sound output, for as long as it lives: it keeps the texts it was
// asked to read and reads until stopped, or until the test says it has reached the end.
struct SilentVoice {
    QStringList spoken;
    int stopped = 0;
    bool reading = false;
    SilentVoice() {
        Speech::setVoice(Speech::Voice{[this](const QString& text) {
                                           spoken << text;
                                           reading = true;
                                           return true;
                                       },
                                       [this] {
                                           ++stopped;
                                           reading = false;
                                       },
                                       [this] { return reading; }});
    }
    ~SilentVoice() { Speech::setVoice(std::nullopt); }
    SilentVoice(const SilentVoice&) = delete;
    SilentVoice& operator=(const SilentVoice&) = delete;
};

} // namespace tessarin::test
