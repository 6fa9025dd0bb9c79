#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <span>

// The words of the parameter tables' choice rows: word k stands for the plain value k. Lists
// that both tables carry (the shared ECHO, SPACE and BALUNDA controls) live here once; the
// note values are in NoteValues.h, the destinations and LFO targets in Destinations.h.
namespace vuro
{
using WordList = std::span<const char* const>;

/** The words of a list as the row's choices. */
inline juce::StringArray makeChoices (WordList words)
{
    juce::StringArray list;
    for (const char* word : words)
        list.add (word);
    return list;
}
} // namespace vuro

namespace vuro::torvella
{
inline constexpr std::array<const char*, 3> kTriggerWords { "OFF", "LANE 1", "EVERY LANE" };

inline constexpr std::array<const char*, 9> kScaleWords {
    "CHROMATIC", "MINOR", "PHRYGIAN", "DORIAN", "HARMONIC", "PENTATONIC", "FIFTHS", "OCTAVES", "FREE"
};

inline constexpr std::array<const char*, 5> kDirectionWords { "FORWARD", "BACKWARD", "PENDULUM", "RANDOM", "DRUNK" };

inline constexpr std::array<const char*, 8> kActWords { "ON", "REST", "SLIDE", "x2", "x3", "x4", "MAYBE", "TIE" };

inline constexpr std::array<const char*, 8> kWaveTableWords {
    "HARMONIC", "HOLLOW", "THROAT", "NARROW", "UNDERTONE", "ASH", "RESO", "STEPS"
};

inline constexpr std::array<const char*, 2> kPoleWords { "2 POLE", "4 POLE" };

inline constexpr std::array<const char*, 8> kVoiceModeWords {
    "MONO", "LEGATO", "POLY 2", "POLY 4", "POLY 8", "POLY 16", "POLY 32", "UNISON"
};

inline constexpr std::array<const char*, 7> kLfoWaveWords { "SINE", "TRIANGLE", "SQUARE", "SAW", "RAMP", "RANDOM", "DRIFT" };

inline constexpr std::array<const char*, 12> kLfoRateWords {
    "1/32", "1/16", "1/8T", "1/8", "1/4T", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS"
};
} // namespace vuro::torvella

namespace vuro::tolvane
{
// Shared by both tables' copies of the ECHO, SPACE and BALUNDA controls.
inline constexpr std::array<const char*, 4> kEchoWords { "TAPE", "DIGITAL", "BUCKET", "REVERSE" };

inline constexpr std::array<const char*, 6> kSpaceWords { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" };

inline constexpr std::array<const char*, 7> kRouteWords {
    "2 SHORES", "3 SHORES", "4 SHORES", "5 SHORES", "6 SHORES", "7 SHORES", "8 SHORES"
};

inline constexpr std::array<const char*, 9> kTideRateWords {
    "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS", "32 BARS", "64 BARS"
};

inline constexpr std::array<const char*, 4> kTideShapeWords { "SINE", "RAMP", "STEP", "HOLD" };

inline constexpr std::array<const char*, 9> kCrossingWords {
    "CUT", "1/16", "1/4", "1/2", "1 BAR", "2 BARS", "4 BARS", "8 BARS", "16 BARS"
};

// The winds' own lists.
inline constexpr std::array<const char*, 3> kWindVoiceWords { "POLY", "MONO", "LEGATO" };

inline constexpr std::array<const char*, 6> kWindLfoDestWords { "OFF", "PITCH", "CUTOFF", "SHAPE", "AMP", "PAN" };

inline constexpr std::array<const char*, 5> kArpModeWords { "UP", "DOWN", "UP DOWN", "RANDOM", "AS PLAYED" };

inline constexpr std::array<const char*, 6> kArpRateWords { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" };

inline constexpr std::array<const char*, 8> kMorphSourceWords {
    "WHEEL", "VELOCITY", "PRESSURE", "EXPRESSION", "MACRO 1", "MACRO 2", "KEY", "SUSTAIN"
};
} // namespace vuro::tolvane
