#pragma once

#include <filesystem>
#include <string_view>

namespace kestrova {

// The chapter files Kestrova wrote: each one's place and a SHA-256 hash of
// what it wrote there, kept in "chapter-files.json" of Kestrova's
// application support folder. A text file counts as Kestrova's only while it
// still holds exactly what Kestrova wrote: a user's own text, or one the user
// has since edited, never does. A record that is missing or damaged knows no
// file. Safe on any thread.
class ChapterFileRecord {
public:
    ChapterFileRecord();
    explicit ChapterFileRecord(std::filesystem::path recordFile);

    // Whether `file` holds what Kestrova last wrote there.
    bool wrote(const std::filesystem::path& file) const;

    // Notes that `contents` was just written to `file`. Entries of files that
    // are gone are dropped, and the oldest beyond a few hundred. A failure to
    // keep the record is logged: the file then counts as the user's.
    void remember(const std::filesystem::path& file, std::string_view contents) const;

private:
    std::filesystem::path recordFile_;
};

}  // namespace kestrova
