#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// One place of a list brought into the tree, matched with the places here by its uid.
struct PlaceImport {
    QString uid;
    qint64 number = 0;
    QString name;
    std::optional<QString> parentUID;
    bool operator==(const PlaceImport&) const = default;
};

struct PlaceImportResult {
    std::vector<QString> added;   // ascending
    std::vector<QString> updated; // ascending
    bool operator==(const PlaceImportResult&) const = default;
};

// Why a list was refused; the payload names the numbers or uids at fault.
class PlaceImportError : public Error {
public:
    enum class Case { numberInUse, parentMissing, cycle, noName, repeatedUID };
    static PlaceImportError numberInUse(std::vector<qint64> numbers);
    static PlaceImportError parentMissing(std::vector<QString> uids);
    static PlaceImportError cycle(const QString& uid);
    static PlaceImportError noName(const QString& uid);
    static PlaceImportError repeatedUID(std::vector<QString> uids);

    Case kind() const noexcept { return kind_; }
    const std::vector<qint64>& numbers() const { return numbers_; }
    const std::vector<QString>& uids() const { return uids_; }
    bool operator==(const PlaceImportError& other) const {
        return kind_ == other.kind_ && numbers_ == other.numbers_ && uids_ == other.uids_ &&
               message() == other.message();
    }

private:
    PlaceImportError(Case kind, QString text, std::vector<qint64> numbers, std::vector<QString> uids)
        : Error(std::move(text)), kind_(kind), numbers_(std::move(numbers)), uids_(std::move(uids)) {}
    Case kind_;
    std::vector<qint64> numbers_;
    std::vector<QString> uids_;
};

// Brings the whole list into the tree in one transaction: places here with a listed uid take its
// name and number, the others are added, then every listed place goes under the parent it names.
// The list is checked first and refused whole; places here that it does not name stay as they are.
PlaceImportResult importPlaces(const Catalog& catalog, const std::vector<PlaceImport>& list);

} // namespace tessarin
