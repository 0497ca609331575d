#pragma once

#include <QString>
#include <Qt>
#include <functional>

class QWidget;
class QMimeData;

namespace tessarin::TextDrop {

// The window's own views drag their texts ("tessarin-objects:…") as plain text, the one item a drag
// offers, so that another program can read them too.
QMimeData* payload(const QString& text);

// Starts a drag of one text from `source` and returns when it ends. The caller reads the text when
// the drag starts, so it tells the state of that moment (the selection as it is now).
Qt::DropAction drag(QWidget* source, const QString& text, Qt::DropActions actions);

// Makes `view` a drop target for those texts: `targeted` follows a drag hovering over it, `perform`
// receives the dropped text on a later turn of the event loop, after the drop has been answered, and
// not at all when the view is gone by then. Plain text from another program is taken and handed on as
// it is; what `perform` makes of it is its own concern. Nothing happens in a snapshot.
void accept(QWidget* view, bool isSnapshot, std::function<void(bool)> targeted,
            std::function<void(const QString&)> perform);

} // namespace tessarin::TextDrop
