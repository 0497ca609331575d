#pragma once

#include "TessarinCore/Error.h"

#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
struct ObjectCard;
enum class Flag;
enum class ColorLabel;

// A rating outside 0 to 5; callers word it.
class CullingError : public Error {
public:
    static CullingError ratingOutOfRange(int rating) { return CullingError(rating); }
    int rating() const noexcept { return rating_; }
    bool operator==(const CullingError& other) const { return rating_ == other.rating_; }

private:
    explicit CullingError(int rating)
        : Error(QStringLiteral("ratingOutOfRange(%1)").arg(rating)), rating_(rating) {}
    int rating_;
};

// Each setter changes all listed objects in one write, or none; an empty list opens no transaction.
void setRating(const Catalog& catalog, int rating, const std::vector<qint64>& ids);
void setFlag(const Catalog& catalog, std::optional<Flag> flag, const std::vector<qint64>& ids);
void setColorLabel(const Catalog& catalog, std::optional<ColorLabel> label, const std::vector<qint64>& ids);
// The ids among `ids` that are not yet members of the folder, in their order.
std::vector<qint64> notMembers(const Catalog& catalog, qint64 folder, const std::vector<qint64>& ids);
// Writes each card's rating, flag and label back to its object, all or none.
void restoreCulling(const Catalog& catalog, const std::vector<ObjectCard>& cards);

} // namespace tessarin
