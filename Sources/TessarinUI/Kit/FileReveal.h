#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace tessarin {

// Opens the file manager with the files selected, through the desktop's file-manager service where
// one answers; else opens the folder through xdg-open. With no files, the folder is selected in its
// parent. When neither answers, `unanswered` is called with a sentence for the user.
void revealInFileManager(const std::vector<QString>& files, const QString& folder,
                         std::function<void(const QString& problem)> unanswered);

} // namespace tessarin
