/*
 * Maps steps to their ids and titles and ids back to steps, all by a linear search through one
 * table, so the directions cannot drift apart.
 */
#include "TessarinUI/Model/ModelTypes.h"

#include <array>

namespace tessarin {

namespace {
struct StepName {
    Step step;
    const char* id;
    const char* title;
};
// A step without a row here would come back as a null text from both `toString` and `title`. The
// texts are read as Latin-1.
constexpr std::array<StepName, 5> stepNames{{{Step::sort, "sort", "Sort"},
                                             {Step::canvases, "canvases", "Canvas"},
                                             {Step::edit, "edit", "Edit"},
                                             {Step::capture, "capture", "Capture"},
                                             {Step::export_, "export", "Export"}}};
} // namespace

QString toString(Step step) {
    for (const StepName& name : stepNames)
        if (name.step == step)
            return QString::fromLatin1(name.id);
    return {};
}

// Matches the id, not the title, and case counts: "canvases" gives `Step::canvases`, while
// "Canvas" gives none.
std::optional<Step> stepFromString(const QString& text) {
    for (const StepName& name : stepNames)
        if (text == QLatin1String(name.id))
            return name.step;
    return std::nullopt;
}

QString title(Step step) {
    for (const StepName& name : stepNames)
        if (name.step == step)
            return QString::fromLatin1(name.title);
    return {};
}

} // namespace tessarin
