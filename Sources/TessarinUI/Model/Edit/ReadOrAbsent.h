#pragma once

#include "TessarinUI/Kit/UiLog.h"

#include <exception>

namespace tessarin {

// A catalogue read whose failure counts as an absent value: logged, and the fallback given.
template <typename T, typename Read> T readOrAbsent(Read read, T fallback, const char* what) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(uiLog) << what << "failed:" << error.what();
        return fallback;
    }
}

} // namespace tessarin
