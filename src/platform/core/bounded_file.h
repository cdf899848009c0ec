#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace kestrova::platform {

// Why a file handed to us could not be read whole.
enum class FileReadError { missing, folder, notRegularFile, tooLarge, unreadable };

// The sentence a user reads, naming `file`.
QString fileReadErrorMessage(FileReadError error, const std::filesystem::path& file);

class FileReadException : public std::runtime_error {
public:
    FileReadException(FileReadError error, const std::filesystem::path& file);
    FileReadError error() const { return error_; }

private:
    FileReadError error_;
};

// A regular file (links followed) of at most a given size, open for reading
// through one descriptor. A pipe, a device or a folder is refused at once,
// before anything is read from it. Throws FileReadException.
class RegularFile {
public:
    RegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // The size the file had when it was opened.
    std::uintmax_t size() const { return size_; }

    // Reads up to `capacity` bytes into `buffer`: the count read, 0 at the
    // end. Reading past the limit (a file that grows while it is read) throws
    // FileReadException(tooLarge) instead.
    size_t read(char* buffer, size_t capacity);

private:
    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    std::uintmax_t size_ = 0;
    std::uintmax_t consumed_ = 0;
    int fd_ = -1;
};

// An input stream buffer over an open file, one block at a time: a parser
// reads the file through it without the content ever being whole in memory.
// What the file's reads throw passes through the stream buffer's reads.
class RegularFileBuffer : public std::streambuf {
public:
    explicit RegularFileBuffer(RegularFile& file) : file_(file) {}

protected:
    int_type underflow() override;

private:
    RegularFile& file_;
    std::array<char, 1 << 16> block_{};
};

// The whole content of `file` when it is a regular file (links followed) of
// at most `maxBytes` bytes. A pipe, a device or a folder is refused at once,
// before anything is read from it, and a file longer than the limit (also
// one that grows while it is read) is refused without reading past it.
// Throws FileReadException. Safe on any thread.
std::string readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace kestrova::platform
