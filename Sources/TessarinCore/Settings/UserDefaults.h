#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>
#include <optional>

class QSettings;

namespace tessarin {

// The user's preferences, stored by QSettings. The program uses `standard()`; tests give their own
// file so they never touch the user's settings. Safe to use from any thread.
class UserDefaults {
public:
    explicit UserDefaults(const QString& iniFile);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    static UserDefaults& standard();

    // The stored value; an invalid QVariant when the key is absent.
    QVariant value(const QString& key) const;
    // The stored value when it is a text; absent otherwise.
    std::optional<QString> text(const QString& key) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

private:
    mutable std::mutex lock_; // one QSettings object is not safe to share between threads
    std::unique_ptr<QSettings> settings_;
};

} // namespace tessarin
