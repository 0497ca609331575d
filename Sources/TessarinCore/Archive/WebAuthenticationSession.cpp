/*
 * Runs one sign-in attempt at a time. start sets completion_ and opens the page; a delivered
 * address, the timer, a failed opening or cancel then leads to finish, which ends the attempt.
 * completion_ doubles as the mark of an attempt in progress.
 */
#include "TessarinCore/Archive/WebAuthenticationSession.h"

#include "TessarinCore/Archive/SignInCallback.h"
#include "TessarinCore/Desktop/ProgramRun.h"

#include <utility>

namespace tessarin {

WebAuthenticationSession::WebAuthenticationSession(Opener opener, int waitMs, QObject* parent)
    : QObject(parent), opener_(std::move(opener)) {
    if (!opener_)
        opener_ = [this](const QUrl& page) { return openInBrowser(page); };
    wait_.setSingleShot(true);
    wait_.setInterval(waitMs);
    connect(&wait_, &QTimer::timeout, this, [this] { finish(std::nullopt, Ending::noAnswer); });
    connect(&SignInCallback::shared(), &SignInCallback::delivered, this, [this] {
        // With no attempt waiting here the address stays in SignInCallback; taking it would empty
        // the slot for nothing.
        if (!completion_)
            return;
        if (const std::optional<QUrl> callback = SignInCallback::shared().take())
            finish(callback, Ending::answered);
    });
}

WebAuthenticationSession::~WebAuthenticationSession() = default;

void WebAuthenticationSession::start(const QUrl& page, Completion completion) {
    cancel();
    // An answer that arrived before this start belongs to an earlier one.
    SignInCallback::shared().take();
    // Must be set before opener_ runs, since the notOpened path below reports through it.
    completion_ = std::move(completion);
    if (!opener_(page)) {
        finish(std::nullopt, Ending::notOpened);
        return;
    }
    wait_.start();
}

void WebAuthenticationSession::cancel() {
    if (completion_)
        finish(std::nullopt, Ending::cancelled);
}

bool WebAuthenticationSession::openInBrowser(const QUrl& page) {
    if (findProgram(QStringLiteral("xdg-open")).isEmpty())
        return false;
    // A browser that opens may keep xdg-open running; only an xdg-open that gives up found none.
    runProgram(QStringLiteral("xdg-open"), {page.toString(QUrl::FullyEncoded)}, this, [this](bool ok) {
        if (!ok && completion_)
            finish(std::nullopt, Ending::notOpened);
    });
    return true;
}

void WebAuthenticationSession::finish(const std::optional<QUrl>& callback, Ending ending) {
    wait_.stop();
    ending_ = ending;
    // completion_ is emptied and ending_ set before the call, so the completion can read ending(),
    // finds isWaiting() false and may call start again without being run twice.
    Completion completion = std::exchange(completion_, nullptr);
    if (completion)
        completion(callback);
}

} // namespace tessarin
