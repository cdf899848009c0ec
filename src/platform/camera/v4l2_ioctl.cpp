/*
 * Wraps ioctl so V4L2 calls are retried after a signal interrupts them; it returns the last
 * result, with errno from that attempt.
 */
#include "platform/camera/v4l2_ioctl.h"

#include <sys/ioctl.h>

#include <cerrno>

namespace kestrova::platform {

int v4l2Ioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

}  // namespace kestrova::platform
