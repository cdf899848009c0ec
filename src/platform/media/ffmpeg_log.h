#pragma once

namespace kestrova::platform {

// FFmpeg prints its encoder statistics and notices on standard error; the
// media layer keeps only its errors. Called by every entry point of the layer.
void quietFfmpegLogging();

}  // namespace kestrova::platform
