#pragma once

#include <QDateTime>
#include <QString>

namespace tessarin::Archive {

// Deletes the working folders that pushes to the web archive left in the temporary folder
// ("tessarin-push-…"): at once when the run that made one has ended, else once it is more than a day
// old (a folder named before runs were named in it, or a run whose process number was taken again).
// Never fails; `folder` is for the tests.
void sweepLeftovers(const QDateTime& now, const QString& folder = {});

} // namespace tessarin::Archive

namespace tessarin {

// A fresh "tessarin-push-" (or "tessarin-push-att-") folder name in the temporary folder, naming
// this run's process so that a later start can tell whether the run still needs it.
QString archiveWorkingFolder(const QString& prefix);

} // namespace tessarin
