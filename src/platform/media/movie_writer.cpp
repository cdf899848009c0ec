/*
 * Implements MovieWriter. The constructor opens the output file and sets up the video encoder and
 * stream, addAudioTrack adds AAC streams, and start writes the header and launches a worker
 * thread. Producers on any thread call appendVideo or appendAudio, which push items into one
 * mutex-guarded deque with a separate bound for video and for audio. The worker pops each item,
 * converts and encodes it, and writes the packets straight to the muxer. finish queues a
 * FinishItem; the worker then flushes the encoders, writes the trailer and, for crash-safe MP4,
 * rewrites the file as a plain MP4 before settling the promise. All of this lives in a shared
 * State that the worker thread co-owns.
 */
#include "platform/media/movie_writer.h"

#include "platform/core/log.h"
#include "platform/core/stage_times.h"
#include "platform/media/audio_track_encoder.h"
#include "platform/media/ffmpeg_handles.h"
#include "platform/media/ffmpeg_log.h"
#include "platform/media/media_error.h"
#include "platform/media/movie_remuxer.h"
#include "platform/media/video_converter.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QPromise>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <variant>

namespace kestrova::platform {

namespace {

// Video times are counted in 90 kHz ticks: a frame 1/30 s after the session origin gets pts 3000.
constexpr AVRational kVideoTimeBase{1, 90000};

// A queued audio buffer and the index addAudioTrack returned for its track; appendAudio
// bounds-checks the index before queuing.
struct AudioItem {
    AudioBuffer buffer;
    int track;
};
// Marker queued by finish() or the destructor; the worker completes the file when it reaches it
// and then exits.
struct FinishItem {};
using Item = std::variant<VideoFrame, AudioItem, FinishItem>;

// Builds and opens a libx264 or libx265 context for 4:2:0 frames at the settings' size, tagged
// BT.709 with limited range; globalHeader asks for parameter sets in extradata, which muxers with
// AVFMT_GLOBALHEADER need. Throws MediaError.
ffmpeg::CodecContext openVideoEncoder(const MovieWriterSettings& s, bool globalHeader) {
    const char* name = s.codec == VideoCodec::h264 ? "libx264" : "libx265";
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) throw MediaError(std::string("No ") + name + " encoder available");
    ffmpeg::CodecContext c(avcodec_alloc_context3(codec));
    if (!c) throw MediaError("Out of memory for the video encoder");
    // With no interval set, key frames come every two seconds of frames: 30 fps gives 60, and a
    // frame rate of 0 or less counts as 1, giving 2.
    const int keyInterval = s.keyFrameInterval > 0 ? s.keyFrameInterval : 2 * std::max(s.frameRate, 1);
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = kVideoTimeBase;
    c->framerate = AVRational{std::max(s.frameRate, 1), 1};
    c->bit_rate = s.bitrate;
    c->gop_size = keyInterval;
    c->max_b_frames = s.frameReordering ? 3 : 0;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    // A negative thread count becomes 0, which leaves the count to the encoder.
    c->thread_count = std::max(s.encoderThreads, 0);
    c->thread_type = s.slicedEncoderThreads ? FF_THREAD_SLICE : FF_THREAD_FRAME;
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", s.preset.toUtf8().constData(), 0);
    if (!s.profile.isEmpty()) av_dict_set(&options, "profile", s.profile.toUtf8().constData(), 0);
    if (s.codec == VideoCodec::h264) {
        // open-gop=0 closes each group of pictures, so no frame after a key frame refers to one
        // before it.
        std::string params = "open-gop=0";
        if (s.encoderLookaheadThreads > 0) params += ":lookahead-threads=" + std::to_string(s.encoderLookaheadThreads);
        av_dict_set(&options, "x264-params", params.c_str(), 0);
    } else {
        // libx265 gets its key interval and B-frame switch through x265-params as well as the
        // generic fields.
        const std::string params = "open-gop=0:log-level=error:keyint=" + std::to_string(keyInterval) +
                                   (s.frameReordering ? "" : ":bframes=0");
        av_dict_set(&options, "x265-params", params.c_str(), 0);
    }
    // The dictionary is freed before the result is checked, so a throw does not leak it.
    const int opened = avcodec_open2(c.get(), codec, &options);
    av_dict_free(&options);
    checkFfmpeg(opened, std::string("Cannot open the ") + name + " encoder");
    return c;
}

}  // namespace

// The encoder and muxer fields are filled before start and afterwards used only by the worker; the
// fields below the mutex are shared with producer threads.
struct MovieWriter::State {
    MovieWriterSettings settings;
    ffmpeg::Output output;
    std::vector<std::unique_ptr<AudioTrackEncoder>> audioTracks;
    ffmpeg::CodecContext video;
    std::unique_ptr<VideoConverter> converter;
    AVStream* videoStream = nullptr;
    std::vector<AVStream*> audioStreams;
    ffmpeg::Packet packet{av_packet_alloc()};
    // Last pts given to the encoder, kept so that each pts is greater than the one before it.
    int64_t lastVideoPts = AV_NOPTS_VALUE;
    // The trailer is written only when this is set, because av_write_trailer needs a written
    // header.
    bool headerWritten = false;
    bool trailerWritten = false;

    // Shared between the producers and the worker.
    mutable std::mutex mutex;
    std::condition_variable wake;       // the worker waits for items
    std::condition_variable room;       // waiting producers wait for room
    std::deque<Item> queue;
    // Items of each kind now in the queue, compared with the capacities; a FinishItem counts in
    // neither.
    int queuedVideo = 0;
    int queuedAudio = 0;
    bool started = false;
    bool finishing = false;
    bool abandon = false;               // destructor without finish
    // Message of the last failure; once set, the worker skips queued items and every append is
    // refused.
    std::optional<std::string> failure;
    // Atomic so appends and the worker can read the session without taking the mutex.
    std::atomic<bool> hasSession{false};
    std::atomic<double> origin{0};
    MovieWriterStats stats;
    std::thread worker;
    // The future handed out by finish(), kept so that every later call returns the same one.
    std::optional<QFuture<void>> finished;
    // Started in start() and settled by complete() on the worker.
    QPromise<void> promise;

    void run();
    void process(const Item& item);
    void encodeVideo(const VideoFrame* frame);
    void writePacket(AVPacket* packet, AVStream* stream, AVRational from);
    void complete();
    bool enqueue(Item item, bool isVideo);
};

// Dimensions must be even and positive, because 4:2:0 chroma halves both sides.
MovieWriter::MovieWriter(MovieWriterSettings settings) : state_(std::make_shared<State>()) {
    State& s = *state_;
    s.settings = std::move(settings);
    quietFfmpegLogging();
    if (s.settings.width <= 0 || s.settings.height <= 0 || s.settings.width % 2 || s.settings.height % 2) {
        throw MediaError("Invalid video size " + std::to_string(s.settings.width) + "x" +
                         std::to_string(s.settings.height) + " (width and height must be even and positive)");
    }
    const std::string path = s.settings.path.string();
    std::error_code ignored;
    // Any old file is removed first; a missing file is not an error here.
    std::filesystem::remove(s.settings.path, ignored);
    // Crash-safe fragmenting is used only for MP4; any other container is written plain.
    if (s.settings.container != MovieContainer::mp4) s.settings.crashSafe = false;

    AVFormatContext* raw = nullptr;
    checkFfmpeg(avformat_alloc_output_context2(&raw, nullptr, muxerName(s.settings.container), path.c_str()),
                "Cannot create " + path);
    s.output.reset(raw);
    checkFfmpeg(avio_open(&s.output->pb, path.c_str(), AVIO_FLAG_WRITE), "Cannot create " + path);
    // Each completed fragment goes to the file at once instead of waiting in
    // the I/O buffer, so a crash loses only the fragment being built.
    s.output->flush_packets = 1;

    try {
        // The muxer's format flags decide whether encoders put their parameter sets in extradata.
        const bool globalHeader = s.output->oformat->flags & AVFMT_GLOBALHEADER;
        s.video = openVideoEncoder(s.settings, globalHeader);
        s.videoStream = avformat_new_stream(s.output.get(), nullptr);
        if (!s.videoStream) throw MediaError("Out of memory for the video track");
        checkFfmpeg(avcodec_parameters_from_context(s.videoStream->codecpar, s.video.get()), "Cannot describe the video track");
        // "hvc1" (parameter sets in the sample description) is the tag QuickTime players accept.
        if (s.settings.codec == VideoCodec::hevc) s.videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
        s.videoStream->time_base = kVideoTimeBase;
        s.videoStream->avg_frame_rate = s.video->framerate;
        if (!s.settings.transform.isIdentity()) {
            // The display matrix is nine 32-bit values, stored as side data on the video stream.
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(s.videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            if (!matrix) throw MediaError("Out of memory for the display matrix");
            s.settings.transform.toDisplayMatrix(matrix);
        }
    } catch (...) {
        // No half-made file stays behind when the encoder cannot be set up.
        s.output.reset();
        std::filesystem::remove(s.settings.path, ignored);
        throw;
    }
    s.converter = std::make_unique<VideoConverter>(s.settings.width, s.settings.height, AV_PIX_FMT_YUV420P);
}

// If the writer was started but finish was never called, the writer is abandoned: queued items are
// discarded and a FinishItem is queued, so the worker only closes the file. It does not flush the
// encoders, rewrite the file or settle the promise. Both condition variables are notified so that
// any blocked producer returns false. If finish was already called, the worker drains the queue as
// usual and join waits for it, including the rewrite.
MovieWriter::~MovieWriter() {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        if (s.started && !s.finishing) {
            s.abandon = true;
            s.finishing = true;
            s.queue.clear();
            s.queue.emplace_back(FinishItem{});
        }
    }
    s.wake.notify_all();
    s.room.notify_all();
    // A writer that never started has no thread to stop.
    if (!s.worker.joinable()) return;
    // The continuations of finish() run on the worker, so the last owner can
    // let go of the writer there. A thread cannot join itself; the worker holds
    // the state until it returns, which it does right after finishing.
    if (s.worker.get_id() == std::this_thread::get_id()) {
        s.worker.detach();
    } else {
        s.worker.join();
    }
}

const MovieWriterSettings& MovieWriter::settings() const { return state_->settings; }

// Tracks must be added before start, because start writes the header that lists every stream. The
// returned index is the track's position: 0 for the first.
int MovieWriter::addAudioTrack() {
    State& s = *state_;
    if (s.started) throw MediaError("Audio tracks must be added before the writer starts");
    const bool globalHeader = s.output->oformat->flags & AVFMT_GLOBALHEADER;
    auto track = std::make_unique<AudioTrackEncoder>(s.settings.audioSampleRate, s.settings.audioChannels,
                                                     s.settings.audioBitrate, globalHeader);
    AVStream* stream = avformat_new_stream(s.output.get(), nullptr);
    if (!stream) throw MediaError("Out of memory for an audio track");
    checkFfmpeg(avcodec_parameters_from_context(stream->codecpar, track->codecContext()),
                "Cannot describe the audio track");
    // Audio packets are rescaled from this encoder time base in writePacket.
    stream->time_base = track->codecContext()->time_base;
    s.audioTracks.push_back(std::move(track));
    s.audioStreams.push_back(stream);
    return int(s.audioTracks.size()) - 1;
}

int MovieWriter::audioTrackCount() const { return int(state_->audioTracks.size()); }

void MovieWriter::start() {
    State& s = *state_;
    if (s.started) throw MediaError("The writer has already started");
    AVDictionary* options = nullptr;
    // frag_keyframe starts a fragment at each key frame, and empty_moov writes an index with no
    // samples up front, so the file plays as far as its last complete fragment.
    if (s.settings.crashSafe) av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
    const int header = avformat_write_header(s.output.get(), &options);
    av_dict_free(&options);
    checkFfmpeg(header, "Cannot write the header of " + s.settings.path.string());
    s.headerWritten = true;
    // The header is flushed now so that the file on disk is valid before any frame is written.
    avio_flush(s.output->pb);
    {
        std::lock_guard lock(s.mutex);
        // started is set under the lock before the worker exists, so enqueue and finish see it.
        s.started = true;
    }
    s.promise.start();
    // The lambda holds its own shared_ptr to the state, so the worker keeps the state alive after
    // the MovieWriter is gone.
    s.worker = std::thread([state = state_] { state->run(); });
    // Linux thread names are limited to 15 characters; "kestrova-writer" fits exactly.
    pthread_setname_np(s.worker.native_handle(), "kestrova-writer");
}

void MovieWriter::startSession(double time) {
    State& s = *state_;
    // origin is stored before hasSession, so a thread that sees the session sees its origin.
    s.origin.store(time);
    s.hasSession.store(true);
}

bool MovieWriter::sessionStarted() const { return state_->hasSession.load(); }

bool MovieWriter::isReadyForVideo() const {
    const State& s = *state_;
    std::lock_guard lock(s.mutex);
    return s.started && !s.finishing && !s.failure && s.queuedVideo < s.settings.videoQueueCapacity;
}

bool MovieWriter::isReadyForAudio() const {
    const State& s = *state_;
    std::lock_guard lock(s.mutex);
    return s.started && !s.finishing && !s.failure && s.queuedAudio < s.settings.audioQueueCapacity;
}

// In blocking mode this waits until there is room, the writer is finishing or it has failed. A
// refused video frame counts as dropped only while the writer is running normally, that is, when
// the queue was full. A refused audio buffer counts as dropped in every case.
bool MovieWriter::State::enqueue(Item item, bool isVideo) {
    std::unique_lock lock(mutex);
    const int capacity = isVideo ? settings.videoQueueCapacity : settings.audioQueueCapacity;
    int& count = isVideo ? queuedVideo : queuedAudio;
    if (!settings.dropWhenBusy) {
        room.wait(lock, [&] { return finishing || failure || count < capacity; });
    }
    if (!started || finishing || failure || count >= capacity) {
        if (isVideo) {
            if (started && !finishing && !failure) ++stats.videoFramesDropped;
        } else {
            ++stats.audioBuffersDropped;
        }
        return false;
    }
    // The count rises before the push, and the worker lowers it when it pops the item.
    ++count;
    if (isVideo) ++stats.videoFramesAccepted;
    queue.push_back(std::move(item));
    // The lock is released before the notify, so the woken worker does not stall on a held mutex.
    lock.unlock();
    wake.notify_one();
    return true;
}

bool MovieWriter::appendVideo(const VideoFrame& frame) {
    // Frames before the session starts and invalid frames are refused here and are not counted as
    // dropped.
    if (!state_->hasSession.load() || !frame.isValid()) return false;
    return state_->enqueue(frame, true);
}

bool MovieWriter::appendAudio(const AudioBuffer& buffer, int track) {
    // An out-of-range track index is refused without counting a drop.
    if (!state_->hasSession.load() || track < 0 || track >= int(state_->audioTracks.size())) return false;
    return state_->enqueue(AudioItem{buffer, track}, false);
}

// Without a started writer, this returns a future that has already failed. Otherwise it sets
// finishing, which refuses later appends, and queues the FinishItem behind the pending items so
// that they are still encoded. It wakes blocked producers, which then return false.
QFuture<void> MovieWriter::finish() {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    if (s.finished) return *s.finished;
    if (!s.started) {
        QPromise<void> failed;
        failed.start();
        failed.setException(std::make_exception_ptr(MediaError("The writer was never started")));
        failed.finish();
        s.finished = failed.future();
        return *s.finished;
    }
    s.finishing = true;
    s.queue.emplace_back(FinishItem{});
    s.finished = s.promise.future();
    s.wake.notify_one();
    s.room.notify_all();
    return *s.finished;
}

MovieWriterStats MovieWriter::stats() const {
    std::lock_guard lock(state_->mutex);
    return state_->stats;
}

// Items are popped and counted off under the lock. After a failure, items are discarded without
// processing, but the loop continues so that it still reaches the FinishItem. An exception from
// process is logged and recorded as the failure.
void MovieWriter::State::run() {
    while (true) {
        Item item;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return !queue.empty(); });
            item = std::move(queue.front());
            queue.pop_front();
            if (std::holds_alternative<VideoFrame>(item)) --queuedVideo;
            if (std::holds_alternative<AudioItem>(item)) --queuedAudio;
        }
        // Popping made room, so producers blocked in enqueue recheck their condition.
        room.notify_all();
        if (std::holds_alternative<FinishItem>(item)) {
            complete();
            // The thread ends here; the destructor joins it or, if it runs on this thread,
            // detaches it.
            return;
        }
        bool failed;
        {
            std::lock_guard lock(mutex);
            failed = failure.has_value();
        }
        if (failed) continue;
        try {
            process(item);
        } catch (const std::exception& error) {
            logLine(QString("Error: Movie writer failed: ") + error.what());
            std::lock_guard lock(mutex);
            failure = error.what();
        }
    }
}

void MovieWriter::State::process(const Item& item) {
    if (const auto* frame = std::get_if<VideoFrame>(&item)) {
        encodeVideo(frame);
        return;
    }
    const auto& audio = std::get<AudioItem>(item);
    AudioTrackEncoder& track = *audioTracks[size_t(audio.track)];
    AVStream* stream = audioStreams[size_t(audio.track)];
    // Audio is timed against the session origin; every packet the encoder produces is written from
    // the codec's time base.
    track.encode(audio.buffer, origin.load(),
                 [&](AVPacket* p) { writePacket(p, stream, track.codecContext()->time_base); });
}

// A null frame sends a null picture, which tells the encoder to drain its delayed packets. Pts
// values come from (time - origin) × 90000, rounded. Negative values become 0, and a value not
// above the last one is bumped by one tick: two frames at origin + 0.5 s get 45000 and 45001.
void MovieWriter::State::encodeVideo(const VideoFrame* frame) {
    StageTimer timer(WorkStage::encode);
    ffmpeg::Frame picture;
    if (frame) {
        picture.reset(converter->convertForEncoder(*frame));
        int64_t pts = std::llround((frame->time() - origin.load()) * kVideoTimeBase.den);
        if (pts < 0) pts = 0;
        if (lastVideoPts != AV_NOPTS_VALUE && pts <= lastVideoPts) pts = lastVideoPts + 1;
        lastVideoPts = pts;
        picture->pts = pts;
    }
    checkFfmpeg(avcodec_send_frame(video.get(), picture.get()), "Cannot encode video");
    // Integer ticks per frame: 3000 at 30 fps, 1500 at 60, 3750 at 24.
    const int64_t frameDuration = kVideoTimeBase.den / std::max(settings.frameRate, 1);
    while (true) {
        const int received = avcodec_receive_packet(video.get(), packet.get());
        // EAGAIN means the encoder needs more input; EOF comes after a flush has drained
        // everything.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
        checkFfmpeg(received, "Cannot encode video");
        packet->duration = frameDuration;
        writePacket(packet.get(), videoStream, kVideoTimeBase);
        // The packet is unreferenced so the same AVPacket can be reused for the next receive.
        av_packet_unref(packet.get());
        std::lock_guard lock(mutex);
        ++stats.videoFramesEncoded;
    }
}

void MovieWriter::State::writePacket(AVPacket* p, AVStream* stream, AVRational from) {
    // Timestamps are converted from the encoder's time base to the stream's, which the muxer may
    // change when the header is written.
    av_packet_rescale_ts(p, from, stream->time_base);
    p->stream_index = stream->index;
    // The writer's one thread produces packets in time order per track, which
    // is all a fragmented MP4 needs, so no interleaving buffer holds them back.
    checkFfmpeg(av_write_frame(output.get(), p), "Cannot write to " + settings.path.string());
}

// Runs on the worker once the FinishItem is reached. The encoders are flushed only when the writer
// has neither failed nor been abandoned. The trailer is written whenever the header was, so even a
// failed or abandoned file is closed with what it holds.
void MovieWriter::State::complete() {
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex);
        error = failure;
    }
    try {
        if (!error && !abandon) {
            encodeVideo(nullptr);
            for (size_t i = 0; i < audioTracks.size(); ++i) {
                AudioTrackEncoder& track = *audioTracks[i];
                track.finish([&](AVPacket* p) { writePacket(p, audioStreams[i], track.codecContext()->time_base); });
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (headerWritten) {
        const int trailer = av_write_trailer(output.get());
        if (trailer < 0 && !error) error = "Cannot complete " + settings.path.string() + ": " + ffmpegErrorText(trailer);
    }
    // The output is closed before the rewrite, which reads the finished file.
    output.reset();

    if (!error && !abandon && settings.crashSafe) {
        // The rewrite goes beside the file, e.g. movie.mp4.finishing-1234.mp4, and then replaces
        // it by rename.
        const std::filesystem::path temporary =
            settings.path.string() + ".finishing-" + std::to_string(getpid()) + ".mp4";
        try {
            remuxToMp4(settings.path, temporary, settings.frameRate);
            std::filesystem::rename(temporary, settings.path);
        } catch (const std::exception& e) {
            // The fragmented movie is complete and plays; keep it rather than lose the recording.
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            logLine(QString("Warning: Movie kept as fragmented MP4, rewrite failed: ") + e.what());
        }
    }

    // An abandoned writer never had finish() called, so no future was handed out from the promise
    // and there is nothing to settle.
    if (abandon) return;
    // A failure anywhere (encoding, flushing or the trailer) is reported through the future. A
    // failed rewrite is not a failure: it is only logged.
    if (error) promise.setException(std::make_exception_ptr(MediaError(*error)));
    promise.finish();
}

}  // namespace kestrova::platform
