#include "TessarinCore/Picture/OrcCodeLock.h"
#include "TessarinCore/Picture/VipsSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <vips/vector.h>
#include <vips/vips8>

#include <thread>
#include <vector>

// libvips finds liborc's compile and free among the program's own symbols, which hold one lock, so
// operations built and freed on several threads at once leave liborc's code memory whole.
TEST(OrcCodeLock, LibvipsCompilesAndFreesItsProgramsUnderTheProgramsLock) {
    EXPECT_EQ(reinterpret_cast<void*>(dlsym(RTLD_DEFAULT, "orc_program_compile")),
              reinterpret_cast<void*>(&orc_program_compile))
        << "libvips would compile through liborc's own, unlocked against a free";
    EXPECT_EQ(reinterpret_cast<void*>(dlsym(RTLD_DEFAULT, "orc_program_free")),
              reinterpret_cast<void*>(&orc_program_free))
        << "libvips would free through liborc's own, which takes no lock";
}

TEST(OrcCodeLock, ReductionsOnManyThreadsAtOnceGiveTheirPictures) {
    tessarin::detail::ensureVips();
    ASSERT_TRUE(vips_vector_isenabled()) << "the reductions would not build liborc programs";
    std::vector<unsigned char> grey(97 * 61, 200);
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 60; ++i) {
                const vips::VImage image =
                    tessarin::detail::imageCopiedFrom(grey.data(), grey.size(), 97, 61, 1, VIPS_FORMAT_UCHAR);
                // Each reduction builds its own programs and frees them as its image goes.
                if (image.resize(0.31 + 0.01 * (i % 7)).avg() != 200)
                    ++wrong[size_t(t)];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(wrong[size_t(t)], 0) << "thread " << t;
}
