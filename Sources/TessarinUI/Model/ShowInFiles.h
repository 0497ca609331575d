#pragma once

#include <QString>
#include <vector>

namespace tessarin {

class AppModel;

// Shows the files, selected, in the file manager (the folder itself when there are none); a desktop
// where nothing answers is told to the user as a notice.
void showInFiles(AppModel& model, const std::vector<QString>& files, const QString& folder);

} // namespace tessarin
