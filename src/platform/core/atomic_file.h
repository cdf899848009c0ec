#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrova::platform {

// Replaces a file with what is written to it, so that readers see either the
// old or the new file, never a torn one: the data goes to a temporary file in
// the same folder, which commit() flushes to disk and renames over the file.
// Written in pieces, a long file is never whole in memory. Without a commit
// (a failure, an exception), the temporary file is removed and the old file
// is untouched. The folder must exist. Throws std::system_error.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path file);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view contents);
    void commit();

private:
    std::filesystem::path file_;
    std::string temporary_;
    int fd_ = -1;
};

// Replaces `file` with `contents` through an AtomicFileWriter.
void writeFileAtomically(const std::filesystem::path& file, std::string_view contents);

// Flushes a file's data, or a folder's entries (so that renames in it last),
// to disk. Throws std::system_error.
void syncToDisk(const std::filesystem::path& fileOrFolder);

}  // namespace kestrova::platform
