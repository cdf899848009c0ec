/*
 * Parses the XSETTINGS blob with a bounds-checked cursor. Reader returns integers of 1, 2 or 4
 * bytes in the blob's byte order, and padded strings. It latches failure on the first overrun, so
 * later reads give zero or empty. xsettingsInteger walks the settings in order, skipping strings
 * and colours, and returns the first integer whose name matches.
 */
#include "platform/motion/xsettings.h"

#include <cstdint>

namespace kestrova::platform {

namespace {

enum SettingType : uint8_t { integerType = 0, stringType = 1, colorType = 2 };

// Rounds up to a multiple of 4; e.g. a 19-byte name takes 20 bytes.
constexpr size_t padded(size_t length) { return (length + 3) & ~size_t(3); }

// Reads the contents front to back in their own byte order; a read past the
// end fails and fails every read after it.
class Reader {
public:
    Reader(const QByteArray& bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    void setBigEndian(bool big) { big_ = big; }

    uint32_t card(size_t size) {
        if (!take(size)) return 0;
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            // Picks bytes most significant first: for a little-endian card of 4, i = 0 reads at_ -
            // 1 and i = 3 reads at_ - 4.
            const auto byte = uint8_t(bytes_[qsizetype(at_ - size + (big_ ? i : size - 1 - i))]);
            value = (value << 8) | byte;
        }
        return value;
    }
    std::string_view text(size_t length) {
        const size_t start = at_;
        if (!take(padded(length))) return {};
        return std::string_view(bytes_.constData() + start, length);
    }
    void skip(size_t size) { take(size); }

private:
    bool take(size_t size) {
        // Comparing against the remaining bytes keeps at_ + size from overflowing, and at_ never
        // passes the end.
        if (!ok_ || size > size_t(bytes_.size()) - at_) {
            ok_ = false;
            return false;
        }
        at_ += size;
        return true;
    }

    const QByteArray& bytes_;
    size_t at_ = 0;
    bool big_ = false;
    bool ok_ = true;
};

}  // namespace

std::optional<int> xsettingsInteger(const QByteArray& contents, std::string_view name) {
    Reader reader(contents);
    // The first byte gives the byte order: 1 reads big-endian, and any other value reads
    // little-endian.
    reader.setBigEndian(reader.card(1) == 1);
    reader.skip(3);
    reader.skip(4);  // the serial
    const uint32_t count = reader.card(4);
    for (uint32_t i = 0; i < count && reader.ok(); ++i) {
        const uint32_t type = reader.card(1);
        reader.skip(1);
        // A name length that runs past the end yields an empty view and fails the reader, which
        // ends the loop.
        const std::string_view settingName = reader.text(reader.card(2));
        reader.skip(4);  // the serial of its last change
        switch (type) {
        case integerType: {
            const auto value = int32_t(reader.card(4));
            // A value read after a failure is not taken, even when the name matches.
            if (reader.ok() && settingName == name) return value;
            break;
        }
        case stringType: reader.text(reader.card(4)); break;
        case colorType: reader.skip(8); break;
        // An unknown type has an unknown size, so nothing after it can be located.
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace kestrova::platform
