// The width dispatch of the fast kernels.
//
// Kernels that gain from wider vectors are compiled twice on x86-64, for
// AVX2 and for the baseline, and the loader picks the one the processor
// runs.  AVX2 alone brings no fused multiply-add, so both give the same
// bits.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define ZOV_WIDE_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define ZOV_WIDE_KERNEL
#endif
