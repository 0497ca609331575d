#pragma once

#include <QLoggingCategory>

// The user interface's own failures that no view shows ("tessarin.ui").
Q_DECLARE_LOGGING_CATEGORY(uiLog)
