#pragma once

/** VURO_ALSO_AVX before a function of the voices' inner loops compiles it twice: once for
    every x86-64 processor (SSE2) and once for those with AVX; the loader picks one when the
    program starts. The arithmetic is the same operation for operation (the three-operand AVX
    forms only spare SSE2's register copies), and AVX has no fused multiply-add, so both give
    the same samples bit for bit. Functions inlined into a marked one are compiled both ways
    with it; a marked function itself is never inlined.

    Where the AVX form should do more than re-encode the same code (work eight lanes in one
    register, `Float8`), a function is written in two forms instead, each with its own body:
    VURO_DEFAULT_FORM marks the one for every processor, VURO_AVX_FORM the one for AVX, and the
    loader again picks one. The AVX form is flattened: everything it calls is inlined into it,
    the `Float8` operations (which are built for AVX only) included. VURO_AVX_FORMS tells
    whether there are two forms at all.

    Only where GCC builds for x86-64 Linux (the loader's indirect functions); elsewhere the
    marks are empty, there is only the form for every processor, and a function is compiled
    once. VURO_NO_AVX_FORMS builds that way on x86-64 Linux too, to check the forms for every
    processor on a machine that has AVX. */
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && defined(__linux__) && ! defined(VURO_FLOAT4_SCALAR) \
    && ! defined(VURO_NO_AVX_FORMS)
    #define VURO_ALSO_AVX __attribute__ ((target_clones ("avx", "default")))
    #define VURO_AVX_FORMS 1
    #define VURO_DEFAULT_FORM __attribute__ ((target ("default")))
    #define VURO_AVX_FORM __attribute__ ((target ("avx"), flatten))
#else
    #define VURO_ALSO_AVX
    #define VURO_AVX_FORMS 0
    #define VURO_DEFAULT_FORM
#endif
