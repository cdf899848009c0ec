#pragma once

// Opening a media file for reading. Internal to the media layer: every reader
// (probe, player, frame readers, remuxer, mix-down) opens its input here, so a
// name taken from a document can reach nothing but a local regular file.

#include "platform/core/bounded_file.h"
#include "platform/media/ffmpeg_handles.h"

#include <filesystem>

namespace kestrova::platform::ffmpeg {

// Which containers a file may be read as.
enum class InputFormats {
    Movies,  // the QuickTime/MP4 family Kestrova records and exports
    Sounds,  // movies plus the common audio files a user can pick as background sound
};

// Opens `file` once as a local regular file (platform::openRegularFile: never
// waiting on a pipe, never leading out of the folder it must lie inside),
// has FFmpeg read it from that descriptor with the demuxers of `formats`
// only, and reads its stream information. A name such as "concat:a|b", a
// URL, a playlist or a folder is refused. Throws MediaError with a readable
// sentence naming the file; a damaged file is said to be one, in plain words.
Input openLocalInput(const ReadableFile& file, InputFormats formats = InputFormats::Movies);

// The main stream of `type` ("the first video track") of an opened input,
// with every other stream discarded so that reading skips their packets.
// Throws MediaError naming the file when it holds no such stream.
AVStream* readOnlyStream(AVFormatContext* input, AVMediaType type, const std::filesystem::path& path);

}  // namespace kestrova::platform::ffmpeg
