#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace vuro::torvella
{
class StandingParts;
}

/** The step keys' geometry, texts, menu and drawing, apart from the processor they read:
    `StepKeys` gathers the values and calls these. */
namespace vuro::torvella::ui::steps
{
inline constexpr int numLaneKeys = 4;
inline constexpr int pageKey = 4;
inline constexpr int firstStepKey = 5;
inline constexpr int stepsPerPage = 16;
inline constexpr int numKeys = firstStepKey + stepsPerPage;
inline constexpr int numActs = 8;   // ON, REST, SLIDE, x2, x3, x4, MAYBE, TIE
inline constexpr int actOn = 0;
inline constexpr int actRest = 1;

/** The key under a point of a strip of this size: 0..3 lane keys, 4 the page key, 5..20 the
    step keys of the shown page; -1 in a gap, above y 16, below h - 2 or outside. */
int keyAt (juce::Point<float> point, float width, float height);

/** The step (0..31) that step key `key` addresses on page `page` (0 or 1). */
int stepOf (int key, int page);

/** The main rows of a step's act and of a lane's LENGTH; lane and step clamped to 0..3 and
    0..31. */
int actRow (int lane, int step);
int lengthRow (int lane);

/** A lane's length as the keys show it: the value truncated, within 1..32. */
int shownLength (float lengthValue);

/** An act value as a whole act: truncated toward zero (a value that is not a number: -1). */
int actOf (float actValue);

/** What a click on a step of act `act` makes it: ON from REST, REST from anything else. */
int flippedAct (int act);

/** The name of act 0..7 (ON .. TIE); empty for any other number. */
juce::String actName (int act);

/** A menu line: the act's name, three blanks, its help text after the first ": ". */
juce::String actEntry (int act);

/** The act menu of a step: header "LANE l  STEP s", the eight acts with ids 1..8, the current
    act ticked (none when it is outside 0..7). */
juce::PopupMenu actMenu (int lane, int step, int currentAct);

/** The undo step of a menu choice: "VETA l  STEP s  NAME", without a time mark. */
juce::String actStepName (int lane, int step, int act);

/** Everything the keys show, read from the processor once per paint. */
struct Shown
{
    int lane = 0;
    int page = 0;
    int length = 16;                               // 1..32
    std::array<int, stepsPerPage> acts {};         // the acts of the shown page's steps
    bool clockRunning = false;
    int playingStep = -1;                          // the step the shown lane is on
    bool operator== (const Shown&) const = default;
};

/** One key as drawn. */
struct Face
{
    juce::String label;
    float x = 0.0f, width = 0.0f;   // the key's column; its label box starts at y 3, its body at 17
    bool lit = false, dim = false, playing = false;
    bool beatLine = false;          // a beat line 3 left of the key (steps 1, 5, 9, 13 of a page)

    bool operator== (const Face&) const = default;
};

/** The 21 keys of a strip `width` wide showing `shown`. */
std::array<Face, numKeys> faces (const Shown& shown, float width);

/** Where a strip `width` x `height` that showed `before` and shows `after` looks different:
    the columns of the keys whose faces differ, with their beat lines and a pixel of their
    edges' anti-aliasing. */
juce::RectangleList<int> keysMoved (const Shown& before, const Shown& after, float width, float height);

/** Draws the keys on a strip `height` high in the current palette; `hover` and `pressed` are
    key numbers or -1. The keys' bodies are kept in `parts` and copied from there where they
    can be, when it is given. Each key is drawn only where the clip reaches its column, and
    within that alone. The context's font is left at the keys' own. */
void paint (juce::Graphics& g, const std::array<Face, numKeys>& keys, float height, int hover, int pressed,
            StandingParts* parts = nullptr);

/** Draws key number `key`, whose face is `k`, as `paint` does, in the context's font, whatever
    the clip. */
void paintKey (juce::Graphics& g, const Face& k, int key, float height, int hover, int pressed, StandingParts* parts = nullptr);
} // namespace vuro::torvella::ui::steps
