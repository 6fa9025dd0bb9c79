/*
 * Holds each skin's colours as a constant table and hands out references to them. `getPalette`
 * builds all four tables on its first call, whichever skin is asked for, and afterwards only
 * selects one.
 */
#include "ui/look/Palette.h"

namespace vuro::torvella
{
namespace
{
using C = juce::Colour;

// Field order: window, panel, outline, well, button, dim, dimText, ink, accent, glow, warn,
// isNoche, isAcero, isRojo, floor.
Palette makeVuro()
{
    // The values are matched to the fields by position alone, so a colour added, dropped or
    // swapped here must follow the struct's order. Neighbouring colours share a type, and the
    // compiler would accept a swap silently.
    return { C (0xff1a1917), C (0xff1f1e1b), C (0xff35342f), C (0xff131211), C (0xff242320), C (0xff2e2d29),
             C (0xff77756b), C (0xffe4e2da), C (0xff9fb8bf), C (0xffd2b77a), C (0xffc9a35a),
             false, false, false, C (0xff111214) };
}

Palette makeNoche()
{
    return { C (0xff151a21), C (0xff1b2129), C (0xff2f3946), C (0xff10141a), C (0xff222a34), C (0xff2a3340),
             C (0xff7d8b99), C (0xffdfe4e8), C (0xff9cc4d0), C (0xffdcc58e), C (0xffc7a25e),
             true, false, false, C (0xff111214) };
}

Palette makeAcero()
{
    return { C (0xff27292c), C (0xff313438), C (0xffc9ccd0), C (0xff0a0a0b), C (0xff3b3e43), C (0xff4a4e54),
             C (0xffa9adb3), C (0xfff1f0ec), C (0xffff3b26), C (0xffffb02a), C (0xffffb02a),
             false, true, false, C (0xff111214) };
}

Palette makeRojo()
{
    return { C (0xffb5121b), C (0xffa20f17), C (0xff7c0a10), C (0xff161012), C (0xff221a1b), C (0xff8c1016),
             C (0xfff2c9c4), C (0xfffbf6f2), C (0xffffffff), C (0xffbfe4ee), C (0xffffd27a),
             false, false, true, C (0xff141112) };
}
} // namespace

const Palette& getPalette (Skin skin)
{
    // Function statics keep the returned references valid after the call and put off building the
    // colours until first use.
    static const Palette vuroPalette = makeVuro();
    static const Palette spacePalette = makeNoche();
    static const Palette aceroPalette = makeAcero();
    static const Palette rojoPalette = makeRojo();

    switch (skin)
    {
        case Skin::rojo: return rojoPalette;
        case Skin::acero: return aceroPalette;
        case Skin::noche: return spacePalette;
        case Skin::vuro:
        // A number outside the enum, such as 7, also ends here, so a caller gets a usable palette
        // for any value.
        default: return vuroPalette;
    }
}
} // namespace vuro::torvella
