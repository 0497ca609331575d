/*
 * Turns original file names into plain base names and keeps a name apart from those already in a
 * set that the caller holds.
 */
#include "TessarinCatalog/Export/ExportFileNames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tessarin {

QString safeBase(const QString& fileName) {
    static const QRegularExpression finalExtension(QStringLiteral("\\.[^.]+$"));
    static const QRegularExpression unsafeRun(QStringLiteral("[^A-Za-z0-9_.-]+"));
    QString base = fileName;
    // Only the last extension goes: "a.b.tif" gives "a.b", while ".tif" becomes empty and falls
    // back to "object".
    base.remove(finalExtension);
    if (base.isEmpty())
        base = QStringLiteral("object");
    // A whole run becomes one underscore: "Krug 12 (a)" gives "Krug_12_a_".
    base.replace(unsafeRun, QStringLiteral("_"));
    base.truncate(120);
    if (base.startsWith(QLatin1Char('.')))
        base.prepend(QStringLiteral("object"));
    return base;
}

QString unique(const QString& name, QSet<QString>& used) {
    if (!used.contains(name)) {
        used.insert(name);
        return name;
    }
    const QString ext = QFileInfo(name).suffix();
    // The extra 1 drops the dot. With "a.jpg" taken, the stem "a" leads to "a_1.jpg", then
    // "a_2.jpg".
    const QString stem = ext.isEmpty() ? name : name.left(name.size() - ext.size() - 1);
    for (qint64 k = 1;; ++k) {
        const QString candidate = !stem.isEmpty() && !ext.isEmpty()
                                      ? QStringLiteral("%1_%2.%3").arg(stem, QString::number(k), ext)
                                      : QStringLiteral("%1_%2").arg(name, QString::number(k));
        if (!used.contains(candidate)) {
            used.insert(candidate);
            return candidate;
        }
    }
}

} // namespace tessarin
