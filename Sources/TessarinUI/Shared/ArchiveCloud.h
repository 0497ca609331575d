#pragma once

#include <QWidget>
#include <optional>

class QPainter;

namespace tessarin {

struct ArchiveSyncState;
struct Theme;

// How one object stands against the web archive, as a small cloud: faint and hollow when it was
// never sent, orange with turning arrows when it changed since, green with a tick when in step.
class ArchiveCloud : public QWidget {
public:
    ArchiveCloud(const std::optional<ArchiveSyncState>& state, double size, const Theme& theme,
                 QWidget* parent = nullptr);
    enum class Look { absent, changed, inStep };
    Look look() const { return look_; }
    // Shows how the object stands now.
    void setState(const std::optional<ArchiveSyncState>& state);
    static Look lookOf(const std::optional<ArchiveSyncState>& state);
    // The cloud of `size` points centred in `frame`, for views that paint their cells themselves.
    static void paint(QPainter& painter, const QRectF& frame, Look look, double size, const Theme& theme);
    // "Not in the archive", or "In the archive: " and the state's words; with `offerSync`, followed by
    // " — click to sync" while something changed since it was sent.
    static QString tooltip(const std::optional<ArchiveSyncState>& state, bool offerSync);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look look_;
    double size_;
    const Theme& theme_;
};

} // namespace tessarin
