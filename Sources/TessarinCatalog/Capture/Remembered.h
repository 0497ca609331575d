#pragma once

#include <QString>
#include <list>
#include <map>
#include <optional>

namespace tessarin {

// A bounded memory of values by text key: a new key goes last, setting a known key replaces its
// value in place, and beyond the limit the oldest key is forgotten.
template <typename Value> class Remembered {
public:
    explicit Remembered(std::size_t limit) : limit_(limit) {}

    std::optional<Value> get(const QString& key) const {
        const auto found = index_.find(key);
        return found == index_.end() ? std::nullopt : std::optional(found->second->second);
    }

    void set(const QString& key, Value value) {
        if (const auto found = index_.find(key); found != index_.end()) {
            found->second->second = std::move(value);
            return;
        }
        order_.emplace_back(key, std::move(value));
        index_[key] = std::prev(order_.end());
        while (order_.size() > limit_) {
            index_.erase(order_.front().first);
            order_.pop_front();
        }
    }

    std::optional<Value> take(const QString& key) {
        const auto found = index_.find(key);
        if (found == index_.end())
            return std::nullopt;
        Value value = std::move(found->second->second);
        order_.erase(found->second);
        index_.erase(found);
        return value;
    }

    std::size_t size() const { return order_.size(); }

private:
    using Entries = std::list<std::pair<QString, Value>>;
    std::size_t limit_;
    Entries order_;
    std::map<QString, typename Entries::iterator> index_;
};

} // namespace tessarin
