#include "tessarin-mcp/RelayLogging.h"

namespace tessarin {

// Standard error stays quiet but for faults: an assistant shows it as the tool's log. A failed
// greeting is seen with QT_LOGGING_RULES="tessarin.relay.info=true".
Q_LOGGING_CATEGORY(logRelay, "tessarin.relay", QtWarningMsg)

} // namespace tessarin
