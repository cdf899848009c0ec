#pragma once

// A libavfilter graph with one input and one output. Internal to the media
// layer: the palettes of GIF frames are made through it.

#include <string>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace kestrova::platform::ffmpeg {

class FilterGraph {
public:
    // `sourceArguments` describe the video frames pushed in (the "buffer"
    // source's options); `filters` is the chain from them to the output, in
    // FFmpeg's filter graph syntax. Throws MediaError when the graph cannot
    // be built.
    FilterGraph(const std::string& sourceArguments, const std::string& filters);
    ~FilterGraph();
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // Hands a frame to the graph (its data is referenced, not taken); null
    // ends the input. Throws MediaError.
    void push(AVFrame* frame);
    // The next filtered frame into `frame`; false when none is ready until
    // more input comes, or after the last. Throws MediaError.
    bool pull(AVFrame* frame);

private:
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};

}  // namespace kestrova::platform::ffmpeg
