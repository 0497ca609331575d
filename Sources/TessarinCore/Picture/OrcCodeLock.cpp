#include "TessarinCore/Picture/OrcCodeLock.h"

#include <dlfcn.h>

#include <mutex>

// liborc 0.4.33 (Debian 12) takes its lock to hand out code memory for a compiled program but not to
// give it back, so a libvips operation freed on one thread while another builds its programs corrupts
// liborc's code memory. libvips compiles and frees its programs through these two functions only;
// defined here, ahead of liborc's own, they take one lock between them and pass on to liborc.
namespace {

std::mutex& codeMemory() {
    static std::mutex lock;
    return lock;
}

template <typename Function> Function liborcOwn(const char* name) {
    static_assert(sizeof(Function) == sizeof(void*));
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int orc_program_compile(OrcProgram* program) {
    static const auto compile = liborcOwn<int (*)(OrcProgram*)>("orc_program_compile");
    const std::lock_guard<std::mutex> held(codeMemory());
    return compile(program);
}

extern "C" void orc_program_free(OrcProgram* program) {
    static const auto release = liborcOwn<void (*)(OrcProgram*)>("orc_program_free");
    const std::lock_guard<std::mutex> held(codeMemory());
    release(program);
}
