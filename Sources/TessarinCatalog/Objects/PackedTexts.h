#pragma once

#include <QByteArrayView>
#include <QString>

namespace tessarin {

// Texts made by the hundred thousand from UTF-8 bytes, such as the file names of a grid's cards. Each
// text is a QString that refers to its part of a shared block, holding a reference on it, instead of
// allocating its own: a grid of a million cards makes a few hundred allocations instead of a million,
// and frees each block with its last text. The texts behave as any shared QString: the first change to
// one copies it out of the block.
class PackedTexts {
public:
    PackedTexts() = default;
    ~PackedTexts();
    PackedTexts(const PackedTexts&) = delete;
    PackedTexts& operator=(const PackedTexts&) = delete;

    // The same text as QString::fromUtf8(utf8).
    QString text(QByteArrayView utf8);

private:
    // Makes room for `units` UTF-16 units and a terminating null, opening a new block when needed.
    char16_t* room(qsizetype units);

    QArrayData* block_ = nullptr;
    char16_t* free_ = nullptr;
    qsizetype left_ = 0;
    qsizetype nextCapacity_ = 256;
};

} // namespace tessarin
