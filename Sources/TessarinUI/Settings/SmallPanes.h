#pragma once

class QVBoxLayout;

namespace tessarin {

struct PaneContext;

// The panes drawn by the settings window itself, each one section with its note.
namespace SmallPanes {

void measurements(const PaneContext& context, QVBoxLayout& column);
void appearance(const PaneContext& context, QVBoxLayout& column);
void markers(const PaneContext& context, QVBoxLayout& column);
void privacy(const PaneContext& context, QVBoxLayout& column);
void help(const PaneContext& context, QVBoxLayout& column);
// The version of the running program; this build has no updater, the package manager updates it.
void updates(const PaneContext& context, QVBoxLayout& column);

} // namespace SmallPanes
} // namespace tessarin
