#pragma once

#include <cstdint>
#include <vector>

namespace vuro
{
/** The suite's stereo echo: two delay lines of about four seconds and four characters.
    TAPE is a wobbling tape delay whose repeats darken and saturate, DIGITAL a clean delay that
    changes time quickly, BUCKET a dark, band-limited delay with a harder saturation, REVERSE
    plays the delayed signal backwards in overlapping windows.

    `process` adds the wet echo to the caller's buffers; the caller keeps the dry signal. It
    runs on the audio thread and allocates nothing; `prepare` and `reset` never run while it
    does.

    Once both lines hold nothing but zeros and the repeats' filters are empty, a call whose
    input is all +0 would add only zeros and leave every sample of the lines as it is: the
    echo is at rest, and such a call only moves its clocks (the delay's glide, the wobbles,
    the write position, the reverse heads) exactly as the work would have moved them. What
    follows is bit for bit what working through the silence gives. */
struct TapeEcho
{
    enum Type : std::int32_t
    {
        tape = 0,
        digital = 1,
        bucket = 2,
        reverse = 3
    };

    /** The settings of one call. */
    struct Params
    {
        double time = 0.0;        // delay in samples (below 1 counts as 1)
        float feedback = 0.0f;    // share of each repeat fed back, used within 0..1.05
        float tone = 4500.0f;     // low-pass of the repeats in Hz, 200..16000 (BUCKET at most 3000)
        float wow = 0.25f;        // depth of the slow and fast pitch wobble, 0..1
        bool pingPong = false;    // repeats alternate between the channels
        float level = 1.0f;       // gain of the wet signal added to the outputs
        std::int32_t type = tape; // 0 TAPE, 1 DIGITAL, 2 BUCKET, 3 REVERSE
    };

    double sampleRate = 44100.0;
    std::vector<float> lineL, lineR;
    std::int32_t write = 0;        // next write position, shared by both lines
    double delay = 0.0;            // smoothed delay in samples; 0 until a time has been set
    double wowPhase = 0.0, flutterPhase = 0.0;
    float toneL = 0.0f, toneR = 0.0f;   // repeats' low-pass
    float lowL = 0.0f, lowR = 0.0f;     // low-pass part of the repeats' high-pass
    float tone2L = 0.0f, tone2R = 0.0f; // BUCKET's second low-pass pole
    double reversePhase = 0.0;
    std::int32_t lastType = 0;
    std::int32_t quietWrites = 0;  // the latest writes into both lines were all zero, so many, up to their length
    float wetLevel = 0.0f;         // the level the wet signal is added at, gliding toward `Params::level`
    bool wetJumps = true;          // the next call takes its level at once
    bool mayRest = true;           // false: every call does the work (to compare with)

    /** Sizes both lines for about four seconds at this rate (44100 when the rate is 0 or less)
        and clears everything. maxBlock is not needed: the work is per sample. */
    void prepare (double newSampleRate, int maxBlock);

    /** Empties the lines and clears the running state, keeping the sizes. */
    void reset() noexcept;

    /** Adds level × the echo of inL / inR to outL / outR. A null input counts as silence;
        does nothing before `prepare`. */
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params) noexcept;

    /** Whether the lines and the repeats' filters hold nothing: an input of +0 then gives no
        echo. */
    bool atRest() const noexcept;

private:
    /** The echo of `numSamples` samples, sample by sample, with the delay gliding to `target`
        by `glide` a sample. */
    void work (const float* inL, const float* inR, float* outL, float* outR, int numSamples, const Params& params, int type,
               double target, double glide) noexcept;

    /** The share of the way the delay glides each sample for character `type` at `sampleRate`,
        worked out again only when the rate changes (an exp a call cost more than the rest of
        a silent call). */
    double delayGlide (int type) const noexcept;

    mutable double glideRate = 0.0;
    mutable double glides[4] {};
};
} // namespace vuro
