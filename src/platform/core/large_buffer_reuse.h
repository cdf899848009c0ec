#pragma once

namespace kestrova::platform {

// Frame-sized buffers (megabytes each), allocated and freed many times a
// second on several threads, as a movie export does. By default the C library
// hands such a block back to the system on every free, and the next
// allocation faults it in again, zero-filled: under load that is a tenth of an
// export's processor time. While one of these objects lives, freed blocks up
// to 64 MB stay in the process to be reused. Once the last one is gone, blocks
// freed from then on go back to the system as they are freed, so the owners
// of the export's buffers (workers, decoder, encoder) are best let go after it.
// Any thread.
class LargeBufferReuse {
public:
    LargeBufferReuse();
    ~LargeBufferReuse();
    LargeBufferReuse(const LargeBufferReuse&) = delete;
    LargeBufferReuse& operator=(const LargeBufferReuse&) = delete;
};

// On destruction, hands the memory the process freed but still holds back to
// the system: declared before the owners of a large piece of work, it returns
// what they held once they are gone, however the work ends.
class FreedMemoryReturn {
public:
    FreedMemoryReturn() = default;
    ~FreedMemoryReturn();
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;
};

}  // namespace kestrova::platform
