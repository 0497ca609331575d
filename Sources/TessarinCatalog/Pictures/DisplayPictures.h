#pragma once

#include "TessarinCore/Error.h"

#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class TessarinLibrary;

class DisplayPicturesError : public Error {
public:
    enum class Case { originalOffline, unreadable };
    static DisplayPicturesError originalOffline() {
        return {Case::originalOffline, QStringLiteral("the original is offline")};
    }
    static DisplayPicturesError unreadable() {
        return {Case::unreadable, QStringLiteral("the original could not be developed")};
    }
    Case kind() const noexcept { return case_; }
    bool operator==(const DisplayPicturesError& other) const { return case_ == other.case_; }

private:
    DisplayPicturesError(Case c, const QString& text) : Error(text), case_(c) {}
    Case case_;
};

// The check of the standard white ground inside the safety circle: no darker pixel, and their share.
struct WhiteCheck {
    bool clean = false;
    double share = 0;

    bool operator==(const WhiteCheck&) const = default;
};

// Live objects that need display pictures (a card, a crop, a look or dust) but have no display
// thumb, ascending.
std::vector<qint64> objectsMissingDisplayPictures(const Catalog& catalog);
std::optional<WhiteCheck> whiteCheck(const Catalog& catalog, qint64 of);
// Stores the check in the object's recipe, or removes it; nothing without an adjustments row.
void setWhiteCheck(const Catalog& catalog, qint64 objectId, const std::optional<WhiteCheck>& check);

// Remakes the object's calibrated picture and display thumb under new names, replaces their rows
// and deletes the earlier files. Ends quietly, changing nothing, without a uid or a readable
// preview. Slow: develops the original. Throws DisplayPicturesError, FileError or SqliteError.
void refreshDisplayPictures(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
