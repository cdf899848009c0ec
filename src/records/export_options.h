#pragma once

#include "platform/core/enum_text.h"
#include "records/export_quality.h"

namespace kestrova {

enum class ExportFormat { video, gif };
enum class VideoContainer { mp4, mov };
enum class VideoCodec { h264, hevc };
enum class GIFLoop { infinite, once };

template <>
struct EnumTexts<ExportFormat> {
    static constexpr std::array<std::pair<ExportFormat, std::string_view>, 2> table{{
        {ExportFormat::video, "video"},
        {ExportFormat::gif, "gif"},
    }};
};

template <>
struct EnumTexts<VideoContainer> {
    static constexpr std::array<std::pair<VideoContainer, std::string_view>, 2> table{{
        {VideoContainer::mp4, "mp4"},
        {VideoContainer::mov, "mov"},
    }};
};

template <>
struct EnumTexts<VideoCodec> {
    static constexpr std::array<std::pair<VideoCodec, std::string_view>, 2> table{{
        {VideoCodec::h264, "h264"},
        {VideoCodec::hevc, "hevc"},
    }};
};

template <>
struct EnumTexts<GIFLoop> {
    static constexpr std::array<std::pair<GIFLoop, std::string_view>, 2> table{{
        {GIFLoop::infinite, "infinite"},
        {GIFLoop::once, "once"},
    }};
};

// What the export options dialog chooses. The movie fields matter when the
// format is video, the GIF fields when it is gif; all are always present and
// all take part in equality.
struct ExportOptions {
    ExportFormat format = ExportFormat::video;
    ExportQuality videoQuality = ExportQuality::original;
    ExportFrameRate videoFrameRate = ExportFrameRate::fps30;
    double gifQualityScale = 1.0;
    double gifFPS = 15.0;
    VideoContainer videoContainer = VideoContainer::mp4;
    VideoCodec videoCodec = VideoCodec::h264;
    GIFLoop gifLoop = GIFLoop::infinite;

    bool operator==(const ExportOptions&) const = default;
};

}  // namespace kestrova
