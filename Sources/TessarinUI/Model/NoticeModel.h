#pragma once

#include "TessarinUI/Model/ModelPart.h"

#include <QString>
#include <optional>

namespace tessarin {

// The notice bar: the last failure and the last notice.
class NoticeModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { failure, notice };
    Q_ENUM(Field)

    explicit NoticeModel(AppModel& model) : ModelPart(model) {}

    const std::optional<QString>& failure() const { return failure_; }
    const std::optional<QString>& notice() const { return notice_; }
    // A new failure text is also noted in the problems list.
    void setFailure(std::optional<QString> text);
    void setNotice(std::optional<QString> text);

signals:
    void changed(tessarin::NoticeModel::Field field);

private:
    std::optional<QString> failure_;
    std::optional<QString> notice_;
};

} // namespace tessarin
