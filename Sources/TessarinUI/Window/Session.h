#pragma once

#include "TessarinCatalog/Library/LibraryLocation.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tessarin {

class AppModel;
class AppUpdating;
class UserDefaults;

// The start-up of the run: carries out a library move queued in an earlier run, opens the library,
// tidies up after earlier runs and makes the one model of the run. Main thread only.
class Session : public QObject {
    Q_OBJECT
public:
    struct Moving {
        QString from;
        QString to;
        qint64 done = 0;
        qint64 total = 0;
        bool operator==(const Moving&) const = default;
    };

    // Takes the library at the given folder for this process before it is opened; throws why it
    // cannot (another program has it open).
    using ClaimLibrary = std::function<void(const QString& root)>;

    // Starts at once: without a queued move the library is open (or has failed) when this returns.
    Session(UserDefaults& defaults, QMap<QString, QString> environment, ClaimLibrary claim = {},
            QObject* parent = nullptr);
    ~Session() override;

    AppModel* model() const { return model_; }
    const std::optional<QString>& failure() const { return failure_; }
    const std::optional<Moving>& moving() const { return moving_; }
    // The software-update adaptor. This build carries no update key, so there is none.
    AppUpdating* updater() const { return nullptr; }

    static QMap<QString, QString> processEnvironment();

signals:
    // Something shown by the windows changed: the model, the failure or the move's progress.
    void changed();

private:
    void startMove(const LibraryLocation::PendingMove& move);
    void reportProgress(qint64 done, qint64 total);
    void open(const std::optional<LibraryLocation::MoveResult>& moved);

    UserDefaults& defaults_;
    QMap<QString, QString> environment_;
    ClaimLibrary claim_;
    AppModel* model_ = nullptr;
    std::optional<QString> failure_;
    std::optional<Moving> moving_;
};

} // namespace tessarin
