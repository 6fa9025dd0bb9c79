#pragma once

#include <cstddef>
#include <vector>

namespace vuro
{
/** The eight wave tables that THE TORVELLA's WAVES oscillators and the winds' OSC in TABLE
    mode read, one set for both: eight frames each, every frame stored at
    eleven band-limited levels as one 2048-sample cycle plus a guard sample equal to sample 0
    (so linear interpolation between samples i and i + 1 never wraps).

    Layout: table, then frame, then level, then sample; the cycle of table T, frame F, level L
    starts at ((T · 8 + F) · 11 + L) · 2049. Neighbouring frames of one level are `frameStride`
    floats apart. Level L keeps harmonics 1..min(1024 >> L, 1023): level 0 the full band,
    level 10 the fundamental alone. Every frame is scaled so that its level 0 peaks at 0.95;
    the other levels share that scale.

    Tables: 0 HARMONIC, 1 HOLLOW, 2 THROAT, 3 NARROW, 4 UNDERTONE, 5 ASH, 6 RESO, 7 STEPS.
    Nothing in them depends on the sample rate. */
struct Tables
{
    static constexpr int numTables = 8;
    static constexpr int numFrames = 8;
    static constexpr int numLevels = 11;
    static constexpr int cycleLength = 2048;
    static constexpr int cycleStride = cycleLength + 1;
    static constexpr int frameStride = numLevels * cycleStride;
    static constexpr size_t totalSize = (size_t) numTables * numFrames * numLevels * cycleStride;

    /** Where the cycle of a table, frame and level starts in `data` (arguments unchecked). */
    static constexpr size_t offset (int table, int frame, int level) noexcept
    {
        return ((size_t) (table * numFrames + frame) * numLevels + (size_t) level) * cycleStride;
    }

    /** The highest harmonic that level `level` keeps. */
    static constexpr int harmonicsAt (int level) noexcept
    {
        const int m = 1024 >> level;
        return m < 1023 ? m : 1023;
    }

    /** The 2049 samples of one cycle; table, frame and level are clamped to their ranges. */
    const float* cycle (int table, int frame, int level) const noexcept;

    std::vector<float> data;   // totalSize floats
};

/** Computes a complete set of tables (about 5.8 MB; 64 spectra and 704 inverse transforms of
    2048 points). Deterministic: two builds are bit-identical. Allocates; never call it on the
    audio thread. */
Tables makeTables();

/** The one shared set, built on the first call (thread-safe static initialisation) and
    read-only afterwards. The engine's prepare calls it so that the audio thread only reads. */
const Tables& tables();
} // namespace vuro
