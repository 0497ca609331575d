#pragma once

#include <QColor>
#include <QObject>
#include <functional>
#include <map>
#include <optional>

class QVariantAnimation;

namespace tessarin {

enum class LightOrPending;

// How one gallery thumbnail is lit: the values between two of these are drawn while it eases.
struct ExportThumbLook {
    // The outline and glow in the lighting colour: 0 none … 1 full.
    double lit = 0;
    // Dimmed because a phrase lights other objects: 0 … 1.
    double unlit = 0;
    // The opacity of the dashed border of an object that only comes along with its group.
    double border = 0;
    // The lighting colour, kept while the light fades out.
    QColor color;
    bool operator==(const ExportThumbLook&) const = default;
};

// What each thumbnail of the export gallery shows now while its lighting and its run mark ease
// towards new states: the lighting with an ease-out of 0.12 s, the marks fading in and out.
class ExportThumbLooks : public QObject {
public:
    static constexpr int lightingMs = 120;
    static constexpr int markFadeMs = 200;

    // `changed` is called whenever what shows has moved.
    ExportThumbLooks(std::function<void()> changed, QObject* parent);

    // The looks to reach; from what shows now when `eased`, else at once. Objects new to the
    // gallery take theirs at once.
    void setLooks(const std::map<qint64, ExportThumbLook>& targets, bool eased);
    // The run marks to show; a mark fades in when it shows up and out when it goes away.
    void setMarks(const std::map<qint64, LightOrPending>& marks, bool eased);

    ExportThumbLook look(qint64 id) const;
    // The light of the mark being shown or fading out, and how opaque it is drawn now.
    std::optional<LightOrPending> markLight(qint64 id) const;
    double markOpacity(qint64 id) const;

private:
    std::function<void()> changed_;
    QVariantAnimation* lookEase_;
    QVariantAnimation* markEase_;
    std::map<qint64, ExportThumbLook> from_;
    std::map<qint64, ExportThumbLook> to_;
    std::map<qint64, ExportThumbLook> shown_;
    std::map<qint64, double> markFrom_;
    std::map<qint64, double> markTo_;
    std::map<qint64, double> markShown_;
    std::map<qint64, LightOrPending> lights_;
};

} // namespace tessarin
