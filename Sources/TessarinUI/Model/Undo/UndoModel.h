#pragma once

#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/Undo/UndoStep.h"

#include <optional>
#include <vector>

namespace tessarin {

struct UndoState {
    std::vector<UndoStep> undoSteps; // oldest first
    qint64 historyTick = 0;
};

// The undo history: each step puts one change back as it was.
class UndoModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { historyTick };
    Q_ENUM(Field)

    explicit UndoModel(AppModel& model) : ModelPart(model) {}

    const UndoState& undoState() const { return state_; }
    void remember(UndoStep step);
    void undo();
    bool canUndo() const;
    // Undoes the last step when it moved objects to the trash.
    void undoTrash();
    void takeBack(const UndoStep& step);
    // Removes the step at that place in the list, as a step back through the history does.
    std::optional<UndoStep> takeOut(std::size_t position);

signals:
    void changed(tessarin::UndoModel::Field field);

private:
    void tick();

    UndoState state_;
};

} // namespace tessarin
