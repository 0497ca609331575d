/*
 * Defines the logging category object that the header declares for its users.
 */
#include "TessarinUI/Kit/UiLog.h"

Q_LOGGING_CATEGORY(uiLog, "tessarin.ui")
