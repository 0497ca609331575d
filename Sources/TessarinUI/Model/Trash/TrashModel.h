#pragma once

#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/ModelPart.h"
#include "TessarinUI/Model/ModelTypes.h"

#include <optional>
#include <vector>

namespace tessarin {

struct ChangeSet;

// The last move to the trash and the question about its originals.
struct TrashState {
    std::vector<qint64> lastTrashed;
    std::optional<TrashAsk> trashAsk;
    BackgroundJob trashAskWork;
};

// Moving the selection to the library's trash, and its originals to the system Trash on request.
class TrashModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { lastTrashed, trashAsk };
    Q_ENUM(Field)

    explicit TrashModel(AppModel& model) : ModelPart(model) {}
    void subscribe() override;

    const TrashState& trash() const { return state_; }
    void trashSelection();
    void confirmTrashOriginals();
    void keepOriginals();
    void dismissTrashNotice();

signals:
    void changed(tessarin::TrashModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&TrashModel::changed, field, slot, std::move(value));
    }
    void catalogWritten(const ChangeSet& changes);

    TrashState state_;
};

} // namespace tessarin
