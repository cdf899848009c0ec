#include "platform/media/mixed_audio_movie.h"

#include "platform/media/audio_mixer.h"
#include "platform/media/audio_stream_decoder.h"
#include "platform/media/audio_track_encoder.h"
#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_input.h"
#include "platform/media/media_error.h"

#include <cstring>
#include <system_error>
#include <vector>

namespace kestrova::platform {

namespace {

void writeMixedMovie(const std::filesystem::path& source, const std::filesystem::path& destination,
                     const MixedAudioSettings& settings) {
    ffmpeg::Input input = ffmpeg::openLocalInput(source);

    int videoIndex = -1;
    std::vector<int> mixTrack(input->nb_streams, -1);
    std::vector<std::unique_ptr<ffmpeg::AudioStreamDecoder>> decoders;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            videoIndex = int(i);
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            mixTrack[i] = int(decoders.size());
            decoders.push_back(std::make_unique<ffmpeg::AudioStreamDecoder>(*stream, settings.sampleRate, settings.channels));
        }
    }
    if (videoIndex < 0) throw MediaError("No video track in " + source.string());

    AVFormatContext* rawOutput = nullptr;
    checkFfmpeg(avformat_alloc_output_context2(&rawOutput, nullptr, "mp4", destination.c_str()),
                "Cannot create " + destination.string());
    ffmpeg::Output output(rawOutput);

    const AVStream* videoIn = input->streams[videoIndex];
    AVStream* videoOut = avformat_new_stream(output.get(), nullptr);
    if (!videoOut) throw MediaError("Out of memory for a stream");
    checkFfmpeg(avcodec_parameters_copy(videoOut->codecpar, videoIn->codecpar), "Cannot copy stream parameters");
    videoOut->codecpar->codec_tag = 0;
    videoOut->time_base = videoIn->time_base;
    videoOut->disposition = videoIn->disposition;
    for (int s = 0; s < videoIn->nb_side_data; ++s) {
        const AVPacketSideData& side = videoIn->side_data[s];
        uint8_t* copy = av_stream_new_side_data(videoOut, side.type, side.size);
        if (!copy) throw MediaError("Out of memory for stream side data");
        std::memcpy(copy, side.data, side.size);
    }

    const bool globalHeader = output->oformat->flags & AVFMT_GLOBALHEADER;
    AudioTrackEncoder encoder(settings.sampleRate, settings.channels, settings.bitrate, globalHeader);
    AVStream* audioOut = avformat_new_stream(output.get(), nullptr);
    if (!audioOut) throw MediaError("Out of memory for a stream");
    checkFfmpeg(avcodec_parameters_from_context(audioOut->codecpar, encoder.codecContext()),
                "Cannot describe the audio track");
    audioOut->time_base = encoder.codecContext()->time_base;

    checkFfmpeg(avio_open(&output->pb, destination.c_str(), AVIO_FLAG_WRITE), "Cannot create " + destination.string());
    checkFfmpeg(avformat_write_header(output.get(), nullptr), "Cannot write " + destination.string());

    const AVRational encoderTimeBase = encoder.codecContext()->time_base;
    auto writeAudio = [&](AVPacket* packet) {
        av_packet_rescale_ts(packet, encoderTimeBase, audioOut->time_base);
        packet->stream_index = audioOut->index;
        checkFfmpeg(av_interleaved_write_frame(output.get(), packet), "Cannot write " + destination.string());
    };
    AudioMixer mixer(settings.sampleRate, settings.channels, int(decoders.size()));
    auto encodeReady = [&] {
        while (auto mixed = mixer.takeMixed()) encoder.encode(*mixed, 0, writeAudio);
    };

    ffmpeg::Packet packet(av_packet_alloc());
    if (!packet) throw MediaError("Out of memory for a packet");
    while (true) {
        const int read = av_read_frame(input.get(), packet.get());
        if (read == AVERROR_EOF) break;
        checkFfmpeg(read, "Cannot read " + source.string());
        const int index = packet->stream_index;
        if (index == videoIndex) {
            av_packet_rescale_ts(packet.get(), videoIn->time_base, videoOut->time_base);
            packet->stream_index = videoOut->index;
            packet->pos = -1;
            checkFfmpeg(av_interleaved_write_frame(output.get(), packet.get()), "Cannot write " + destination.string());
        } else if (mixTrack[size_t(index)] >= 0) {
            const int track = mixTrack[size_t(index)];
            decoders[size_t(track)]->decode(packet.get(), [&](AudioBuffer buffer) { mixer.append(track, buffer); });
            av_packet_unref(packet.get());
            encodeReady();
        } else {
            av_packet_unref(packet.get());
        }
    }
    for (size_t track = 0; track < decoders.size(); ++track) {
        decoders[track]->decode(nullptr, [&](AudioBuffer buffer) { mixer.append(int(track), buffer); });
        mixer.endTrack(int(track));
    }
    encodeReady();
    encoder.finish(writeAudio);
    checkFfmpeg(av_write_trailer(output.get()), "Cannot complete " + destination.string());
}

}  // namespace

void writeMovieWithMixedAudio(const std::filesystem::path& source, const std::filesystem::path& destination,
                              const MixedAudioSettings& settings) {
    quietFfmpegLogging();
    try {
        writeMixedMovie(source, destination, settings);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

}  // namespace kestrova::platform
