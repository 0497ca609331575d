#pragma once

#include <QLoggingCategory>

// The relay's logging category. Its messages go to standard error, which the assistant keeps as the
// relay's log; standard output carries the protocol alone.
namespace tessarin {

Q_DECLARE_LOGGING_CATEGORY(logRelay)

} // namespace tessarin
