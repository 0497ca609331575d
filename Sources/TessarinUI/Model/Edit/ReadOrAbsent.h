#pragma once

#include "TessarinUI/Kit/UiLog.h"

#include <QRectF>
#include <exception>
#include <optional>

namespace tessarin {

class Catalog;
struct ReferenceCard;

// A catalogue read whose failure counts as an absent value: logged, and the fallback given.
template <typename T, typename Read> T readOrAbsent(Read read, T fallback, const char* what) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(uiLog) << what << "failed:" << error.what();
        return fallback;
    }
}

// The object's reference card; none when it has none or a read fails.
std::optional<ReferenceCard> referenceCardOrNone(const Catalog& catalog, qint64 objectId);
// The object's box as fractions of its picture; none when it has none or the read fails.
std::optional<QRectF> developBoxOrNone(const Catalog& catalog, qint64 objectId);

} // namespace tessarin
