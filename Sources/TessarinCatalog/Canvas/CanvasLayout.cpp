#include "TessarinCatalog/Canvas/CanvasLayout.h"

#include <QJsonDocument>

namespace tessarin {

QByteArray CanvasLayout::toJson() const {
    QJsonArray itemArray;
    for (const CanvasItem& item : items) {
        QJsonObject object{{"objectId", item.objectId}, {"x", item.x}, {"y", item.y}};
        if (item.r)
            object.insert("r", *item.r);
        if (item.title)
            object.insert("title", *item.title);
        if (item.note)
            object.insert("note", *item.note);
        itemArray.append(object);
    }
    QJsonObject layout{{"items", itemArray}};
    if (annotations)
        layout.insert("annotations", *annotations);
    if (background)
        layout.insert("background", *background);
    return QJsonDocument(layout).toJson(QJsonDocument::Compact);
}

} // namespace tessarin
