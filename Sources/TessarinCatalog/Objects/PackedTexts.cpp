#include "TessarinCatalog/Objects/PackedTexts.h"

#include <QStringDecoder>

#include <algorithm>

namespace tessarin {

namespace {

using Block = QTypedArrayData<char16_t>;

// Blocks grow from a small first one, so that a read of a few texts holds little, up to a size that
// still comes from the heap rather than from a mapping of its own.
constexpr qsizetype largestBlock = 16 * 1024;

void release(QArrayData* block) {
    if (block && !block->deref())
        Block::deallocate(block);
}

} // namespace

PackedTexts::~PackedTexts() {
    release(block_);
}

char16_t* PackedTexts::room(qsizetype units) {
    if (units + 1 > left_) {
        release(block_);
        const qsizetype capacity = std::max(nextCapacity_, units + 1);
        nextCapacity_ = std::min(nextCapacity_ * 2, largestBlock);
        auto [header, data] = Block::allocate(capacity);
        block_ = header;
        free_ = data;
        left_ = capacity;
    }
    return free_;
}

QString PackedTexts::text(QByteArrayView utf8) {
    // UTF-8 never takes fewer bytes than UTF-16 units; a text larger than a block gets its own.
    if (utf8.isEmpty() || utf8.size() >= largestBlock)
        return QString::fromUtf8(utf8);
    char16_t* const start = room(utf8.size());
    // Widened byte by byte while noting any byte outside ASCII, in one pass the compiler vectorises.
    char16_t* end = start;
    uchar seen = 0;
    for (const char c : utf8) {
        seen |= uchar(c);
        *end++ = char16_t(uchar(c));
    }
    if (seen >= 0x80) {
        // Stateless, the decoder ends a cut sequence with a replacement character and drops a leading
        // byte order mark, as QString::fromUtf8 does.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        end = reinterpret_cast<char16_t*>(decoder.appendToBuffer(reinterpret_cast<QChar*>(start), utf8));
    }
    *end = u'\0';
    const qsizetype size = end - start;
    free_ = end + 1;
    left_ -= size + 1;
    block_->ref();
    return QString(QString::DataPointer(static_cast<Block*>(block_), start, size));
}

} // namespace tessarin
