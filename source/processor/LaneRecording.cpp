#include "processor/VuroTorvellaProcessor.h"

#include "params/Destinations.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"

#include <cmath>

// Recording a lane of DID ADURO: a knob turned while the lanes run is written into the steps
// they pass, or the keys played are written into the steps they land on. The engine catches
// the keys on the audio thread and queues them; everything here runs on the message thread.

namespace
{
namespace row = vuro::torvella::row;

constexpr int kMaxKeysPerTick = 32;
constexpr float kSmallAmount = 0.05f;    // an AMOUNT this small would record nothing audible
constexpr float kKnobStill = 0.002f;     // knob travel below this counts as no turn
constexpr float kSameStep = 0.0001f;     // a step value this close is left alone

bool isLane (int lane)
{
    return lane >= 0 && lane < row::numLanes;
}

juce::String vetaName (int lane)
{
    return "VETA " + juce::String (lane + 1);
}
} // namespace

//==============================================================================
void VuroTorvellaProcessor::toggleRecord (int lane)
{
    auto say = [this] (const juce::String& text)
    {
        if (onNotice)
            onNotice (text);
    };

    if (recLane >= 0)
    {
        const int stopped = recLane;

        // The knob goes back to where it stood: what it did now lives in the steps.
        if (recParam >= 0)
            setParameterPlain (recParam, vuro::torvella::fromKnob (recParam, recStartKnob));

        say ("REC  |  " + vetaName (stopped) + " WRITTEN  |  UNDO TAKES IT BACK");

        recLastStep = -1;
        recLane = -1;
        recParam = -1;
        engine.recLane.exchange (-1);
        engine.recFirstNote.exchange (-1);

        if (lane == stopped)
            return;
    }

    if (! isLane (lane))
        return;

    const int dest = vuro::torvella::readDest (plainValue (row::laneDest (lane)));
    if (dest <= 0)
    {
        say ("REC  |  " + vetaName (lane) + " GOES NOWHERE  |  PICK ITS DEST FIRST");
        return;
    }

    beginNamedStep (vuro::torvella::HistoryNames::name ("REC  " + vetaName (lane)));

    recLane = lane;
    recLastStep = -1;

    const int amountRow = row::laneAmount (lane);
    if (std::abs (plainValue (amountRow)) < kSmallAmount)
        setParameterPlain (amountRow, 1.0f);

    const auto& target = vuro::torvella::kDests[(size_t) dest];
    if (target.kind == vuro::torvella::destRow)
    {
        recParam = target.index;
        recStartKnob = vuro::torvella::toKnob (recParam, plainValue (recParam));
        say ("REC  |  " + vetaName (lane) + "  |  TURN " + vuro::torvella::getParamSpec (recParam).name
             + ": IT WRITES THE STEPS IT PASSES");
        engine.recLane.exchange (-1);
    }
    else
    {
        // AMP, PAN and another lane's AMOUNT arm the lane as for keys, but the engine catches
        // keys only for the pitch destinations: such a lane records nothing.
        recParam = -1;
        say ("REC  |  " + vetaName (lane) + "  |  PLAY NOTES: EACH GOES INTO THE STEP IT LANDS ON");
        engine.recLane.exchange (vuro::torvella::isPitchKind (target.kind) ? lane : -1);
    }

    engine.recFirstNote.exchange (-1);
}

void VuroTorvellaProcessor::recordTick()
{
    // Keys: also after recording stopped, so the last ones caught are not lost.
    std::array<vuro::torvella::Engine::RecEvent, kMaxKeysPerTick> keys;
    const int count = engine.readRecorded (keys.data(), kMaxKeysPerTick);
    for (int k = 0; k < count; ++k)
    {
        const auto& key = keys[(size_t) k];
        const int lane = juce::jlimit (0, row::numLanes - 1, key.lane);
        const int step = juce::jlimit (0, row::numSteps - 1, key.step);
        setParameterPlain (row::stepValue (lane, step), key.value);
    }

    if (recLane < 0 || recParam < 0)
        return;

    // Knob: its travel from where it started goes into the step the lane stands on.
    vuro::torvella::View view;
    engine.copyView (view);
    if (! view.clockRunning)
        return;

    const float delta = vuro::torvella::toKnob (recParam, plainValue (recParam)) - recStartKnob;
    const int step = view.step[recLane];
    if (std::abs (delta) < kKnobStill && step == recLastStep)
        return;

    const float amount = plainValue (row::laneAmount (recLane));
    const float written = juce::jlimit (0.0f, 1.0f, std::abs (amount) > kSmallAmount ? delta / amount : delta);

    const int stepRow = row::stepValue (recLane, juce::jlimit (0, row::numSteps - 1, step));
    if (std::abs (plainValue (stepRow) - written) > kSameStep && std::abs (delta) >= kKnobStill)
        setParameterPlain (stepRow, written);

    recLastStep = step;
}
