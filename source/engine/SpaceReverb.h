#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vuro
{
/** The suite's stereo reverb: a mono input passes an optional input stage (SPRING's
    dispersion chain or SHIMMER's octave feedback), a pre-delay and four series allpass
    diffusers, then feeds eight modulated delay lines that are damped, given a decay gain and
    mixed back through an 8 × 8 Hadamard matrix. The even lines make the left output, the odd
    lines the right. The six types (HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD) differ by a row
    of `shapes` and by their input and output stages.

    `process` adds the wet signal to the caller's buffers. It runs on the audio thread and
    allocates nothing; `prepare` and `reset` never run while it does.

    Once every line holds nothing but zeros and the filters are empty, a call whose input is
    all +0 would add only zeros and write zeros over zeros: the reverb is at rest, and such a
    call only moves its clocks (the size's glide, the modulation and shimmer phases, the
    write positions) exactly as the work would have moved them. What follows is bit for bit
    what working through the silence gives. */
struct SpaceReverb
{
    enum Type : std::int32_t
    {
        hall = 0,
        room = 1,
        plate = 2,
        spring = 3,
        shimmer = 4,
        cloud = 5
    };

    /** The settings of one call. */
    struct Params
    {
        float size = 0.5f;         // room size 0..1, smoothed
        float decay = 2.0f;        // seconds to fall by 60 dB, 0.2..the type's longest
        float damping = 0.45f;     // high-frequency damping 0..1
        float preDelay = 18.0f;    // ms, 0..250
        bool freeze = false;       // holds the tail: no input, no damping, no decay
        float level = 1.0f;        // gain of the wet signal added to the outputs
        std::int32_t type = hall;  // 0 HALL .. 5 CLOUD
    };

    /** One type's constants. The line lengths are scaled by min(size × sizeScale + sizeBase, 2.2). */
    struct Shape
    {
        double sizeBase;
        double sizeScale;
        float diffusion;   // gain of the four input allpasses
        float modDepth;    // depth of the line modulation in samples
        float dampScale;   // multiplies the damping
        float maxDecay;    // the longest decay in seconds
    };

    static constexpr int numLines = 8;
    static constexpr int numAllpasses = 4;
    static constexpr int numSpringStages = 12;

    /** Base lengths of the network's lines in ms; the lines hold 2.2 times these. */
    static constexpr std::array<double, numLines> lineMs { 29.7, 37.1, 41.1, 43.7, 53.3, 59.1, 67.9, 73.1 };
    static constexpr std::array<double, numAllpasses> allpassMs { 4.77, 3.59, 12.73, 9.31 };

    static constexpr std::array<Shape, 6> shapes { {
        { 0.4, 1.8, 0.65f, 6.0f, 1.0f, 30.0f },     // HALL
        { 0.22, 0.55, 0.6f, 2.0f, 1.15f, 2.5f },    // ROOM
        { 0.35, 0.75, 0.78f, 3.0f, 0.35f, 30.0f },  // PLATE
        { 0.18, 0.3, 0.55f, 1.0f, 0.6f, 6.0f },     // SPRING
        { 0.6, 1.55, 0.7f, 8.0f, 0.7f, 30.0f },     // SHIMMER
        { 0.8, 1.4, 0.8f, 28.0f, 0.9f, 30.0f },     // CLOUD
    } };

    double sampleRate = 44100.0;
    std::vector<float> preLine;
    std::int32_t preWrite = 0;
    std::array<std::vector<float>, numAllpasses> allpass;
    std::int32_t allpassWrite[numAllpasses] {};
    std::int32_t allpassLength[numAllpasses] {};
    std::array<std::vector<float>, numLines> lines;
    std::int32_t lineWrite[numLines] {};
    float damp[numLines] {};
    double modPhase = 0.0;
    float sizeNow = 0.5f;
    float springX[numSpringStages] {}, springY[numSpringStages] {};
    float springLow = 0.0f, springHigh = 0.0f;
    std::vector<float> shimmerLine;
    std::int32_t shimmerWrite = 0;
    double shimmerPhase = 0.0;
    float shimmerIn = 0.0f;    // the reverb's mono output of the previous sample
    float shimmerLow = 0.0f;
    float shimmerOut = 0.0f;   // the shifted, high-passed signal of the current sample
    std::int32_t lastType = 0;
    std::int32_t quietWrites = 0;  // the latest writes into every line were all zero, so many, up to the longest line
    float wetLevel = 0.0f;         // the level the wet signal is added at, gliding toward `Params::level`
    bool wetJumps = true;          // the next call takes its level at once
    bool mayRest = true;           // false: every call does the work (to compare with)

    /** Sizes every line for this rate (44100 when the rate is 0 or less), then `reset`. */
    void prepare (double newSampleRate, int maxBlock);

    /** Zeroes every line, position, phase and filter state; keeps the sizes, `sizeNow` and
        `lastType`. */
    void reset() noexcept;

    /** Adds level × the reverb of inL / inR to outL / outR. A null input counts as silence;
        does nothing before `prepare`. */
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params) noexcept;

    /** Whether every line and filter holds nothing: an input of +0 then gives no reverb. */
    bool atRest() const noexcept;

    /** The share of the way the size glides each sample at `sampleRate`, worked out again only
        when the rate changes (an exp a call cost more than the rest of a silent call). */
    float sizeGlideShare() const noexcept;

private:
    /** The length of the longest line (the pre-delay's, the diffusers', the network's and
        SHIMMER's). The lines are sized in `prepare` alone, which works it out once. */
    std::int32_t longestLine() const noexcept { return longestLength; }

    std::int32_t longestLength = 0;

    mutable double sizeShareRate = 0.0;
    mutable float sizeShare = 0.0f;

    /** The reverb of `numSamples` samples, sample by sample, of type `type`. */
    void work (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params, int type) noexcept;
};
} // namespace vuro
