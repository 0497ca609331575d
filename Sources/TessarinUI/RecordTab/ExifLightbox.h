#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <map>

class QLabel;

namespace tessarin {

class AppModel;

// The metadata embedded in an object's original, as key and value lines sorted by key, for reading
// and copying; Done closes it.
class ExifLightbox : public QWidget {
public:
    ExifLightbox(AppModel& model, qint64 id, const ViewEnv& env, LightboxClose close,
                 QWidget* parent = nullptr);
    // The entries shown, in their order.
    const std::map<QString, QString>& entries() const { return entries_; }
    QString countText() const;

protected:
    // Return presses Done: a default button answers Return only inside a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::map<QString, QString> entries_;
    QLabel* count_;
    LightboxClose close_;
};

// Shows the object's file metadata in the window's lightbox.
void showFileMetadata(AppModel& model, qint64 id);

} // namespace tessarin
