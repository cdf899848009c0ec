#pragma once

// Real ways to make the file system refuse a change, for tests that run as
// root (whom permissions do not stop): a small disk of its own that can be
// made read-only or full, and the immutable flag. Each needs a right or a
// file system feature a machine may lack; the objects say whether they took
// effect.

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kestrova::testing {

// A small disk of its own (tmpfs) mounted on a folder for the object's
// lifetime, possibly read-only. Mounting takes the right to do so (root);
// without it mounted() is false.
class MountedFolder {
public:
    MountedFolder(const std::filesystem::path& at, const std::string& size, bool readOnly = false) : at_(at) {
        std::filesystem::create_directories(at);
        const unsigned long flags = readOnly ? MS_RDONLY : 0;
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", flags, ("size=" + size).c_str()) == 0;
    }
    ~MountedFolder() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    bool mounted() const { return mounted_; }

    // Makes the mounted disk read-only (or writable again); whether it worked.
    bool setReadOnly(bool readOnly) const {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return mounted_ && ::mount(nullptr, at_.c_str(), nullptr, flags, nullptr) == 0;
    }

    // Fills the disk up to its last byte.
    void fill() const {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), std::streamsize(block.size()))) {
        }
        filler.clear();
        while (filler.put('x') && filler.flush()) {
        }
    }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

// The immutable flag on a file or folder for the object's lifetime (or until
// lifted), wherever the entry is moved meanwhile: nobody, root included, may
// change, remove or rename it, nor add or remove entries of a folder. Setting
// it takes the right to do so and a file system that has the flag (not every
// one does); applied() says whether it took.
class ImmutableEntry {
public:
    explicit ImmutableEntry(const std::filesystem::path& entry)
        : fd_(::open(entry.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        applied_ = setFlag(true);
    }
    ~ImmutableEntry() {
        lift();
        if (fd_ >= 0) ::close(fd_);
    }
    ImmutableEntry(const ImmutableEntry&) = delete;
    ImmutableEntry& operator=(const ImmutableEntry&) = delete;

    bool applied() const { return applied_; }

    void lift() {
        if (applied_) setFlag(false);
        applied_ = false;
    }

private:
    bool setFlag(bool on) const {
        int flags = 0;
        if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return false;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }

    int fd_;
    bool applied_ = false;
};

}  // namespace kestrova::testing
