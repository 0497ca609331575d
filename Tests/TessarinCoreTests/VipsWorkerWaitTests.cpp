#include <dlfcn.h>
#include <gtest/gtest.h>
#include <vips/vips.h>

#include <chrono>
#include <future>

// libvips finds its workers' wait among the program's own symbols, and that wait never gives up: a
// worker handed work cannot have left already.
TEST(VipsWorkerWait, LibvipsWorkersWaitForWorkWithoutGivingUp) {
    using Wait = int (*)(VipsSemaphore*, gint64);
    const auto wait = reinterpret_cast<Wait>(dlsym(RTLD_DEFAULT, "vips_semaphore_down_timeout"));
    ASSERT_EQ(wait, &vips_semaphore_down_timeout) << "libvips would call its own wait, which gives up";

    VipsSemaphore work;
    vips_semaphore_init(&work, 0, const_cast<char*>("work"));
    auto waited = std::async(std::launch::async, [&] { return wait(&work, 1000); });
    EXPECT_EQ(waited.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the wait gave up after its millisecond";
    vips_semaphore_up(&work);
    EXPECT_EQ(waited.get(), 0);
    vips_semaphore_destroy(&work);
}
