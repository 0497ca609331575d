#pragma once

#include <QWidget>
#include <optional>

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

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Look look_;
    double size_;
    const Theme& theme_;
};

} // namespace tessarin
