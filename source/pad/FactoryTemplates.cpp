#include "pad/FactoryTemplates.h"

#include "params/MainParams.h"

namespace vuro::pad
{
namespace
{
juce::String idOfRow (int row)
{
    return torvella::getParamSpec (juce::jlimit (0, torvella::kNumParams - 1, row)).id;
}
} // namespace

Template axisTemplate (const char* name, int rowX, int rowY, int rowZ, int rowW)
{
    Template t;
    t.name = name;
    t.corners = false;
    const int rows[] = { rowX, rowY, rowZ, rowW };
    for (size_t i = 0; i < 4; ++i)
        t.t[i] = idOfRow (rows[i]);
    return t;
}

Template cornerTemplate (const char* name, int row1, bool down1, int row2, bool down2,
                         int row3, bool down3, int row4, bool down4)
{
    Template t;
    t.name = name;
    t.corners = true;
    const int rows[] = { row1, row2, row3, row4 };
    const bool downs[] = { down1, down2, down3, down4 };
    for (size_t i = 0; i < 4; ++i)
    {
        t.c[i] = idOfRow (rows[i]);
        t.d[i] = downs[i];
    }
    return t;
}

std::vector<Template> padTemplates()
{
    constexpr bool up = false, down = true;

    return {
        axisTemplate ("THE MELT", 314, 315, 317, 318),
        axisTemplate ("THE OSCILLATORS", 291, 296, 292, 295),
        axisTemplate ("THE WAVES", 306, 311, 313, 307),
        axisTemplate ("THE VETAS", 6, 13, 20, 27),
        axisTemplate ("FEEDBACK AND HEAT", 325, 328, 326, 329),
        axisTemplate ("THE WALL", 349, 300, 374, 314),
        axisTemplate ("THE ENVELOPES", 333, 337, 318, 339),
        axisTemplate ("TIME AND SPACE", 362, 368, 373, 372),
        cornerTemplate ("INTO THE MELT", 314, up, 317, up, 315, up, 328, up),
        cornerTemplate ("INTO THE CAVE", 314, down, 325, up, 373, up, 326, up),
        cornerTemplate ("ESCORIA", 329, up, 330, up, 328, up, 314, down),
        cornerTemplate ("THE MUTATION", 10, up, 17, up, 24, up, 31, up),
    };
}
} // namespace vuro::pad
