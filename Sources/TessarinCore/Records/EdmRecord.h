#pragma once

#include "TessarinCore/Error.h"

#include <QString>
#include <optional>

namespace tessarin {

struct ExportRecord;
struct RightsOption;

// What one Europeana record points to: the object's page, the published picture and its service, and
// who provides the data.
struct EdmLinks {
    QString objectPage;
    QString image;
    QString imageMime;
    std::optional<qint64> imageWidth;
    std::optional<qint64> imageHeight;
    std::optional<QString> iiifService;
    std::optional<QString> iiifProfile;
    QString dataProvider;
    QString provider;

    bool operator==(const EdmLinks&) const = default;
};

// Why a record cannot become EDM.
class EdmError : public Error {
public:
    enum class Case { noRights, noTitle, noClassification, noDataProvider };

    explicit EdmError(Case which);
    Case kind() const { return which_; }
    static QString description(Case which);

private:
    Case which_;
};

namespace Exporters {

// The record as Europeana EDM in RDF/XML; throws EdmError for a record Europeana would refuse.
QString toEdm(const ExportRecord& record, const EdmLinks& links);

} // namespace Exporters

namespace Europeana {

// The content tier (0 to 4) a picture of that size reaches under that rights statement.
qint64 contentTier(const std::optional<qint64>& width, const std::optional<qint64>& height,
                   const RightsOption& rights);
QString tierName(qint64 tier);

} // namespace Europeana
} // namespace tessarin
