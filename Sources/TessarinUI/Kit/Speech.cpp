/*
 * Drives the one espeak-ng engine in either of two modes, playing aloud or collecting samples.
 * Speaking and synthesizing first ask for their mode, which restarts the engine when it differs,
 * so a synthesis after playing ends the speech. A replacement voice takes over speaking, stopping
 * and the speaking query, but not the synthesis.
 */
#include "TessarinUI/Kit/Speech.h"

#include "TessarinUI/Kit/UiLog.h"

#include <espeak-ng/speak_lib.h>

namespace tessarin::Speech {

namespace {

enum class Mode { none, playing, collecting };
Mode current = Mode::none;
std::vector<short>* collected = nullptr;

int collect(short* samples, int count, espeak_EVENT*) {
    // While playing, `collected` is null and samples are dropped.
    if (collected && samples && count > 0)
        collected->insert(collected->end(), samples, samples + count);
    return 0;
}

// espeak-ng keeps one global engine; switching between playing and collecting starts it anew.
bool ready(Mode mode) {
    if (current == mode)
        return true;
    if (current != Mode::none)
        espeak_Terminate();
    current = Mode::none;
    const espeak_AUDIO_OUTPUT output =
        mode == Mode::playing ? AUDIO_OUTPUT_PLAYBACK : AUDIO_OUTPUT_SYNCHRONOUS;
    // The return value is the sample rate, or negative on failure. `current` stays none until the
    // steps below succeed, so a failed start is tried again at the next call.
    if (espeak_Initialize(output, 0, nullptr, 0) <= 0) {
        qCWarning(uiLog) << "The espeak-ng voice could not be started";
        return false;
    }
    if (espeak_SetVoiceByName("en") != EE_OK) {
        qCWarning(uiLog) << "The English espeak-ng voice is missing";
        espeak_Terminate();
        return false;
    }
    espeak_SetSynthCallback(collect);
    current = mode;
    return true;
}

bool synth(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The size counts the closing zero byte.
    return espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                        nullptr, nullptr) == EE_OK;
}

std::optional<Voice>& replaced() {
    static std::optional<Voice> voice;
    return voice;
}

} // namespace

void setVoice(std::optional<Voice> voice) {
    replaced() = std::move(voice);
}

bool speak(const QString& text) {
    if (replaced())
        return replaced()->speak(text);
    if (!ready(Mode::playing))
        return false;
    espeak_Cancel();
    return synth(text);
}

void stop() {
    if (replaced())
        return replaced()->stop();
    if (current == Mode::playing)
        espeak_Cancel();
}

bool isSpeaking() {
    if (replaced())
        return replaced()->isSpeaking();
    return current == Mode::playing && espeak_IsPlaying() != 0;
}

std::vector<short> synthesize(const QString& text) {
    std::vector<short> samples;
    if (!ready(Mode::collecting))
        return samples;
    // The callback writes into this local vector, so the pointer is cleared again before the
    // function returns.
    collected = &samples;
    if (synth(text))
        espeak_Synchronize();
    collected = nullptr;
    return samples;
}

} // namespace tessarin::Speech
