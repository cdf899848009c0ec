/*
 * Turns the streams of an opened input into plain track and movie descriptions, and derives the
 * sizes a video track is stored at and shown at. readMovieInfo opens the file for the kind asked
 * for, describes it and lets the input close at once, so the result holds only copied values.
 */
#include "platform/media/movie_info.h"

#include "platform/media/ffmpeg_handles.h"
#include "platform/media/media_input.h"
#include "platform/media/movie_description.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
}

namespace kestrova::platform {

namespace {
double streamDuration(const AVStream* stream) {
    // Ticks times the time base: 900000 at 1/90000 is 10 s. The result is 0 when the stream gives
    // no duration.
    return stream->duration != AV_NOPTS_VALUE ? stream->duration * av_q2d(stream->time_base) : 0;
}
}  // namespace

QSizeF VideoTrackInfo::pixelSize() const {
    if (codedWidth > 0 && codedHeight > 0) return QSizeF(codedWidth, codedHeight);
    return naturalSize;
}

QSizeF VideoTrackInfo::displaySize() const {
    const QSizeF size = pixelSize();
    // A quarter turn puts the cosine terms near 0, so a 1920x1080 track turned 90 degrees shows as
    // 1080x1920. A half turn, with a and d near -1, keeps its size.
    const bool quarterTurn = std::abs(transform.a) < 0.01 && std::abs(transform.d) < 0.01;
    return quarterTurn ? size.transposed() : size;
}

namespace ffmpeg {

InputFormats inputFormats(MediaFileKind kind) {
    return kind == MediaFileKind::sound ? InputFormats::Sounds : InputFormats::Movies;
}

VideoTrackInfo describeVideoStream(const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    VideoTrackInfo track;
    track.streamIndex = stream->index;
    track.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
    track.codedWidth = par->width;
    track.codedHeight = par->height;
    // An unset or invalid pixel aspect ratio counts as square. 720x480 with ratio 32/27 gives a
    // natural size of about 853x480; with 0/1 it stays 720x480.
    const double aspect = par->sample_aspect_ratio.num > 0 && par->sample_aspect_ratio.den > 0
                              ? av_q2d(par->sample_aspect_ratio)
                              : 1.0;
    track.naturalSize = QSizeF(par->width * aspect, par->height);
    if (const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        track.transform = VideoTransform::fromDisplayMatrix(reinterpret_cast<const int32_t*>(matrix));
    }
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
        track.frameRate = av_q2d(stream->avg_frame_rate);
    }
    track.frameCount = stream->nb_frames;
    track.duration = streamDuration(stream);
    return track;
}

AudioTrackInfo describeAudioStream(const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    AudioTrackInfo track;
    track.streamIndex = stream->index;
    track.codec = QString::fromUtf8(avcodec_get_name(par->codec_id));
    track.sampleRate = par->sample_rate;
    track.channels = par->ch_layout.nb_channels;
    track.duration = streamDuration(stream);
    return track;
}

MovieInfo describeMovie(const AVFormatContext* input) {
    MovieInfo info;
    // The container duration is in AV_TIME_BASE units, that is microseconds.
    if (input->duration != AV_NOPTS_VALUE) info.duration = double(input->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // Cover art stored as an attached picture is not listed as a video track.
        if (type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            info.videoTracks.push_back(describeVideoStream(stream));
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            info.audioTracks.push_back(describeAudioStream(stream));
        }
    }
    return info;
}

}  // namespace ffmpeg

MovieInfo readMovieInfo(const ReadableFile& file, MediaFileKind kind) {
    return ffmpeg::describeMovie(ffmpeg::openLocalInput(file, ffmpeg::inputFormats(kind)).get());
}

}  // namespace kestrova::platform
