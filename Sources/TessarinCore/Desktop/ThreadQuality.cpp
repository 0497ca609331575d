/*
 * Acts on the calling thread alone: Linux applies setpriority to the one thread whose id it gets,
 * and a name over 15 bytes would be refused whole.
 */
#include "TessarinCore/Desktop/ThreadQuality.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace tessarin::ThreadQuality {

void becomeUtility(const char* label, int niceness) {
    pthread_setname_np(pthread_self(), std::string(label, std::min<size_t>(std::strlen(label), 15)).c_str());
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
}

} // namespace tessarin::ThreadQuality
