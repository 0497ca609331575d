#pragma once

#include <QString>
#include <functional>

class QWidget;
class QMimeData;

namespace tessarin::TextDrop {

// The private type under which the window's own views drag their texts ("tessarin-objects:…"), so
// that another program cannot forge them.
inline const QString mimeType = QStringLiteral("application/x-tessarin-text");

QMimeData* payload(const QString& text);

// Makes `view` a drop target for those texts: `targeted` follows a drag hovering over it, `perform`
// receives the dropped text. Nothing happens in a snapshot.
void accept(QWidget* view, bool isSnapshot, std::function<void(bool)> targeted,
            std::function<void(const QString&)> perform);

} // namespace tessarin::TextDrop
