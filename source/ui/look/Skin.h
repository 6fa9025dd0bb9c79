#pragma once

#include <juce_core/juce_core.h>

namespace vuro::torvella
{
/** The four skins of the interface. The number is what the editor's settings store. */
enum class Skin : int
{
    vuro = 0,    // warm dark grey, pale blue accent
    noche = 1,   // night blue, headings in the display face
    acero = 2,   // steel grey, red accent, machined controls; the skin at start
    rojo = 3     // red with white and pale blue accents
};

inline constexpr int kNumSkins = 4;

/** The one process-wide current skin, ACERO until the editor writes it. Every drawing routine
    reads it at paint time, so a change of skin is a write here, `applyColours` and a repaint.
    Message thread only. */
Skin& currentSkin();

/** The skin's name as the user sees it: "VURO", "NOCHE", "ACERO" or "ROJO"; a number outside
    0..3 is named like the palette it gets, "VURO". */
juce::String skinName (Skin skin);
} // namespace vuro::torvella
