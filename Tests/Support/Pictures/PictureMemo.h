#pragma once

// Pictures a test program drew already, kept by the bytes of every input that made them, so that a
// later case gets the same pixels without drawing them again. The least recently used go first once
// the kept ones pass their budget; each caller gets a copy of its own to change as it likes. Drawing
// happens outside the lock, so that threads draw side by side.

#include <QString>

#include <array>
#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessarin::test {

// The bytes of a picture's inputs, one after another, each of a fixed size or led by its length.
class MemoKey {
public:
    template <typename Value>
    requires std::is_arithmetic_v<Value> || std::is_enum_v<Value> MemoKey& add(Value value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    template <typename Value> MemoKey& add(const std::optional<Value>& value) {
        add(value.has_value());
        if (value)
            add(*value);
        return *this;
    }
    template <typename Value> MemoKey& add(const std::vector<Value>& values) {
        add(values.size());
        for (const Value& value : values)
            add(value);
        return *this;
    }
    template <typename Value, std::size_t size> MemoKey& add(const std::array<Value, size>& values) {
        for (const Value& value : values)
            add(value);
        return *this;
    }
    MemoKey& add(const QString& text) {
        add(text.size());
        bytes_.append(reinterpret_cast<const char*>(text.constData()),
                      std::size_t(text.size()) * sizeof(QChar));
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

template <typename Picture> class PictureMemo {
public:
    using Size = std::size_t (*)(const Picture&);

    PictureMemo(std::size_t budgetBytes, Size sizeOf) : budget_(budgetBytes), sizeOf_(sizeOf) {}

    template <typename Draw> Picture get(const MemoKey& key, Draw draw) {
        {
            const std::lock_guard lock(mutex_);
            const auto found = index_.find(key.bytes());
            if (found != index_.end()) {
                kept_.splice(kept_.begin(), kept_, found->second);
                return found->second->picture;
            }
        }
        Picture picture = draw();
        const std::size_t bytes = sizeOf_(picture);
        if (bytes > budget_)
            return picture;
        const std::lock_guard lock(mutex_);
        if (index_.find(key.bytes()) == index_.end()) {
            kept_.push_front({key.bytes(), picture, bytes});
            index_.emplace(key.bytes(), kept_.begin());
            used_ += bytes;
            while (used_ > budget_) {
                used_ -= kept_.back().bytes;
                index_.erase(kept_.back().key);
                kept_.pop_back();
            }
        }
        return picture;
    }

private:
    struct Kept {
        std::string key;
        Picture picture;
        std::size_t bytes;
    };
    std::size_t budget_;
    Size sizeOf_;
    std::mutex mutex_;
    std::list<Kept> kept_;
    std::unordered_map<std::string, typename std::list<Kept>::iterator> index_;
    std::size_t used_ = 0;
};

} // namespace tessarin::test
