#pragma once

/** VURO_ALSO_AVX before a function of the voices' inner loops compiles it twice: once for
    every x86-64 processor (SSE2) and once for those with AVX; the loader picks one when the
    program starts. The arithmetic is the same operation for operation (the three-operand AVX
    forms only spare SSE2's register copies), and AVX has no fused multiply-add, so both give
    the same samples bit for bit. Functions inlined into a marked one are compiled both ways
    with it; a marked function itself is never inlined.

    Only where GCC builds for x86-64 Linux (the loader's indirect functions); elsewhere the
    mark is empty and the function is compiled once. */
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) && ! defined(VURO_FLOAT4_SCALAR)
    #define VURO_ALSO_AVX __attribute__ ((target_clones ("avx", "default")))
#else
    #define VURO_ALSO_AVX
#endif
