#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

// DI RAZUR's own colours: the same on every skin, so a module and a signal look alike whatever
// the window wears. The floor, the ink and the glow come from the skin's palette.
namespace vuro::tolvane::ui::rackColours
{
/** The title bar of a module, by its type's category; IN / OUT for anything else. */
inline constexpr std::array<juce::uint32, 6> kCategories { 0xFFE2463C,    // SOURCES
                                                           0xFFE8A43A,    // MODULATION
                                                           0xFF7FC4DC,    // FILTERS
                                                           0xFFA6D18E,    // SHAPERS
                                                           0xFFB79BE0,    // LOGIC
                                                           0xFFE8E4DE };  // IN / OUT

/** A jack's ring and a cable, by the port's signal kind; gate for anything else. */
inline constexpr std::array<juce::uint32, 4> kSignals { 0xFFE8443A,    // audio
                                                        0xFF8FD0FF,    // pitch
                                                        0xFF6FA6E0,    // control
                                                        0xFFEEC25A };  // gate or trigger

inline constexpr juce::uint32 kGrid = 0x09FFFFFF;
inline constexpr juce::uint32 kBody = 0xFF221D1E;
inline constexpr juce::uint32 kOutline = 0xFF3A3233;
inline constexpr juce::uint32 kTitleText = 0xFF151112;
inline constexpr juce::uint32 kJackHole = 0xFF0C0A0B;
inline constexpr juce::uint32 kField = 0xFF100D0E;          // a choice field, a switch that is off
inline constexpr juce::uint32 kFieldHovered = 0xFF3B3233;
inline constexpr juce::uint32 kFieldOutline = 0xFF4A3F40;
inline constexpr juce::uint32 kSwitchOutline = 0xFF5A4C4D;
inline constexpr juce::uint32 kKnobTrack = 0xFF3E3536;
inline constexpr juce::uint32 kKnobBody = 0xFF0E0B0C;
inline constexpr juce::uint8 kCableShadowAlpha = 0x59;

inline juce::Colour category (int c)
{
    return juce::Colour (kCategories[(size_t) (c >= 0 && c < (int) kCategories.size() ? c : (int) kCategories.size() - 1)]);
}

inline juce::Colour signal (int kind)
{
    return juce::Colour (kSignals[(size_t) (kind >= 0 && kind < (int) kSignals.size() ? kind : (int) kSignals.size() - 1)]);
}

/** The alpha byte of a fraction: 255 f to the nearest whole number, held to 0..255. */
inline juce::uint8 alphaOf (float fraction)
{
    return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (255.0f * fraction));
}
} // namespace vuro::tolvane::ui::rackColours
