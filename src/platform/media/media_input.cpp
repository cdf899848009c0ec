#include "platform/media/media_input.h"

#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/dict.h>
}

#include <system_error>

namespace kestrova::platform::ffmpeg {

namespace {

const char* demuxerWhitelist(InputFormats formats) {
    switch (formats) {
    case InputFormats::Movies:
        return "mov,mp4,m4a,3gp,3g2,mj2";
    case InputFormats::Sounds:
        return "mov,mp4,m4a,3gp,3g2,mj2,wav,mp3,aiff,flac,ogg,caf,aac,matroska,webm";
    }
    return "mov,mp4,m4a,3gp,3g2,mj2";
}

struct DictionaryFree {
    void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

}  // namespace

Input openLocalInput(const std::filesystem::path& path, InputFormats formats) {
    quietFfmpegLogging();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw MediaError("Cannot open " + path.string() + ": not a regular file");
    }
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) throw MediaError("Cannot open " + path.string() + ": " + error.message());

    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&rawOptions, "format_whitelist", demuxerWhitelist(formats), 0);
    std::unique_ptr<AVDictionary, DictionaryFree> options(rawOptions);

    // The explicit "file:" prefix keeps a name with a colon in it from
    // selecting another protocol.
    const std::string url = "file:" + absolute.string();
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) throw MediaError("Cannot open " + path.string() + ": out of memory");
    AVDictionary* consumed = options.release();
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &consumed);
    options.reset(consumed);
    checkFfmpeg(opened, "Cannot open " + path.string());
    Input input(raw);
    checkFfmpeg(avformat_find_stream_info(input.get(), nullptr), "Cannot read " + path.string());
    return input;
}

AVStream* readOnlyStream(AVFormatContext* input, AVMediaType type, const std::filesystem::path& path) {
    const int index = av_find_best_stream(input, type, -1, -1, nullptr, 0);
    if (index < 0) {
        const char* track = type == AVMEDIA_TYPE_VIDEO ? "video" : type == AVMEDIA_TYPE_AUDIO ? "audio" : "such";
        throw MediaError("Cannot read " + path.string() + ": the file holds no " + track + " track");
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        if (int(i) != index) input->streams[i]->discard = AVDISCARD_ALL;
    }
    return input->streams[index];
}

}  // namespace kestrova::platform::ffmpeg
