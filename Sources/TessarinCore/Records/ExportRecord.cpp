/*
 * Derives from a record's stored fields the views that the writers share: named dimensions, public
 * notes and filled custom keys. Nothing is cached, so each call reflects the record as it stands.
 */
#include "TessarinCore/Records/ExportRecord.h"

#include "TessarinCore/Angles/ViewSideSizes.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Records/RecordText.h"

#include <algorithm>

namespace tessarin {

ExportRecord::Dimensions ExportRecord::dimensionsMm() const {
    std::optional<QString> view;
    if (const auto found = metadata.find(QStringLiteral("view_angle")); found != metadata.end())
        view = found->second.toLower();
    const ViewSides::SizeNames names = ViewSides::sizeNames(view);

    std::optional<double> first;
    std::optional<double> second;
    // With both sizes known the larger goes to the first name, whichever way it was stored: width
    // 40 and height 90 give first 90, second 40. With one missing there is nothing to compare, so
    // height takes the first name and width the second.
    if (widthMm && heightMm) {
        first = std::max(*widthMm, *heightMm);
        second = std::min(*widthMm, *heightMm);
    } else {
        first = heightMm;
        second = widthMm;
    }

    Dimensions dimensions;
    // A name other than length or width lands in height. The two names must differ, or the second
    // value would overwrite the first.
    const auto place = [&](const QString& name, const std::optional<double>& value) {
        if (name == QLatin1String("length"))
            dimensions.length = value;
        else if (name == QLatin1String("width"))
            dimensions.width = value;
        else
            dimensions.height = value;
    };
    place(names.first, first);
    place(names.second, second);
    return dimensions;
}

std::vector<ExportNote> ExportRecord::publicNotes() const {
    std::vector<ExportNote> result;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(result),
                 [](const ExportNote& note) { return note.isPublic; });
    return result;
}

std::vector<QString> ExportRecord::filledCustomKeys() const {
    const QString prefix = Metadata::customPrefix();
    std::vector<QString> keys;
    for (const auto& [key, value] : metadata)
        if (!value.isEmpty() && (key.startsWith(prefix) || customLabels.count(key)))
            keys.push_back(key);
    const auto label = [this](const QString& key) {
        const auto found = customLabels.find(key);
        return found != customLabels.end() ? found->second : key;
    };
    // A key without a label sorts by the key itself. Keys with equal labels keep the key order of
    // the map, so the output stays the same from run to run.
    std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
        return Exporters::codePointLess(label(a), label(b));
    });
    return keys;
}

const std::vector<QString>& ExportRecord::collectionColumns() {
    static const std::vector<QString> columns = {QStringLiteral("current_location"),
                                                 QStringLiteral("on_loan_to"), QStringLiteral("condition"),
                                                 QStringLiteral("embargo_until")};
    return columns;
}

} // namespace tessarin
