/*
 * Builds a libavfilter graph that runs from a "buffer" source labelled "in", through a parsed
 * filter chain, to a "buffersink" labelled "out". After construction, push feeds frames into the
 * source and pull drains filtered frames from the sink. The graph owns both endpoint filters, so
 * freeing the graph frees source_ and sink_ with it.
 */
#include "platform/media/filter_graph.h"

#include "platform/media/media_error.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <memory>

namespace kestrova::platform::ffmpeg {

namespace {
// Frees the list of open ends that the parser hands back.
struct InOutFree {
    void operator()(AVFilterInOut* io) const { avfilter_inout_free(&io); }
};
using InOut = std::unique_ptr<AVFilterInOut, InOutFree>;
}  // namespace

FilterGraph::FilterGraph(const std::string& sourceArguments, const std::string& filters)
    : graph_(avfilter_graph_alloc()) {
    // A constructor that throws never runs the destructor, so any failure frees the graph here
    // before rethrowing.
    try {
        if (!graph_) throw MediaError("Out of memory for a filter graph");
        // One thread: exports already keep every core busy.
        graph_->nb_threads = 1;
        checkFfmpeg(avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                                 sourceArguments.c_str(), nullptr, graph_),
                    "Cannot create the filter graph's input");
        checkFfmpeg(
            avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_),
            "Cannot create the filter graph's output");
        // The graph's open ends: "in" feeds the chain, the chain feeds "out".
        InOut outputs(avfilter_inout_alloc());
        InOut inputs(avfilter_inout_alloc());
        if (!outputs || !inputs) throw MediaError("Out of memory for a filter graph");
        // These labels are the names the parsed chain's open ends are joined to: the source's
        // output is "in" and the sink's input is "out".
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        // The parser takes both lists by pointer and may consume or replace them, so ownership is
        // passed over. Whatever it leaves is taken back before the result is checked, so the lists
        // are freed on success and on failure alike.
        AVFilterInOut* rawInputs = inputs.release();
        AVFilterInOut* rawOutputs = outputs.release();
        const int parsed = avfilter_graph_parse_ptr(graph_, filters.c_str(), &rawInputs, &rawOutputs, nullptr);
        inputs.reset(rawInputs);
        outputs.reset(rawOutputs);
        checkFfmpeg(parsed, "Cannot build the filters \"" + filters + "\"");
        // Configuring links the filters and settles their formats; frames can only be pushed after
        // this succeeds.
        checkFfmpeg(avfilter_graph_config(graph_, nullptr), "Cannot configure the filters \"" + filters + "\"");
    } catch (...) {
        avfilter_graph_free(&graph_);
        throw;
    }
}

// Frees every filter in the graph, source_ and sink_ included.
FilterGraph::~FilterGraph() { avfilter_graph_free(&graph_); }

void FilterGraph::push(AVFrame* frame) {
    // AV_BUFFERSRC_FLAG_KEEP_REF makes the source take its own reference, so the caller still owns
    // `frame` and may reuse it.
    checkFfmpeg(av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF), "Cannot filter a frame");
}

bool FilterGraph::pull(AVFrame* frame) {
    const int got = av_buffersink_get_frame(sink_, frame);
    // EAGAIN means the graph needs more input, and EOF comes once a null push has been flushed
    // through; both return false. Any other error throws.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return false;
    checkFfmpeg(got, "Cannot filter a frame");
    return true;
}

}  // namespace kestrova::platform::ffmpeg
