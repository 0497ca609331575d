#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace tessarin {

// Decoded pictures kept in memory for the views, at a few fixed sizes ("buckets"), within a byte
// budget, least recently used first out. Missing pictures are decoded on the cache's own threads,
// and one decode serves every caller waiting for the same picture. Safe to use from any thread.
class PictureCache {
public:
    struct Key {
        QString path;
        int maxPixel = 0; // a bucket, or 0 for full size

        bool operator==(const Key&) const = default;
    };

    // Answers a picture at a bucket (0: full size, as stored; otherwise upright, long side at most
    // the bucket), or a null image.
    using Decoder = std::function<QImage(const QString& path, int bucket)>;
    // Called exactly once per load, with the picture or a null image.
    using Completion = std::function<void(const QImage&)>;

    // One load waiting for its picture, for `cancel`.
    struct Ticket {
        Key key;
        quint64 id = 0; // 0: the load finished at once and waits for nothing
    };

    PictureCache(qint64 budget, int concurrent, Decoder decoder = decodeFile);
    // The budget the views' pictures get on this machine: a small share of its memory, at least
    // enough for a screenful of large previews and never more than a walk through big photographs
    // needs.
    static qint64 budgetForMachine();
    // Waits for running decodes; loads still waiting get a null image.
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // 64, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048: the first not smaller than the request;
    // 0 (full size) for a request of 0 or less or above 2048.
    static int bucket(int maxPixel);
    // The file decoded through ImageSource at a bucket.
    static QImage decodeFile(const QString& path, int bucket);

    QImage cached(const QString& path, int maxPixel);
    // The closest size held of the same file: the smallest at or above the request, else the
    // largest below it (full size ranks above every bucket).
    QImage cachedNearest(const QString& path, int maxPixel);
    // The cached picture at once, or a decode on the cache's threads shared with other waiters of
    // the same key; `done` runs on the decoding thread then.
    Ticket load(const QString& path, int maxPixel, Completion done);
    // The load gets a null image at once; a decode nobody waits for any more is skipped.
    void cancel(const Ticket& ticket);
    // The cached picture, or a decode on the calling thread.
    QImage loadNow(const QString& path, int maxPixel);
    void forget(const QString& path);
    // Drops every picture held above `maxPixel`'s bucket (full size included): the large ones a
    // step shows that nothing else needs once the user leaves it. Answers the bytes dropped.
    qint64 forgetLarger(int maxPixel);
    void removeAll();

    qint64 budget() const { return budget_; }
    int decodes() const;
    qint64 bytesHeld() const;
    int count() const;

private:
    struct State;
    void run(const Key& key);
    const qint64 budget_;
    std::unique_ptr<State> d_;
};

} // namespace tessarin
