#pragma once

#include <QDateTime>
#include <QString>

namespace tessarin::Archive {

// Deletes the working folders that pushes to the web archive left in the temporary folder
// ("tessarin-push-…") when they are more than a day old. Never fails; `folder` is for the tests.
void sweepLeftovers(const QDateTime& now, const QString& folder = {});

} // namespace tessarin::Archive
