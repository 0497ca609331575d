#pragma once

#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Sort/PictureRef.h"

#include <QImage>
#include <QString>
#include <optional>
#include <set>
#include <utility>

namespace tessarin {

class AppModel;
struct ObjectCard;

// A stored path as a file path: one beginning with "/" is used unchanged, any other lies below the
// library root.
QString resolveStoredPath(const QString& root, const QString& stored);

// The lazy picture of a stored path, through the model's picture cache; none for no path.
std::optional<PictureRef> picture(const AppModel& model, const std::optional<QString>& stored);
// The full-size picture at a stored path, decoded now; a null image for no path or an unreadable file.
QImage thumbnail(const AppModel& model, const std::optional<QString>& path);
QImage thumbnail(const AppModel& model, const ObjectCard& card);
// The same, decoded past the picture cache, for a view that keeps its own copy of a large picture:
// the cache would hold a second one for as long as its budget lasts.
QImage uncachedPicture(const AppModel& model, const std::optional<QString>& path);

// The model's canvas pictures: a sharper copy loads in the background while the nearest kept one
// is drawn; each delivered copy raises `canvasPictureTick`.
class CanvasPictures : public ModelPart {
    Q_OBJECT
public:
    enum class Field { canvasPictureTick };
    Q_ENUM(Field)

    explicit CanvasPictures(AppModel& model) : ModelPart(model) {}

    // The picture at a stored path for drawing `shown` points wide on a screen of `scale`; none for
    // no path or a size that is not a positive finite number.
    QImage picture(const std::optional<QString>& stored, double shown, double scale = screenScale());
    static int requestedSize(double shown, double scale);
    static double screenScale();
    int canvasPictureTick() const { return tick_; }
    bool isLoading(const QString& path, int bucket) const { return loading_.count({path, bucket}) > 0; }

signals:
    void changed(tessarin::CanvasPictures::Field field);

private:
    std::set<std::pair<QString, int>> loading_;
    int tick_ = 0;
};

} // namespace tessarin
