#pragma once

#include <QString>
#include <vector>

namespace tessarin {

// Opens the file manager with the files selected, through the desktop's file-manager service where
// one answers; else opens the folder itself. With no files, the folder is selected in its parent.
void revealInFileManager(const std::vector<QString>& files, const QString& folder);

} // namespace tessarin
