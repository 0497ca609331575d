#pragma once

#include <QObject>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

namespace tessarin {

// The browser step of a sign-in: opens the page in the user's browser and waits for the browser to
// come back with an address of the callback scheme, which the desktop hands to this program (its
// desktop entry opens "tessarin:" addresses; a later start forwards them to the running one, into
// SignInCallback). Completes once: with the callback, or with nothing when cancelled, replaced by a
// newer session, or when no answer came within the wait. Main thread only.
class WebAuthenticationSession : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<QUrl>&)>;
    using Opener = std::function<bool(const QUrl&)>;

    // How the last attempt ended, so that the user can be told why a sign-in came to nothing.
    enum class Ending { answered, cancelled, notOpened, noAnswer };

    // The longest wait for the browser's answer.
    static constexpr int defaultWaitMs = 10 * 60 * 1000;

    // `opener` opens the page (the desktop's browser through xdg-open unless given).
    explicit WebAuthenticationSession(Opener opener = {}, int waitMs = defaultWaitMs,
                                      QObject* parent = nullptr);
    ~WebAuthenticationSession() override;

    // Opens the page; an answer for an earlier start no longer completes it. A page that cannot be
    // opened completes with nothing at once, or as soon as xdg-open gives up.
    void start(const QUrl& page, Completion completion);
    void cancel();
    bool isWaiting() const { return static_cast<bool>(completion_); }
    Ending ending() const { return ending_; }

private:
    void finish(const std::optional<QUrl>& callback, Ending ending);
    // Starts xdg-open on the page; an xdg-open that ends in failure found no browser.
    bool openInBrowser(const QUrl& page);

    Opener opener_;
    QTimer wait_;
    Completion completion_;
    Ending ending_ = Ending::cancelled;
};

} // namespace tessarin
