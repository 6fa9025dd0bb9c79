#include "EditorFixture.h"

#include "params/MainParams.h"
#include "platform/JuceAdapter.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vt::test;
namespace property = vuro::torvella::property;
using vuro::torvella::getParamSpec;

namespace
{
enum class Kind
{
    knob,
    choice,
    toggle
};

/** What one bound control must be, written out from the design. */
struct Expected
{
    juce::Component* control;
    int row;
    Kind kind;
    juce::String caption;   // a knob's caption, a toggle's text
    juce::String tip;
    juce::String look;      // a knob's side, a toggle's style
    bool bipolar = false;
};

juce::String describe (const Expected& e)
{
    return "row " + juce::String (e.row) + " (" + getParamSpec (e.row).id + ")";
}

/** The FRONT panel's rows, captions and help texts. */
struct FrontKnob
{
    int k;
    const char* caption;
    const char* tip;
    bool bipolar;
};

const FrontKnob frontKnobs[32] = {
    { 14, "PITCH", "OSC PITCH: in semitones (-36 .. +36)", true },
    { 15, "FINE", "OSC FINE: in cents", true },
    { 16, "SHAPE", "SHAPE: ANALOG the pulse width or the morph (the middle is the plain wave); TABLE the scan; SAMPLE where it starts; FM the modulator's feedback", false },
    { 17, "DETUNE", "DETUNE: a second copy, detuned (in FM: the modulator beats against the carrier)", false },
    { 18, "MOD", "MOD: ANALOG hard SYNC; TABLE WARP; SAMPLE the loop's LENGTH; FM the DEPTH", false },
    { 19, "LEVEL", "OSC LEVEL: into the filter", false },
    { 21, "NOISE", "NOISE: into the filter with the OSC", false },
    { 20, "COLOUR", "NOISE COLOUR: white to dark", false },
    { 23, "CUTOFF", "CUTOFF (the sun in LA TOLVANE)", false },
    { 24, "RES", "RESONANCE: how the filter rings at the cut", false },
    { 25, "DRIVE", "DRIVE: pushed into the filter: it saturates before it rings", false },
    { 26, "ENV", "ENV: how far the FILTER ENV opens it (below 0: closes it), up to eight octaves", true },
    { 27, "KEY", "KEY: the filter follows the keys (100 % = an octave per octave)", false },
    { 28, "VEL", "VEL: how much how hard you play opens the ENV", false },
    { 7, "VOICES", "VOICES: how many notes at once in POLY (1 .. 16); the oldest is stolen", false },
    { 8, "UNISON", "UNISON: 1 .. 4 voices on every note", false },
    { 9, "SPREAD", "SPREAD: how far the UNISON voices drift in pitch and across left and right", false },
    { 10, "GLIDE", "GLIDE: the pitch slides to each new note (0 .. 2 s)", false },
    { 11, "BEND", "BEND: the pitch wheel's reach (0 .. 24 semitones)", false },
    { 29, "A", "FILTER ENV ATTACK", false },
    { 30, "D", "FILTER ENV DECAY", false },
    { 31, "S", "FILTER ENV SUSTAIN", false },
    { 32, "R", "FILTER ENV RELEASE", false },
    { 33, "A", "AMP ENV ATTACK", false },
    { 34, "D", "AMP ENV DECAY", false },
    { 35, "S", "AMP ENV SUSTAIN", false },
    { 36, "R", "AMP ENV RELEASE", false },
    { 37, "VEL", "AMP VEL: how much how hard you play sets how loud", false },
    { 39, "RATE", "LFO RATE (FREE)", false },
    { 42, "AMOUNT", "LFO AMOUNT: how far it reaches its DEST", false },
    { 46, "OCTAVES", "ARP OCTAVES: 1 .. 4", false },
    { 47, "GATE", "ARP GATE: how long each step sounds", false },
};

struct FrontChoice
{
    int k;
    const char* tip;
};

const FrontChoice frontChoices[9] = {
    { 12, "OSC MODE: ANALOG (saw, pulse, triangle, sine, MORPH, x2, SUPER), TABLE (the eight home-made tables), SAMPLE (a sound you load, or the built-in snow), FM (two operators; no preset uses it)" },
    { 13, "WAVE: in ANALOG the wave, in TABLE the table, in SAMPLE how it loops, in FM the ratio" },
    { 22, "FILTER TYPE: LP 12 (open), LP 24 (round), LADDER (driven, it sings by itself near 100 %), BP, HP, NOTCH" },
    { 6, "VOICE: POLY (every voice a whole patch), MONO (the newest note; a held key comes back), LEGATO (notes over each other slide)" },
    { 38, "LFO WAVE: SINE, TRIANGLE, SAW, RAMP, SQUARE, S&H (held), DRIFT (wandered between)" },
    { 40, "LFO SYNC: FREE (RATE in Hz) or in time with the song (4 BAR .. 1/32, T = triplet)" },
    { 41, "LFO DEST: where it goes: PITCH, CUTOFF, SHAPE, AMP, PAN (in DI RAZUR: the dashed cables)" },
    { 44, "ARP MODE: UP, DOWN, UP DOWN, RANDOM, AS PLAYED" },
    { 45, "ARP RATE: 1/4 .. 1/32, T = triplet" },
};

std::vector<Expected> expectedControls (VuroTorvellaEditor& e)
{
    std::vector<Expected> all;

    auto osc = [&all] (std::array<VuroTorvellaEditor::Knob*, 5> knobs, int first, const juce::String& n) {
        all.push_back ({ knobs[0], first, Kind::knob, "PITCH", "OSC " + n + " PITCH: in semitones (-24 .. +24)", "text" });
        all.push_back ({ knobs[1], first + 1, Kind::knob, "FINE",
                         "OSC " + n + " FINE: up to half a semitone either way (a few cents apart is where the fat starts)", "text", true });
        all.push_back ({ knobs[2], first + 2, Kind::knob, "WAVE",
                         "OSC " + n + " WAVE: SAW (0) to TRI (1) to PULSE (2) to SAW + PULSE (3), smoothly. A lane on WAVE morphs it in time",
                         "text" });
        all.push_back ({ knobs[3], first + 3, Kind::knob, "PW", "PW " + n + ": the pulse's width (heard when WAVE is near PULSE)", "text" });
        all.push_back ({ knobs[4], first + 4, Kind::knob, "LEVEL",
                         "LEVEL " + n + ": into the filter. The mixer feeds the filter hot: both up = the ladder saturates, as hardware does",
                         "text" });
    };
    osc ({ &e.osc1Pitch, &e.osc1Fine, &e.osc1Wave, &e.osc1Pw, &e.osc1Level }, 289, "1");
    osc ({ &e.osc2Pitch, &e.osc2Fine, &e.osc2Wave, &e.osc2Pw, &e.osc2Level }, 294, "2");

    auto wave = [&all] (juce::ComboBox& table, int tableRow, std::array<VuroTorvellaEditor::Knob*, 4> knobs,
                        std::array<int, 4> rows, const juce::String& n) {
        all.push_back ({ &table, tableRow, Kind::choice, {},
                         "WAVE " + n + " TABLE: HARMONIC (round to saw), HOLLOW (odd harmonics), THROAT (a mouth opening), NARROW (a pulse "
                         "narrowing), UNDERTONE (a dark organ), ASH (scattered harmonics), RESO (a resonant peak), STEPS (a sine cut into stairs)",
                         {} });
        all.push_back ({ knobs[0], rows[0], Kind::knob, "PITCH", "WAVE " + n + " PITCH: in semitones (-24 .. +24)", "text" });
        all.push_back ({ knobs[1], rows[1], Kind::knob, "FINE", "WAVE " + n + " FINE", "text", true });
        all.push_back ({ knobs[2], rows[2], Kind::knob, "SCAN",
                         "SCAN " + n + ": through the table's eight frames, smoothly. A lane on SCAN is shape sequencing", "roll" });
        all.push_back ({ knobs[3], rows[3], Kind::knob, "LEVEL", "LEVEL " + n + ": into the filter", "text" });
    };
    wave (e.wave3Table, 305, { &e.wave3Pitch, &e.wave3Fine, &e.wave3Scan, &e.wave3Level }, { 303, 304, 306, 307 }, "3");
    wave (e.wave4Table, 310, { &e.wave4Pitch, &e.wave4Fine, &e.wave4Scan, &e.wave4Level }, { 308, 309, 311, 312 }, "4");

    for (int w = 0; w < 4; ++w)
    {
        auto& front = e.fronts[(size_t) w];
        const int first = 413 + 48 * w;
        for (int i = 0; i < 9; ++i)
            all.push_back ({ &front.combos[(size_t) i], first + frontChoices[i].k, Kind::choice, {}, frontChoices[i].tip, {} });
        for (int i = 0; i < 32; ++i)
            all.push_back ({ &front.knobs[(size_t) i], first + frontKnobs[i].k, Kind::knob, frontKnobs[i].caption, frontKnobs[i].tip,
                             "text", frontKnobs[i].bipolar });
        all.push_back ({ &front.arp, first + 43, Kind::toggle, "ARP",
                         "ARP: the wind's keys become a pattern in time with the song (off keeps every setting)", "light" });
    }
    return all;
}

template <typename List, typename Control>
bool listed (const List& list, const Control* control, int row)
{
    return std::find (list.begin(), list.end(), std::make_pair (const_cast<Control*> (control), row)) != list.end();
}

class ControlBinding : public EditorFixture
{
protected:
    const juce::RangedAudioParameter& parameter (int row) const { return *processor->params[(size_t) row]; }

    void checkKnob (VuroTorvellaEditor& e, const Expected& x)
    {
        auto* knob = dynamic_cast<VuroTorvellaEditor::Knob*> (x.control);
        ASSERT_NE (knob, nullptr) << describe (x);
        const auto& spec = getParamSpec (x.row);

        EXPECT_EQ (knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << describe (x);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox) << describe (x);
        EXPECT_EQ (knob->getProperties()[property::side].toString(), x.look) << describe (x);
        EXPECT_EQ (knob->getProperties().contains (property::bipolar), x.bipolar) << describe (x);
        if (x.bipolar)
        {
            EXPECT_TRUE ((bool) knob->getProperties()[property::bipolar]) << describe (x);
        }

        EXPECT_TRUE (listed (e.heardKnobs, static_cast<juce::Slider*> (knob), x.row)) << describe (x);
        const bool captioned = std::find (e.captions.begin(), e.captions.end(),
                                          std::make_pair (static_cast<juce::Component*> (knob), x.caption))
                               != e.captions.end();
        EXPECT_TRUE (captioned) << describe (x);

        // The knob spans its parameter's range and returns to the row's default.
        const auto range = parameter (x.row).getNormalisableRange();
        EXPECT_DOUBLE_EQ (knob->getMinimum(), range.start) << describe (x);
        EXPECT_DOUBLE_EQ (knob->getMaximum(), range.end) << describe (x);
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled()) << describe (x);
        EXPECT_NEAR (knob->getDoubleClickReturnValue(), spec.def, 1e-6) << describe (x);

        // The parameter moves the knob...
        setPlain (x.row, parameter (x.row).convertFrom0to1 (0.25f));
        EXPECT_NEAR (knob->getValue(), plain (x.row), 1e-4 * (range.end - range.start)) << describe (x);
        // ... the knob moves the parameter...
        knob->setValue (parameter (x.row).convertFrom0to1 (0.75f), juce::sendNotificationSync);
        EXPECT_NEAR (plain (x.row), knob->getValue(), 1e-4 * (range.end - range.start)) << describe (x);
        EXPECT_GT (parameter (x.row).getValue(), 0.5f) << describe (x);
        // ... and going back to the knob's default sets the row's default.
        knob->setValue (knob->getDoubleClickReturnValue(), juce::sendNotificationSync);
        EXPECT_NEAR (plain (x.row), spec.def, 1e-4 * (range.end - range.start)) << describe (x);
    }

    void checkChoice (VuroTorvellaEditor& e, const Expected& x)
    {
        auto* box = dynamic_cast<juce::ComboBox*> (x.control);
        ASSERT_NE (box, nullptr) << describe (x);
        const auto& words = getParamSpec (x.row).choices;

        ASSERT_EQ (box->getNumItems(), words.size()) << describe (x);
        for (int i = 0; i < words.size(); ++i)
        {
            EXPECT_EQ (box->getItemId (i), i + 1) << describe (x);
            EXPECT_EQ (box->getItemText (i), words[i]) << describe (x);
        }
        EXPECT_TRUE (listed (e.heardCombos, box, x.row)) << describe (x);
        if (words.isEmpty())
            return;   // a row without words of its own (a wind's OSC WAVE: its names follow the OSC MODE)

        const int last = words.size() - 1;
        setPlain (x.row, (float) last);
        EXPECT_EQ (box->getSelectedItemIndex(), last) << describe (x);
        EXPECT_EQ (box->getText(), words[last]) << describe (x);
        box->setSelectedItemIndex (0, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 0.0f) << describe (x);
        box->setSelectedItemIndex (1, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 1.0f) << describe (x);
    }

    void checkToggle (VuroTorvellaEditor& e, const Expected& x)
    {
        auto* button = dynamic_cast<VuroTorvellaEditor::Toggle*> (x.control);
        ASSERT_NE (button, nullptr) << describe (x);
        EXPECT_TRUE (button->getClickingTogglesState()) << describe (x);
        EXPECT_EQ (button->getButtonText(), x.caption) << describe (x);
        EXPECT_EQ (button->getProperties()[property::style].toString(), x.look) << describe (x);
        EXPECT_TRUE (listed (e.heardToggles, static_cast<juce::Button*> (button), x.row)) << describe (x);

        setPlain (x.row, 1.0f);
        EXPECT_TRUE (button->getToggleState()) << describe (x);
        button->setToggleState (false, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 0.0f) << describe (x);
        button->setToggleState (true, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 1.0f) << describe (x);
    }
};

// Every control the binders make live: its parameter, kind, help text, properties, list
// entries and default, and the two ways between control and parameter.
TEST_F (ControlBinding, EveryBoundControlStandsForItsRowBothWays)
{
    auto editor = openEditor();
    const auto all = expectedControls (*editor);
    ASSERT_EQ (all.size(), 20u + 4u * 42u);

    for (const auto& x : all)
    {
        EXPECT_EQ (x.control->getParentComponent(), &editor->content) << describe (x);
        EXPECT_TRUE ((bool) x.control->getProperties().contains (property::midiTarget)) << describe (x);
        EXPECT_EQ ((int) x.control->getProperties()[property::midiTarget], x.row) << describe (x);
        auto* tooltipClient = dynamic_cast<juce::SettableTooltipClient*> (x.control);
        ASSERT_NE (tooltipClient, nullptr);
        EXPECT_EQ (tooltipClient->getTooltip(), x.tip) << describe (x);

        switch (x.kind)
        {
            case Kind::knob: checkKnob (*editor, x); break;
            case Kind::choice: checkChoice (*editor, x); break;
            case Kind::toggle: checkToggle (*editor, x); break;
        }
    }

    // One attachment for each binding, and nothing in the lists that was not bound here.
    EXPECT_EQ (editor->sliderAttachments.size(), 18u + 4u * 32u);
    EXPECT_EQ (editor->comboAttachments.size(), 2u + 4u * 9u);
    EXPECT_EQ (editor->buttonAttachments.size(), 4u);
    EXPECT_EQ (editor->heardKnobs.size(), editor->sliderAttachments.size());
    EXPECT_EQ (editor->heardCombos.size(), editor->comboAttachments.size());
    EXPECT_EQ (editor->heardToggles.size(), editor->buttonAttachments.size());
    EXPECT_EQ (editor->captions.size(), editor->sliderAttachments.size());
    for (const auto& attachment : editor->sliderAttachments)
        EXPECT_NE (attachment, nullptr);
}

TEST_F (ControlBinding, EachFrontPanelListsItsFortyFourControlsInBindingOrder)
{
    auto editor = openEditor();
    for (int w = 0; w < 4; ++w)
    {
        auto& front = editor->fronts[(size_t) w];
        ASSERT_EQ (front.all.size(), 44u) << w;

        // combos 0, 1, knobs 0..7, LOAD, SNOW, combo 2, knobs 8..13, combo 3, knobs 14..27,
        // combos 4..6, knobs 28, 29, ARP, combos 7, 8, knobs 30, 31
        std::vector<const juce::Component*> order;
        auto combos = [&] (int a, int b) { for (int i = a; i <= b; ++i) order.push_back (&front.combos[(size_t) i]); };
        auto knobs = [&] (int a, int b) { for (int i = a; i <= b; ++i) order.push_back (&front.knobs[(size_t) i]); };
        combos (0, 1);
        knobs (0, 7);
        order.push_back (&front.load);
        order.push_back (&front.snow);
        combos (2, 2);
        knobs (8, 13);
        combos (3, 3);
        knobs (14, 27);
        combos (4, 6);
        knobs (28, 29);
        order.push_back (&front.arp);
        combos (7, 8);
        knobs (30, 31);
        ASSERT_EQ (order.size(), 44u);
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_EQ (front.all[i], order[i]) << "wind " << w << " place " << i;

        // The same order among the canvas's children.
        int previous = -1;
        for (const auto* c : front.all)
        {
            const int index = editor->content.getIndexOfChildComponent (c);
            EXPECT_GT (index, previous) << w;
            previous = index;
        }

        EXPECT_EQ (front.load.getTooltip(),
                   "LOAD: a sound of yours for SAMPLE (WAV, AIFF, FLAC). It is played from middle C. One undo step");
        EXPECT_EQ (front.snow.getTooltip(), "SNOW: back to the built-in snow (a breathed tone)");
        for (auto* button : { &front.load, &front.snow })
        {
            EXPECT_EQ (button->getProperties()[property::style].toString(), "pill");
            EXPECT_FALSE (button->getProperties().contains (property::midiTarget));
        }
        EXPECT_EQ (front.lastOscMode, -1);
    }

    // SUR's FRONT binds rows 461 + k.
    EXPECT_EQ ((int) editor->fronts[1].knobs[0].getProperties()[property::midiTarget], 475);
    EXPECT_EQ ((int) editor->fronts[1].arp.getProperties()[property::midiTarget], 504);
}

TEST_F (ControlBinding, ChangesOnBoundControlsAreUndoable)
{
    auto editor = openEditor();
    auto& um = processor->undoManager;

    struct Case
    {
        int row;
        std::function<void()> change;
    };
    const Case cases[] = {
        { 290, [&] { editor->osc1Fine.setValue (0.3, juce::sendNotificationSync); } },
        { 305, [&] { editor->wave3Table.setSelectedItemIndex (5, juce::sendNotificationSync); } },
        { 413 + 43, [&] { editor->fronts[0].arp.setToggleState (true, juce::sendNotificationSync); } },
        { 461 + 23, [&] { editor->fronts[1].knobs[8].setValue (editor->fronts[1].knobs[8].getMinimum(), juce::sendNotificationSync); } },
    };
    for (const auto& c : cases)
    {
        const float before = plain (c.row);
        vuro::compat::flushParameterState (processor->apvts);
        um.beginNewTransaction();
        c.change();
        vuro::compat::flushParameterState (processor->apvts);
        const float after = plain (c.row);
        ASSERT_NE (before, after) << c.row;

        ASSERT_TRUE (um.canUndo()) << c.row;
        um.undo();
        EXPECT_FLOAT_EQ (plain (c.row), before) << c.row;
        um.redo();
        EXPECT_FLOAT_EQ (plain (c.row), after) << c.row;
    }
}

TEST_F (ControlBinding, TheBindersRulesAtTheirEdges)
{
    // Controls bound on the editor's canvas must outlive the editor's attachments.
    VuroTorvellaEditor::Knob ferry, tempo, low, high, uncaptioned;
    VuroTorvellaEditor::Toggle named, unnamed, learned, onTempo;
    juce::ComboBox route, noWords;
    named.setButtonText ("ARP");
    learned.getProperties().set (property::midiTarget, 100003);

    auto editor = openEditor();
    auto& e = *editor;
    const auto knobsBefore = e.heardKnobs.size();
    const auto captionsBefore = e.captions.size();

    e.knob (ferry, 379, "FERRY", "tip", "roll");
    e.knob (tempo, 388, "TEMPO", "tip", "text");
    e.knob (low, -3, "LOW", "tip", "odd");
    e.knob (high, 700, "HIGH", "tip", "text");
    e.knob (uncaptioned, 314, "", "tip", "text");

    // FERRY and TEMPO carry no heard mark; the rows outside the table do, under the number given.
    EXPECT_FALSE (listed (e.heardKnobs, static_cast<juce::Slider*> (&ferry), 379));
    EXPECT_FALSE (listed (e.heardKnobs, static_cast<juce::Slider*> (&tempo), 388));
    EXPECT_TRUE (listed (e.heardKnobs, static_cast<juce::Slider*> (&low), -3));
    EXPECT_TRUE (listed (e.heardKnobs, static_cast<juce::Slider*> (&high), 700));
    EXPECT_EQ (e.heardKnobs.size(), knobsBefore + 3);
    EXPECT_EQ (e.captions.size(), captionsBefore + 4);   // the empty caption adds nothing
    EXPECT_EQ ((int) low.getProperties()[property::midiTarget], -3);
    EXPECT_EQ ((int) high.getProperties()[property::midiTarget], 700);
    EXPECT_EQ (low.getProperties()[property::side].toString(), "odd");

    // The table's nearest end supplies what the row outside it stands for.
    EXPECT_DOUBLE_EQ (low.getDoubleClickReturnValue(), getParamSpec (0).def);
    EXPECT_DOUBLE_EQ (high.getDoubleClickReturnValue(), getParamSpec (614).def);
    high.setValue (high.getMaximum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor->params[614]->getValue(), 1.0f);

    e.toggle (named, 413 + 43, "tip", "light");
    e.toggle (unnamed, 299, "tip", "");
    e.toggle (learned, 352, "tip", "pill");
    e.toggle (onTempo, 388, "tip", "pill");
    EXPECT_EQ (named.getButtonText(), "ARP");
    EXPECT_EQ (unnamed.getButtonText(), getParamSpec (299).name);
    EXPECT_TRUE (unnamed.getProperties().contains (property::style));   // set even when empty
    EXPECT_EQ (unnamed.getProperties()[property::style].toString(), "");
    EXPECT_EQ ((int) learned.getProperties()[property::midiTarget], 100003);
    EXPECT_TRUE (listed (e.heardToggles, static_cast<juce::Button*> (&onTempo), 388));   // only 378..387 are left out

    e.choice (route, 380, "ROUTE");
    e.choice (noWords, 314, "no words");
    EXPECT_FALSE (listed (e.heardCombos, &route, 380));
    EXPECT_EQ (route.getNumItems(), getParamSpec (380).choices.size());
    EXPECT_EQ (noWords.getNumItems(), 0);
    EXPECT_TRUE (listed (e.heardCombos, &noWords, 314));

    editor.reset();
}
} // namespace
