#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tessarin {

// Reading text aloud with the espeak-ng voice that lives on this computer; nothing is sent
// anywhere. One voice for the whole program, used from the main thread.
namespace Speech {

// Starts reading the text aloud, cutting off what was being read; false when no voice or no sound
// output could be had.
bool speak(const QString& text);
// Stops reading at once.
void stop();
// Whether the voice is still reading what `speak` gave it.
bool isSpeaking();
// Another voice for `speak`, `stop` and `isSpeaking` to go to (a test's silent one, on a machine
// without sound output); none gives them back to espeak-ng.
struct Voice {
    std::function<bool(const QString&)> speak;
    std::function<void()> stop;
    std::function<bool()> isSpeaking;
};
void setVoice(std::optional<Voice> voice);
// The spoken text as 16-bit samples, without playing it; empty when no voice could be had.
std::vector<short> synthesize(const QString& text);

} // namespace Speech
} // namespace tessarin
