#include "TessarinCore/Desktop/ProcessEnvironment.h"

#include <QFile>
#include <QProcessEnvironment>
#include <map>
#include <mutex>

namespace tessarin::ProcessEnvironment {

namespace {

struct StandIns {
    std::mutex lock;
    std::map<QByteArray, StandIn> byName;
};

StandIns& standIns() {
    static StandIns shared;
    return shared;
}

} // namespace

std::optional<QByteArray> variable(const char* name) {
    {
        StandIns& all = standIns();
        const std::lock_guard guard(all.lock);
        const auto found = all.byName.find(QByteArray(name));
        if (found != all.byName.end())
            return found->second.value;
    }
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

QString text(const char* name) {
    return QFile::decodeName(variable(name).value_or(QByteArray()));
}

QMap<QString, QString> variables() {
    QMap<QString, QString> result;
    const QProcessEnvironment process = QProcessEnvironment::systemEnvironment();
    for (const QString& key : process.keys())
        result.insert(key, process.value(key));
    StandIns& all = standIns();
    const std::lock_guard guard(all.lock);
    for (const auto& [name, standIn] : all.byName) {
        const QString key = QFile::decodeName(name);
        if (standIn.value)
            result.insert(key, QFile::decodeName(*standIn.value));
        else
            result.remove(key);
    }
    return result;
}

std::optional<StandIn> setStandIn(const char* name, std::optional<StandIn> standIn) {
    StandIns& all = standIns();
    const std::lock_guard guard(all.lock);
    const QByteArray key(name);
    std::optional<StandIn> previous;
    if (const auto found = all.byName.find(key); found != all.byName.end()) {
        previous = found->second;
        all.byName.erase(found);
    }
    // emplace leaves an existing entry as it is, so the old one has to be erased first.
    if (standIn)
        all.byName.emplace(key, *standIn);
    return previous;
}

} // namespace tessarin::ProcessEnvironment
