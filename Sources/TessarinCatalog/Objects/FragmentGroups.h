#pragma once

#include "TessarinCore/Error.h"

#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// How a fragment group shows in the sort grid: each piece, one card instead of the pieces, or both.
enum class GroupDisplay { pieces, replace, extra };

QString toString(GroupDisplay display);
// Any other text reads as pieces.
GroupDisplay groupDisplayFromString(const QString& text);

// A live piece of a group.
struct FragmentMember {
    qint64 id = 0;
    QString filename;
    std::optional<QString> thumbPath;

    bool operator==(const FragmentMember&) const = default;
};

struct FragmentGroup {
    qint64 id = 0;
    std::optional<QString> name;
    GroupDisplay display = GroupDisplay::pieces;
    std::optional<qint64> primaryID;
    // The leading piece first when it is live, the others in id order.
    std::vector<FragmentMember> members;

    // The name, else the first member's file name, else "Fragments".
    QString title() const;
    bool operator==(const FragmentGroup&) const = default;
};

// An object offered for linking as another piece.
struct LinkTarget {
    qint64 id = 0;
    QString filename;
    std::optional<QString> thumbPath;

    bool operator==(const LinkTarget&) const = default;
};

// A refused change of fragment groups; callers word it.
class FragmentError : public Error {
public:
    enum class Case { tooFew, notFound, notInGroup };

    explicit FragmentError(Case kind)
        : Error(QStringLiteral("The fragment group could not be changed.")), kind_(kind) {}
    Case kind() const noexcept { return kind_; }
    bool operator==(const FragmentError& other) const { return kind_ == other.kind_; }

private:
    Case kind_;
};

// Groups with at least two live pieces, in group id order.
std::vector<FragmentGroup> fragmentGroups(const Catalog& catalog);
std::optional<FragmentGroup> fragmentGroup(const Catalog& catalog, qint64 of);

// Links the objects as pieces of one group, merging the groups they belong to into the first one's
// (a new group led by the first object when it has none). All or nothing; returns the group id.
qint64 linkFragments(const Catalog& catalog, const std::vector<qint64>& ids);
// Takes the object out of its group; a group left with fewer than two live pieces is dissolved.
void unlinkFragment(const Catalog& catalog, qint64 objectId);
void setGroupPrimary(const Catalog& catalog, qint64 groupId, qint64 objectID);
void setGroupDisplay(const Catalog& catalog, qint64 groupId, GroupDisplay display);
// A blank name clears it, so the title falls back to the leading piece.
void setGroupName(const Catalog& catalog, qint64 groupId, const QString& name);

bool isFragment(const Catalog& catalog, qint64 objectId);
// Unmarking also takes the object out of its group.
void setFragment(const Catalog& catalog, qint64 objectId, bool fragment);

// Up to 30 objects to link with, marked fragments first, then newest; never the object itself, one
// in the trash or a piece of its own group.
std::vector<LinkTarget> searchLinkTargets(const Catalog& catalog, const QString& text, qint64 excluding);

} // namespace tessarin
