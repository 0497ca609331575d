#pragma once

#include <QObject>
#include <QUrl>
#include <optional>

namespace tessarin {

// The address the browser hands back at the end of a web-archive sign-in ("tessarin://auth?…"). The
// system starts the program with it; the start that holds the library keeps it here, whether it got
// it on its own command line or from a later start, and the sign-in reads it from here. Main thread
// only.
class SignInCallback : public QObject {
    Q_OBJECT
public:
    // The custom URL scheme of the sign-in callback.
    static constexpr char scheme[] = "tessarin";

    static SignInCallback& shared();

    // Keeps `address` when it is of the callback scheme, in place of one not taken yet; answers
    // whether it was kept.
    bool deliver(const QUrl& address);
    // The address kept last, once: it is gone after it is taken.
    std::optional<QUrl> take();

signals:
    void delivered();

private:
    std::optional<QUrl> address_;
};

} // namespace tessarin
