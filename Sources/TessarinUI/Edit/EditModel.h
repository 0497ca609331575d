#pragma once

#include "TessarinUI/Edit/EditStepState.h"
#include "TessarinUI/Model/ModelPart.h"

namespace tessarin {

struct ChangeSet;

// The edit step's switches and counters. A catalogue write that changes an object's record raises
// `recordTick` once, so that the views reading the catalogue read again.
class EditModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { assessmentTick, recordTick, presentationDraft };
    Q_ENUM(Field)

    explicit EditModel(AppModel& model);
    ~EditModel() override;
    void subscribe() override;

    const EditStepState& edit() const { return state_; }
    void setPresentationDraft(const Presentation& draft);
    // The record views read the catalogue again: a write they cannot see in a change set happened.
    void bumpRecordTick();
    // Links the live objects captured on the day of `object` to the card: those without a card, or,
    // with `replace`, every one not linked to it yet. Undoable; returns how many were linked.
    int offerCardToSitting(qint64 card, qint64 object, bool replace);

signals:
    void changed(tessarin::EditModel::Field field);

private:
    void catalogWritten(const ChangeSet& changes);

    EditStepState state_;
};

} // namespace tessarin
