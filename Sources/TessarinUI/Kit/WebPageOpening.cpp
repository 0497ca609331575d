/*
 * Hands a page to the opener set through setWebPageOpener, or to QDesktopServices while none is
 * set, and returns that one's answer.
 */
#include "TessarinUI/Kit/WebPageOpening.h"

#include <QDesktopServices>

namespace tessarin {

namespace {

std::function<bool(const QUrl&)>& testOpener() {
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

} // namespace

bool openWebPage(const QUrl& page) {
    return testOpener() ? testOpener()(page) : QDesktopServices::openUrl(page);
}

void setWebPageOpener(std::function<bool(const QUrl&)> opener) {
    testOpener() = std::move(opener);
}

} // namespace tessarin
