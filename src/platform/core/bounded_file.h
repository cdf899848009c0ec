#pragma once

#include "platform/core/file_descriptor.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace kestrova::platform {

// Why a file handed to us could not be read whole.
enum class FileReadError { missing, folder, notRegularFile, tooLarge, unreadable, outsideFolder };

// The sentence a user reads, naming `file`.
QString fileReadErrorMessage(FileReadError error, const std::filesystem::path& file);

class FileReadException : public std::runtime_error {
public:
    FileReadException(FileReadError error, const std::filesystem::path& file);
    FileReadError error() const { return error_; }

private:
    FileReadError error_;
};

// A file to read by name: anywhere (links followed), or inside a folder (a
// project package's file), which it may not lead out of.
struct ReadableFile {
    // Implicit: a plain name is a file anywhere.
    ReadableFile(std::filesystem::path path, std::optional<std::filesystem::path> insideFolder = std::nullopt)
        : path(std::move(path)), insideFolder(std::move(insideFolder)) {}

    // `file`, inside `package` when its name lies inside it (a package's own
    // file), else anywhere (say a recording the package was made from).
    static ReadableFile within(std::filesystem::path file, const std::optional<std::filesystem::path>& package);

    std::filesystem::path path;
    std::optional<std::filesystem::path> insideFolder;
};

// Opens `file` for reading, once, and checks on the open descriptor that it
// is a regular file: a pipe, a device or a folder is refused, and opening
// one never waits (for a pipe's writer, say). Read the file from the
// descriptor returned, never by its name again.
//
// A file anywhere is opened with links followed. A file inside a folder must
// be named below that folder: the folder itself is opened as it is named,
// and what lies below it is resolved one component at a time without the
// system following any link, so that a link inside the folder leads where it
// says while a link or ".." leading out of the folder (an absolute link
// always does) is refused with outsideFolder. A link or a pipe that another
// process swaps in while this runs is met the same way.
//
// Throws FileReadException. Safe on any thread.
FileDescriptor openRegularFile(const ReadableFile& file);

// A regular file of at most a given size, opened as openRegularFile does and
// read through that one descriptor. Throws FileReadException.
class RegularFile {
public:
    RegularFile(const ReadableFile& file, std::uintmax_t maxBytes);

    // The size the file had when it was opened.
    std::uintmax_t size() const { return size_; }

    // Reads up to `capacity` bytes into `buffer`: the count read, 0 at the
    // end. Reading past the limit (a file that grows while it is read) throws
    // FileReadException(tooLarge) instead.
    size_t read(char* buffer, size_t capacity);

private:
    std::filesystem::path file_;
    FileDescriptor fd_;
    std::uintmax_t maxBytes_;
    std::uintmax_t size_ = 0;
    std::uintmax_t consumed_ = 0;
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

// The whole content of `file`, opened as openRegularFile does, when it holds
// at most `maxBytes` bytes: a file longer than the limit (also one that grows
// while it is read) is refused without reading past it. Throws
// FileReadException. Safe on any thread.
std::string readRegularFile(const ReadableFile& file, std::uintmax_t maxBytes);

// Why openRegularFile refuses `file` now; none when it opens it.
std::optional<FileReadError> regularFileProblem(const ReadableFile& file);

// Copies `source`, opened as openRegularFile does, to a new file
// `destination` (replacing one that is there). Throws FileReadException when
// the source cannot be opened or read, std::system_error when the copy cannot
// be written; a copy that fails part-way leaves no file at `destination`.
void copyRegularFile(const ReadableFile& source, const std::filesystem::path& destination);

}  // namespace kestrova::platform
