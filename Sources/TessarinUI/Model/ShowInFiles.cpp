#include "TessarinUI/Model/ShowInFiles.h"

#include "TessarinUI/Kit/FileReveal.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QPointer>

namespace tessarin {

void showInFiles(AppModel& model, const std::vector<QString>& files, const QString& folder) {
    // The answer comes after the call returns, when the notices may be gone.
    QPointer<NoticeModel> notices = &model.part<NoticeModel>();
    revealInFileManager(files, folder, [notices](const QString& problem) {
        if (notices)
            notices->setFailure(problem);
    });
}

} // namespace tessarin
