#pragma once

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

namespace kestrova {

// The pictures one project document names, decoded from its package: each
// file once, however many annotations name it (they share its pixels), and
// no more than a total budget of decoded bytes for the whole document. A
// picture past the budget is left undecoded; it stays named, so it is read
// again when needed (for a save, or to draw it).
class PackagePictures {
public:
    // Four pictures of the largest size one picture may have.
    static constexpr std::uintmax_t kDecodeBudgetBytes = std::uintmax_t(1) << 30;

    explicit PackagePictures(std::filesystem::path package, std::uintmax_t budgetBytes = kDecodeBudgetBytes);

    // The picture in `file`, inside the package only; none for a file that is
    // missing, damaged, too large, not a regular file, outside the package or
    // past the budget.
    std::optional<QImage> picture(const std::filesystem::path& file);

    // How many files were decoded.
    int decodedCount() const { return decodedCount_; }

private:
    std::filesystem::path package_;
    std::uintmax_t budgetLeft_;
    std::map<std::filesystem::path, std::optional<QImage>> byFile_;
    int decodedCount_ = 0;
};

}  // namespace kestrova
