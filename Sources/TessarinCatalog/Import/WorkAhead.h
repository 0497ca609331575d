#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tessarin {

// Makes `make(0)`, `make(1)`, … `make(count - 1)` on `workers` threads, never more than `ahead`
// items beyond the last one taken, and hands them over in order to the one thread that takes them.
// `make` must not throw. Stopping (or destroying) waits for the items being made and starts no other.
template <typename Item> class WorkAhead {
public:
    WorkAhead(std::size_t count, int workers, std::size_t ahead, std::function<Item(std::size_t)> make)
        : make_(std::move(make)), items_(count), ahead_(std::max<std::size_t>(ahead, 1)) {
        for (int i = 0; i < workers; ++i)
            threads_.emplace_back([this] { work(); });
    }

    ~WorkAhead() { stop(); }

    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // The item at `index`, made, once every item before it has been taken.
    Item take(std::size_t index) {
        std::unique_lock lock(mutex_);
        made_.wait(lock, [&] { return items_[index].has_value(); });
        Item item = std::move(*items_[index]);
        items_[index].reset();
        taken_ = index + 1;
        room_.notify_all();
        return item;
    }

    // Starts nothing more, waits for the items being made, and answers those made and not taken.
    std::vector<Item> stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
        std::vector<Item> left;
        for (std::optional<Item>& item : items_)
            if (item) {
                left.push_back(std::move(*item));
                item.reset();
            }
        return left;
    }

private:
    void work() {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock,
                           [&] { return stopping_ || next_ >= items_.size() || next_ < taken_ + ahead_; });
                if (stopping_ || next_ >= items_.size())
                    return;
                index = next_++;
            }
            Item item = make_(index);
            {
                std::lock_guard lock(mutex_);
                items_[index] = std::move(item);
            }
            made_.notify_all();
        }
    }

    const std::function<Item(std::size_t)> make_;
    std::mutex mutex_;
    std::condition_variable room_; // a worker may start the next item
    std::condition_variable made_; // an item is ready to be taken
    std::vector<std::optional<Item>> items_;
    const std::size_t ahead_;
    std::size_t next_ = 0;
    std::size_t taken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace tessarin
