/*
 * Reads and writes preferences in one INI file, taking the same mutex around each access to the
 * shared QSettings.
 */
#include "TessarinCore/Settings/UserDefaults.h"

#include <QSettings>
#include <QStandardPaths>

namespace tessarin {

UserDefaults::UserDefaults(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

UserDefaults::~UserDefaults() = default;

UserDefaults& UserDefaults::standard() {
    // Built on the first call and then shared; C++ makes this initialisation happen once even when
    // threads race.
    static UserDefaults defaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 "/tessarin/tessarin.ini");
    return defaults;
}

QVariant UserDefaults::value(const QString& key) const {
    std::lock_guard guard(lock_);
    return settings_->value(key);
}

std::optional<QString> UserDefaults::text(const QString& key) const {
    std::lock_guard guard(lock_);
    const QVariant v = settings_->value(key);
    // Looks at the stored type, not at whether it converts, so a list or a number gives nothing,
    // as does an absent key.
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

bool UserDefaults::contains(const QString& key) const {
    std::lock_guard guard(lock_);
    return settings_->contains(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& value) {
    std::lock_guard guard(lock_);
    settings_->setValue(key, value);
    // Synced while still holding the lock, so no other thread's change slips in between.
    settings_->sync();
}

void UserDefaults::remove(const QString& key) {
    std::lock_guard guard(lock_);
    settings_->remove(key);
    settings_->sync();
}

} // namespace tessarin
