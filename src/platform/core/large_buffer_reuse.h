#pragma once

namespace kestrova::platform {

// Frame-sized buffers (megabytes each), allocated and freed many times a
// second on several threads, as a movie export does. By default the C library
// hands such a block back to the system on every free, and the next
// allocation faults it in again, zero-filled: under load that is a tenth of an
// export's processor time. While one of these objects lives, freed blocks up
// to 64 MB stay in the process to be reused; when the last one goes, the
// memory no longer in use is returned to the system. Any thread.
class LargeBufferReuse {
public:
    LargeBufferReuse();
    ~LargeBufferReuse();
    LargeBufferReuse(const LargeBufferReuse&) = delete;
    LargeBufferReuse& operator=(const LargeBufferReuse&) = delete;
};

}  // namespace kestrova::platform
