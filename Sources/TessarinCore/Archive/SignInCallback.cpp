/*
 * Holds at most one address: deliver stores it before emitting delivered, so a connected slot can
 * take it at once, and take empties the slot.
 */
#include "TessarinCore/Archive/SignInCallback.h"

#include <utility>

namespace tessarin {

SignInCallback& SignInCallback::shared() {
    static SignInCallback callback;
    return callback;
}

bool SignInCallback::deliver(const QUrl& address) {
    if (!address.isValid() || address.scheme() != QLatin1String(scheme))
        return false;
    address_ = address;
    emit delivered();
    return true;
}

std::optional<QUrl> SignInCallback::take() {
    return std::exchange(address_, std::nullopt);
}

} // namespace tessarin
