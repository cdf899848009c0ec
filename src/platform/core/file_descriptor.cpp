/*
 * Closes the owned descriptor on destruction, and on move assignment before taking over the other
 * one.
 */
#include "platform/core/file_descriptor.h"

#include <unistd.h>

namespace kestrova::platform {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this check, self-assignment would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

}  // namespace kestrova::platform
