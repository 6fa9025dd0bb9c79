/*
 * Keeps the current skin in a function static, set up on first use and handed out by reference so
 * callers can change it.
 */
#include "ui/look/Skin.h"

namespace vuro::torvella
{
Skin& currentSkin()
{
    static Skin skin = Skin::acero;
    return skin;
}

juce::String skinName (Skin skin)
{
    switch (skin)
    {
        case Skin::noche: return "NOCHE";
        case Skin::acero: return "ACERO";
        case Skin::rojo: return "ROJO";
        case Skin::vuro:
        default: return "VURO";
    }
}
} // namespace vuro::torvella
