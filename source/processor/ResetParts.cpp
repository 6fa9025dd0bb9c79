#include "processor/VuroTorvellaProcessor.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "processor/HistoryNames.h"

#include <algorithm>
#include <cmath>

// RESET: chosen parts of the sound back to where a new sound starts, as one undo step that
// brings the rows, the rack and the shores back together.

namespace
{
namespace row = vuro::torvella::row;

// Reset never moves HOLD: a note held on purpose keeps sounding.
constexpr int kKeptRow = row::hold;
constexpr int kFirstLayerRow = row::torvellaOn;
constexpr float kSameValue = 0.000001f;

bool differs (const VuroTorvellaProcessor::Values& a, const VuroTorvellaProcessor::Values& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs (a[i] - b[i]) > kSameValue)
            return true;
    return false;
}

/** The winds a rack or morph reset reaches: the shown wind on a wind page, else all four. */
bool windReached (int wind, int page)
{
    return page < 0 || page > 3 || wind == page;
}

void resetWindRack (vuro::tolvane::Rack& rack, const juce::StringArray& parts, int page)
{
    const bool patches = parts.contains ("RACK");
    const bool morphs = patches || parts.contains ("MORPH");

    for (int w = 0; w < (int) rack.patches.size(); ++w)
    {
        if (! windReached (w, page))
            continue;
        if (patches)
            rack.patches[(size_t) w] = vuro::tolvane::makeDefaultPatch();
        if (morphs)
            rack.morphs.erase (std::remove_if (rack.morphs.begin(), rack.morphs.end(),
                                               [w] (const vuro::tolvane::MorphTarget& m) { return m.layer == w; }),
                               rack.morphs.end());
    }
}
} // namespace

//==============================================================================
juce::String VuroTorvellaProcessor::applyReset (const juce::StringArray& parts, int page)
{
    if (parts.isEmpty())
        return "NOTHING TICKED";

    // A default as its parameter keeps it: some read back a hair away from the table's
    // number, and a row already at its start must not count as a change.
    const auto start = [this] (int i) {
        const auto* parameter = params[(size_t) i];
        return parameter->convertFrom0to1 (parameter->convertTo0to1 (vuro::torvella::getParamSpec (i).def));
    };

    const bool layers = parts.contains ("LAYERS");
    const auto current = currentValues();
    auto values = current;
    for (int i = 0; i < numParams; ++i)
        if ((i != kKeptRow && parts.contains (vuro::torvella::partOf (i))) || (layers && i >= kFirstLayerRow))
            values[(size_t) i] = start (i);

    auto newRack = rack;
    if (layers)
        newRack = vuro::tolvane::makeDefaultRack();
    resetWindRack (newRack, parts, page);

    const bool anyShore = std::any_of (shores.begin(), shores.end(), [] (const auto& s) { return s.has_value(); });
    const bool resetShores = anyShore && parts.contains ("SHORES");
    auto effective = parts;
    if (! resetShores)
        effective.removeString ("SHORES");
    if (effective.isEmpty())
        return "NOTHING TO RESET";

    const auto keys = effective.joinIntoString (" ");
    if (differs (values, current) || newRack != rack || resetShores)
    {
        const auto before = rack;
        setValues (values, vuro::torvella::HistoryNames::name ("RESET  " + keys));
        if (newRack != before)
        {
            replaceRack (newRack);
            addRackStep (before, rack);
        }
        if (resetShores)
            addShoresStep ({});
    }
    return "RESET  " + keys + "  (UNDO takes it back)";
}
