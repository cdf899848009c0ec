#pragma once

namespace kestrova {

// One of the two trim handles: the head (start of the kept range) or the
// tail (its end).
enum class TrimHandleSelection { head, tail };

}  // namespace kestrova
