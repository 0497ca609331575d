#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportCallbacks.h"
#include "TessarinCore/Error.h"

#include <QByteArray>
#include <optional>
#include <utility>
#include <vector>

namespace tessarin {

class TessarinLibrary;
struct EdmLinks;

// Why an object cannot go to Europeana, or the run cannot start.
class EuropeanaExportError : public Error {
public:
    enum class Case { embargoed, unreachable, noOrganisation, notInArchive, notPublished };

    static EuropeanaExportError embargoed(const QString& day);
    static EuropeanaExportError unreachable(const QString& reason);
    static EuropeanaExportError noOrganisation();
    static EuropeanaExportError notInArchive();
    static EuropeanaExportError notPublished();

    Case kind() const { return case_; }
    const QString& payload() const { return payload_; }
    bool operator==(const EuropeanaExportError& other) const {
        return case_ == other.case_ && payload_ == other.payload_;
    }

private:
    EuropeanaExportError(Case which, QString payload, const QString& text);
    Case case_;
    QString payload_;
};

// One Europeana EDM record per published object and the report "europeana-report.csv". Throws
// noOrganisation without a data provider, and the error of a failed report write.
ExportSummary exportEuropeana(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              const QString& folder, const std::optional<QString>& dataProvider,
                              const ExportProgressCallback& progress = {});

// The links of one archived object, read from the archive's public IIIF manifest.
EdmLinks edmLinks(const QString& key, const QString& dataProvider);

// One GET without credentials: the body and the HTTP status (0 when not HTTP); with `firstBytes`,
// only the start of the body is asked for. Throws EuropeanaExportError::unreachable.
std::pair<QByteArray, qint64> fetchPublic(const QString& url,
                                          std::optional<qint64> firstBytes = std::nullopt);

// The pixel size of the picture the bytes begin; none when it cannot be read.
std::optional<std::pair<qint64, qint64>> pictureSize(const QByteArray& bytes);

// The external key of the object's newest push to the archive; none when never pushed.
std::optional<QString> archiveKey(const TessarinLibrary& library, qint64 id);

inline constexpr const char* kEuropeanaReportName = "europeana-report.csv";

} // namespace tessarin
