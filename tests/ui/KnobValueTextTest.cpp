/*
 * Checks the text that knobValueText gives for a module type, a knob index, a value and an
 * oscillator mode. The first test confirms the units and ranges in the catalogue that its table
 * relies on, then compares exact strings, including those at rounding and range limits. The second
 * walks every parameter of every module type at its default and asks only that some text comes
 * back. Nothing is shared between the two but the catalogue.
 */
#include "rackmodel/ModuleCatalogue.h"
#include "ui/winds/KnobValueText.h"

#include <gtest/gtest.h>

using namespace vuro::tolvane;
using vuro::tolvane::ui::knobValueText;

namespace
{
struct Case
{
    const char* what;
    int type;
    int knob;
    float value;
    const char* text;
    // Passed as the last argument of knobValueText. Only the OSC WAVE rows set it; the others
    // leave it at 0.
    float oscMode = 0.0f;
};
} // namespace

TEST (KnobValueText, UnitsNumbersAndNamesReadAsTheUserExpects)
{
    // Every case names the catalogue parameter it stands on, so that a catalogue change that
    // moves a unit fails here loudly rather than testing another branch.
    ASSERT_STREQ (getModuleSpec (typeFilter).params[1].unit, "Hz");
    ASSERT_STREQ (getModuleSpec (typeEnv).params[0].unit, "ms");
    ASSERT_STREQ (getModuleSpec (typeOsc).params[2].unit, "st");
    ASSERT_STREQ (getModuleSpec (typeOsc).params[3].unit, "ct");
    ASSERT_STREQ (getModuleSpec (typeFold).params[0].unit, "x");
    // These two ranges matter because the parameters are shown without a unit of their own: a
    // range up to 16 reads as a plain number, 3.14, while one that starts at -1 reads as a signed
    // percentage, +25%.
    ASSERT_EQ (getModuleSpec (typeBits).params[0].max, 16.0f);
    ASSERT_EQ (getModuleSpec (typeConstant).params[0].min, -1.0f);

    // The form is chosen from the value before rounding: 999.6 is still below a thousand and reads
    // 1000 Hz, not 1.00 kHz, and 9.96 ms keeps its one decimal as 10.0 ms. Exact halves go to the
    // even neighbour, so 12.5 reads 12 and 4.5 reads 4. A sign follows the value and not the
    // rounded number, hence +0 ct for 0.3. Choices outside their list stop at its nearer end, and
    // a mode of 1.9 counts as 1.
    const Case cases[] = {
        { "Hz just below a thousand", typeFilter, 1, 999.6f, "1000 Hz" },
        { "Hz at a thousand", typeFilter, 1, 1000.0f, "1.00 kHz" },
        { "Hz in kHz", typeFilter, 1, 12340.0f, "12.34 kHz" },
        { "Hz below ten", typeLfo, 1, 9.999f, "10.00 Hz" },
        { "Hz small", typeLfo, 1, 0.02f, "0.02 Hz" },
        { "Hz whole, half to even", typeLfo, 1, 12.5f, "12 Hz" },
        { "ms below ten", typeEnv, 0, 9.96f, "10.0 ms" },
        { "ms at ten", typeEnv, 0, 10.0f, "10 ms" },
        { "ms in seconds", typeEnv, 0, 1500.0f, "1.50 s" },
        { "st near a whole number", typeOsc, 2, 12.004f, "+12 st" },
        { "st negative fraction", typeOsc, 2, -0.5f, "-0.50 st" },
        { "st zero", typeOsc, 2, 0.0f, "0 st" },
        { "st negative whole", typeOsc, 2, -7.0f, "-7 st" },
        { "st positive fraction", typeOsc, 2, 3.25f, "+3.25 st" },
        { "ct rounds to zero, sign of the value", typeOsc, 3, 0.3f, "+0 ct" },
        { "ct negative", typeOsc, 3, -12.6f, "-13 ct" },
        { "x", typeFold, 0, 2.0f, "x 2.0" },
        { "bipolar percent", typeConstant, 0, 0.25f, "+25%" },
        { "bipolar negative percent", typeConstant, 0, -0.5f, "-50%" },
        { "bipolar zero", typeConstant, 0, 0.0f, "0%" },
        { "bipolar up to two", typeScale, 0, 1.5f, "+150%" },
        { "unipolar percent", typeOsc, 4, 0.5f, "50%" },
        { "unipolar up to 1.5", typeOut, 0, 1.25f, "125%" },
        { "no unit above two", typeBits, 0, 3.14159f, "3.14" },
        { "toggle on at a half", typeSine, 2, 0.5f, "ON" },
        { "toggle off below", typeSine, 2, 0.49f, "OFF" },
        { "choice", typeLfo, 0, 2.0f, "SAW" },
        { "choice at a half goes even", typeLfo, 0, 2.5f, "SAW" },
        { "choice beyond the last", typeLfo, 0, 40.0f, "DRIFT" },
        { "choice below the first", typeLfo, 0, -3.0f, "SINE" },
        { "stepped whole number", typeDivide, 0, 3.6f, "4" },
        { "stepped, half to even", typeDivide, 0, 4.5f, "4" },
        { "OSC WAVE, ANALOG", typeOsc, 1, 1.0f, "PULSE", 0.0f },
        { "OSC WAVE, FM", typeOsc, 1, 3.0f, "1 : 2", 3.0f },
        { "OSC WAVE, mode fraction dropped", typeOsc, 1, 0.0f, "HARMONIC", 1.9f },
        { "OSC WAVE beyond seven", typeOsc, 1, 12.0f, "SUPER", 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (knobValueText (c.type, c.knob, c.value, c.oscMode), juce::String (c.text)) << c.what;

    // An index far past the end reads the same as knob 11 instead of reaching outside the
    // parameters.
    EXPECT_EQ (knobValueText (typeFilter, 40, 0.5f, 0.0f), knobValueText (typeFilter, 11, 0.5f, 0.0f));
    EXPECT_EQ (knobValueText (typeLfo, -2, 1.0f, 0.0f), "TRIANGLE");   // below 0 reads knob 0
}

TEST (KnobValueText, EveryKnobOfTheCatalogueReadsAtItsDefault)
{
    // A walk of the whole catalogue: no knob reads empty except a choice without words.
    for (int type = 0; type < kNumModuleTypes; ++type)
    {
        const auto& spec = getModuleSpec (type);
        for (int k = 0; k < spec.numParams; ++k)
        {
            // The default goes in as the catalogue holds it, in the parameter's own unit, with
            // oscillator mode 0, so a mode-dependent knob is read here only with its names for
            // that mode.
            const auto text = knobValueText (type, k, spec.params[(size_t) k].def, 0.0f);
            EXPECT_TRUE (text.isNotEmpty()) << spec.name << " " << spec.params[(size_t) k].name;
        }
    }
}
