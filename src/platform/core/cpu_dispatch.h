#pragma once

// Builds a function twice, for processors with AVX2 and for any x86-64, and
// lets the program pick one for the processor it runs on as it loads.
// Thread-sanitized builds keep only the plain one: the pick runs while the
// program is being loaded, before the sanitizer's runtime is set up, and its
// instrumented code would crash there.
#if defined(__SANITIZE_THREAD__)
#define KESTROVA_AVX2_CLONES
#else
#define KESTROVA_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
