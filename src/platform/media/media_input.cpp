#include "platform/media/media_input.h"

#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_error.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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

constexpr int kReadBufferBytes = 1 << 16;

int readFromFile(void* opaque, uint8_t* buffer, int size) {
    const int fd = static_cast<FileDescriptor*>(opaque)->get();
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size_t(size));
        if (got > 0) return int(got);
        if (got == 0) return AVERROR_EOF;
        if (errno != EINTR) return AVERROR(errno);
    }
}

int64_t seekInFile(void* opaque, int64_t offset, int whence) {
    const int fd = static_cast<FileDescriptor*>(opaque)->get();
    if (whence & AVSEEK_SIZE) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
    }
    const off_t position = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : int64_t(position);
}

// FFmpeg's reading of an open file, from its descriptor; the descriptor and
// the buffer go with it (freeFileReading). None when memory runs out.
AVIOContext* fileReading(FileDescriptor file) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferBytes));
    if (!buffer) return nullptr;
    auto* source = new FileDescriptor(std::move(file));
    AVIOContext* io = avio_alloc_context(buffer, kReadBufferBytes, 0, source, readFromFile, nullptr, seekInFile);
    if (!io) {
        av_free(buffer);
        delete source;
    }
    return io;
}

void freeFileReading(AVIOContext* io) {
    if (!io) return;
    delete static_cast<FileDescriptor*>(io->opaque);
    // FFmpeg may have put a buffer of its own in place of the first.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

// FFmpeg's words for a file it could not make sense of.
bool meansDamaged(int code) { return code == AVERROR_INVALIDDATA || code == AVERROR_EOF; }

// Throws MediaError for a failed FFmpeg call on the file: a plain sentence
// for a damaged one, else `what` and FFmpeg's text.
void checkReading(int code, const std::string& what, const std::filesystem::path& path, InputFormats formats) {
    if (code >= 0) return;
    if (meansDamaged(code)) {
        throw MediaError("“" + path.string() + "” cannot be read: it is damaged or is not " +
                         (formats == InputFormats::Movies ? "a movie." : "a movie or sound file."));
    }
    checkFfmpeg(code, what);
}

}  // namespace

void InputFree::operator()(AVFormatContext* f) const {
    AVIOContext* io = f->flags & AVFMT_FLAG_CUSTOM_IO ? f->pb : nullptr;
    avformat_close_input(&f);
    freeFileReading(io);
}

Input openLocalInput(const ReadableFile& file, InputFormats formats) {
    quietFfmpegLogging();
    const std::filesystem::path& path = file.path;
    FileDescriptor opened;
    try {
        opened = openRegularFile(file);
    } catch (const FileReadException& refused) {
        throw MediaError(refused.what());
    }

    AVDictionary* rawOptions = nullptr;
    av_dict_set(&rawOptions, "protocol_whitelist", "file", 0);
    av_dict_set(&rawOptions, "format_whitelist", demuxerWhitelist(formats), 0);
    std::unique_ptr<AVDictionary, DictionaryFree> options(rawOptions);

    // FFmpeg reads the descriptor that was opened and checked, never the name
    // again; the input owns it from here and closes it with itself.
    AVIOContext* io = fileReading(std::move(opened));
    AVFormatContext* raw = io ? avformat_alloc_context() : nullptr;
    if (!raw) {
        freeFileReading(io);
        throw MediaError("Cannot open " + path.string() + ": out of memory");
    }
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* consumed = options.release();
    // The name serves FFmpeg only as a hint (its extension) and in messages.
    const int openCode = avformat_open_input(&raw, path.c_str(), nullptr, &consumed);
    options.reset(consumed);
    // A failed open frees the context, but not a reading of our own.
    if (openCode < 0) freeFileReading(io);
    checkReading(openCode, "Cannot open " + path.string(), path, formats);
    Input input(raw);
    checkReading(avformat_find_stream_info(input.get(), nullptr), "Cannot read " + path.string(), path, formats);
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
