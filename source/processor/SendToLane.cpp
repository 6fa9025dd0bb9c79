#include "processor/VuroTorvellaProcessor.h"

#include "params/Destinations.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"

#include <array>
#include <cmath>

// Handing a control to a lane of DID ADURO: the lane's DEST becomes what the control moves,
// its AMOUNT is made audible, an empty lane gets a figure to start from and the lanes run.
// One undo step; message thread.

namespace
{
namespace row = vuro::torvella::row;
namespace tv = vuro::torvella;

constexpr float kSmallAmount = 0.05f;   // an AMOUNT this small would move nothing audible
constexpr float kDrawnStep = 0.001f;    // a step value from here up counts as drawn

/** The figure a pitch lane starts with, in semitones: a root with octaves, fifths and thirds. */
constexpr std::array<int, 16> kNotes { 0, 0, 12, 0, 7, 0, 3, 0, 0, 12, 0, 10, 0, 7, 15, 3 };

/** The figure any other lane starts with (lane 1's own default). */
constexpr std::array<float, 16> kShape { 0.0f,  0.55f, 0.25f, 0.85f, 0.1f,  0.6f, 0.35f, 1.0f,
                                         0.15f, 0.5f,  0.3f,  0.75f, 0.05f, 0.65f, 0.4f, 0.9f };

/** Step `step` of the starting figure: for pitch, the note as a share of the lane's reach of
    24 semitones times |AMOUNT| (1.2 when AMOUNT is too small to divide by). */
float figureStep (bool pitch, float amount, int step)
{
    const auto i = (size_t) (step % 16);
    if (! pitch)
        return kShape[i];

    const float divisor = std::abs (amount) > kSmallAmount ? 24.0f * std::abs (amount) : 1.2f;
    return juce::jlimit (0.0f, 1.0f, (float) kNotes[i] / divisor);
}
} // namespace

void VuroTorvellaProcessor::sendToLane (int lane, int row)
{
    auto notice = [this] (const juce::String& text) {
        if (onNotice)
            onNotice (text);
    };

    const int d = destForParam (row);
    if (d < 0 || lane < 0 || lane >= row::numLanes)
        return;

    const auto& dest = tv::kDests[(size_t) juce::jlimit (0, tv::kNumDests - 1, d)];
    if (dest.kind == tv::destLaneAmount && dest.index == lane)
    {
        notice ("A LANE CANNOT PLAY ITS OWN AMOUNT");
        return;
    }

    const juce::String laneNumber (lane + 1);
    beginNamedStep (tv::HistoryNames::name ("SEND " + juce::String (dest.name) + " TO LANE " + laneNumber));

    setParameterPlain (row::laneDest (lane), (float) d);

    const bool pitch = tv::isPitchKind (dest.kind);
    float amount = raw[(size_t) row::laneAmount (lane)]->load();
    if (std::abs (amount) < kSmallAmount || (pitch && amount < 0.0f))
    {
        amount = pitch ? 1.0f : 0.5f;
        setParameterPlain (row::laneAmount (lane), amount);
    }

    bool empty = true;
    for (int step = 0; step < row::numSteps; ++step)
        if (! (raw[(size_t) row::stepValue (lane, step)]->load() < kDrawnStep))
            empty = false;

    if (empty)
        for (int step = 0; step < row::numSteps; ++step)
            setParameterPlain (row::stepValue (lane, step), figureStep (pitch, amount, step));

    if (raw[(size_t) row::seqOn]->load() < 0.5f)
        setParameterPlain (row::seqOn, 1.0f);

    notice ("LANE " + laneNumber + "  >  " + dest.name
            + (empty ? "  |  A FIGURE TO START FROM: DRAW YOUR OWN ON THE LANE" : "  |  UNDO TAKES IT BACK"));

    if (onShowLane)
        onShowLane (lane);
}
