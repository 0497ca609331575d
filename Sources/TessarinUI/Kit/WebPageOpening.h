#pragma once

#include <QUrl>
#include <functional>

namespace tessarin {

// Opens a web page in the desktop's browser; whether one took it.
bool openWebPage(const QUrl& page);

// For tests: pages go to `opener` until it is set again; an empty one gives the desktop's back, so
// that a test need not change the process's PATH while other threads read the environment.
void setWebPageOpener(std::function<bool(const QUrl&)> opener);

} // namespace tessarin
