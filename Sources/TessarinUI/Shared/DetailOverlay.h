#pragma once

#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace tessarin {

struct DetailTile;

// Draws a sharper detail over the part of the picture it covers, the whole picture lying in
// `frame`; only while the tile was developed under `key`.
void paintDetail(QPainter& painter, const std::optional<DetailTile>& tile, const QString& key,
                 const QRectF& frame);

} // namespace tessarin
