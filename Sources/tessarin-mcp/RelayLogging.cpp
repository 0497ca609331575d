#include "tessarin-mcp/RelayLogging.h"

namespace tessarin {

Q_LOGGING_CATEGORY(logRelay, "tessarin.relay", QtInfoMsg)

} // namespace tessarin
