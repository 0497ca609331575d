#pragma once

#include "TessarinCatalog/Archive/ArchiveObjects.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QUrl;

namespace tessarin {

// The archive browser's state: the organisation's archive objects listed page by page with a search,
// which of them the library already holds, and the bringing down of one into the library.
class CloudModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { cloudObjects, cloudCursor, cloudBusy, cloudProblem, cloudFetching, cloudHere };
    Q_ENUM(Field)

    static constexpr int pageSize = 48;

    explicit CloudModel(AppModel& model) : ModelPart(model) {}

    const std::vector<CloudPage::Item>& cloudObjects() const { return objects_; }
    const std::optional<QString>& cloudCursor() const { return cursor_; }
    bool cloudBusy() const { return busy_; }
    const std::optional<QString>& cloudProblem() const { return problem_; }
    const std::optional<QString>& cloudFetching() const { return fetching_; }
    const std::map<QString, qint64>& cloudHere() const { return here_; }

    // The browser's subtitle.
    QString cloudWords() const;
    // Shows the browser in the lightbox.
    void openCloud();
    // One page: the first of a fresh list, else the one after the cursor; `then` runs when it is in.
    void loadCloud(const QString& search, bool fresh, std::function<void()> then = {});
    void noteWhatIsAlreadyHere();
    // Fetches the object and its picture, brings it into the library and opens it.
    void bringDown(const CloudPage::Item& item, std::function<void()> then = {});
    // Closes the browser and opens the local object in the edit step.
    void openFetched(qint64 objectId);
    // The file name a downloaded picture is kept under.
    static QString pictureName(const QString& name, const QUrl& from);
    // "120 × 80.3 mm", larger side first; empty without two sizes above 0.
    static QString sizeText(const CloudPage::Item& item);

signals:
    void changed(tessarin::CloudModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&CloudModel::changed, field, slot, std::move(value));
    }
    void failBringDown(const CloudPage::Item& item, const QString& text);
    void broughtDown(const CloudPage::Item& item, const FetchedObject& fetched, const QString& folder,
                     const QString& file);
    void endFetching(const std::function<void()>& then);

    std::vector<CloudPage::Item> objects_;
    std::optional<QString> cursor_;
    bool busy_ = false;
    std::optional<QString> problem_;
    std::optional<QString> fetching_;
    std::map<QString, qint64> here_;
    BackgroundJob loading_;
};

} // namespace tessarin
