#include <vips/vips.h>

// libvips 8.14.1 (Debian 12) ends a worker thread that waited 15 s for work, and a picture operation can
// hand its work to that thread in the moment between the wait running out and the thread leaving: the
// work is never done and the operation waits for ever. Its workers look for work through this one
// function; defined here, ahead of the library's own, it waits until work or the end of libvips comes,
// so that a worker leaves only when libvips shuts down and no work is handed to a leaving thread.
extern "C" int vips_semaphore_down_timeout(VipsSemaphore* semaphore, gint64) {
    return vips_semaphore_down(semaphore);
}
