#pragma once

namespace kestrova::platform {

// ioctl on a V4L2 device node, repeated while a signal interrupts it.
int v4l2Ioctl(int fd, unsigned long request, void* argument);

}  // namespace kestrova::platform
