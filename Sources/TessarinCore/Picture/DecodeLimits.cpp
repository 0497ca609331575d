/*
 * Tests one picture against the limits and keeps a tally of the bytes held by decodes running side
 * by side. check() compares and throws without touching the tally; a Reservation adds its bytes
 * for its lifetime and takes them off when destroyed. One mutex guards the tally and its peak,
 * while the budget is an atomic that is read afresh at each test.
 */
#include "TessarinCore/Picture/DecodeLimits.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace tessarin {

PictureRefused::PictureRefused(Case errorCase, QString sentence)
    : Error(std::move(sentence)), case_(errorCase) {}

PictureRefused PictureRefused::tooLarge(qint64 width, qint64 height) {
    return PictureRefused(Case::tooLarge,
                          QStringLiteral("The picture is %1 × %2 pixels, more than this computer can open.")
                              .arg(width)
                              .arg(height));
}

PictureRefused PictureRefused::cutShort() {
    return PictureRefused(
        Case::cutShort,
        QStringLiteral("The picture's file is cut short or damaged: its pixels cannot be read."));
}

PictureRefused PictureRefused::noMemory() {
    return PictureRefused(Case::noMemory,
                          QStringLiteral("The picture needs more memory than is free on this computer now."));
}

namespace DecodeLimits {

namespace {

// At least 256 MiB whatever the machine: 16 GiB of memory gives 4 GiB, 512 MiB gives 256 MiB. If
// sysconf fails, 4 GiB of memory is assumed, giving 1 GiB.
qint64 machineBudget() {
    static const qint64 budget = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
        const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(4) << 30;
        return std::max<qint64>(memory / 4, qint64(256) << 20);
    }();
    return budget;
}

std::atomic<qint64> budgetSet{0};

struct InFlight {
    std::mutex mutex;
    std::condition_variable room;
    qint64 held = 0;
    qint64 peak = 0;
};

InFlight& inFlight() {
    static InFlight shared;
    return shared;
}

// Bytes reserved by this thread. The destructor subtracts from the counter of the thread it runs
// on, so a Reservation must end on the thread that made it.
thread_local qint64 heldHere = 0;

} // namespace

qint64 memoryBudget() {
    const qint64 set = budgetSet.load();
    return set > 0 ? set : machineBudget();
}

void setMemoryBudget(qint64 bytes) {
    budgetSet.store(std::max<qint64>(bytes, 0));
}

qint64 takePeakInFlight() {
    InFlight& shared = inFlight();
    const std::lock_guard lock(shared.mutex);
    // The new peak starts from what is still held, not from zero.
    return std::exchange(shared.peak, shared.held);
}

Reservation::Reservation(qint64 bytes) : bytes_(std::max<qint64>(bytes, 0)) {
    InFlight& shared = inFlight();
    std::unique_lock lock(shared.mutex);
    const auto fits = [&] { return shared.held + bytes_ <= memoryBudget(); };
    if (heldHere > 0 && !fits())
        throw PictureRefused::noMemory();
    // Without this a request above the whole budget would wait for ever, even with nothing else
    // held.
    if (bytes_ > memoryBudget())
        throw PictureRefused::noMemory();
    // Sleeping gives up the mutex, so other threads can return bytes. With a budget of 1000 and
    // 700 held, a request for 400 sleeps until at most 600 are held.
    shared.room.wait(lock, fits);
    shared.held += bytes_;
    shared.peak = std::max(shared.peak, shared.held);
    heldHere += bytes_;
}

Reservation::~Reservation() {
    InFlight& shared = inFlight();
    {
        const std::lock_guard lock(shared.mutex);
        shared.held -= bytes_;
        heldHere -= bytes_;
    }
    // Waiters ask for different amounts, so all are woken and each tests again whether it fits.
    shared.room.notify_all();
}

void check(qint64 width, qint64 height, qint64 heldBytes, bool fullSize) {
    // Dividing avoids overflowing width × height on sizes a header merely claims: at height 40,000
    // the widest full-size picture is 25,000. Testing height > 0 first also keeps the division
    // from dividing by zero.
    const bool pixelsFit = width > 0 && height > 0 && (!fullSize || width <= fullSizePixels / height);
    if (!pixelsFit || heldBytes > memoryBudget())
        throw PictureRefused::tooLarge(width, height);
}

} // namespace DecodeLimits

} // namespace tessarin
