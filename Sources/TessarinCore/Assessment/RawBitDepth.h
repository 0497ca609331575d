#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The bits per sample a camera recorded in a raw file, read from the file's TIFF directory tree (DNG,
// CR2, NEF, ARW, ORF, PEF, ...) or from a Fujifilm RAF header. Only directory blocks are read, never
// image data; anything unreadable gives none.
namespace tessarin::RawBitDepth {

// Positioned reads: up to `count` bytes from `offset`; empty when nothing can be read there.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual QByteArray bytes(qint64 offset, qint64 count) const = 0;
};

class DataBytes final : public ByteSource {
public:
    explicit DataBytes(QByteArray data) : data_(std::move(data)) {}
    QByteArray bytes(qint64 offset, qint64 count) const override;

private:
    QByteArray data_;
};

struct Directory {
    std::map<std::uint16_t, std::vector<std::uint32_t>> entries;
    std::uint32_t next = 0;
};

// A TIFF structure starting at `base`; offsets inside it are relative to the base. It reads through the
// source, which must outlive it.
class Tiff {
public:
    static std::optional<Tiff> at(const ByteSource& source, qint64 base);

    std::optional<Directory> ifd(std::uint32_t offset) const;
    // The directories from `first` in walk order: each one, its sub-directories depth first, then the next.
    std::vector<Directory> ifds(std::uint32_t first) const;
    std::uint32_t firstIfd() const { return firstIfd_; }
    std::optional<int> rawBitsPerSample() const;

    std::uint16_t u16(const QByteArray& block, qsizetype at) const;
    std::uint32_t u32(const QByteArray& block, qsizetype at) const;

private:
    Tiff(const ByteSource& source, qint64 base, bool littleEndian, std::uint32_t first)
        : source_(&source), base_(base), littleEndian_(littleEndian), firstIfd_(first) {}
    void walk(std::uint32_t offset, int depth, std::vector<std::uint32_t>& visited,
              std::vector<Directory>& result) const;

    const ByteSource* source_;
    qint64 base_;
    bool littleEndian_;
    std::uint32_t firstIfd_;
};

std::optional<int> raf(const ByteSource& source);
std::optional<int> read(const ByteSource& source);
std::optional<int> read(const QByteArray& data);
// None when the file cannot be opened.
std::optional<int> read(const QString& path);

} // namespace tessarin::RawBitDepth
