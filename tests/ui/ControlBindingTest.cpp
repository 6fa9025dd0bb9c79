#include "EditorFixture.h"

#include "params/MainParams.h"
#include "platform/JuceAdapter.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/editor/FrontTable.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vt::test;
namespace property = vuro::torvella::property;
namespace frontTable = vuro::torvella::ui::front;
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
    juce::String look;      // a knob's side, a toggle's style
    bool bipolar = false;
    int target = -1;        // "midiTarget" when it is not the row
    juce::Slider::SliderStyle sliderStyle = juce::Slider::RotaryHorizontalVerticalDrag;
    juce::StringArray items {};   // a choice's items when they are not its row's words
    const char* tip = nullptr;    // the help text, where the source keeps it in a table of its own (the FRONT panels)

    int midiTarget() const { return target >= 0 ? target : row; }
};

/** BALUNDA's rows (and TEMPO, for knobs) carry no heard mark. */
bool heard (const Expected& e)
{
    return ! (e.row >= 378 && e.row <= (e.kind == Kind::knob ? 388 : 387));
}

/** Whether a row of the parameter table holds what a control of this kind sets. A choice
    may stand for a numbered row without words of its own (a wind's OSC WAVE, whose names
    follow its OSC MODE). */
bool kindFits (Kind kind, const vuro::ParamRow& row)
{
    switch (kind)
    {
        case Kind::knob: return row.kind == vuro::ParamRow::continuous || row.kind == vuro::ParamRow::integer;
        case Kind::choice: return row.kind == vuro::ParamRow::choice || (row.kind == vuro::ParamRow::integer && row.choices.isEmpty());
        case Kind::toggle: return row.kind == vuro::ParamRow::toggle;
    }
    return false;
}

juce::String describe (const Expected& e)
{
    return "row " + juce::String (e.row) + " (" + getParamSpec (e.row).id + ")";
}

/** THE TORVELLA page's 153 controls, section by section, in the order they are bound. */
std::vector<Expected> mainPageControls (VuroTorvellaEditor& e)
{
    using K = Kind;
    std::vector<Expected> all;
    auto add = [&all] (juce::Component& c, int row, Kind kind, juce::String text, juce::String look = {}, bool bipolar = false) {
        all.push_back ({ &c, row, kind, text, look, bipolar });
    };

    for (int l = 0; l < 4; ++l)
    {
        auto& lane = e.lanes[(size_t) l];
        const int first = 5 + 7 * l;
        add (lane.dest, first, K::choice, {});
        add (lane.amount, first + 1, K::knob, "AMOUNT", "roll", true);
        add (lane.length, first + 2, K::knob, "LENGTH", "roll");
        add (lane.rate, first + 3, K::choice, {});
        add (lane.direction, first + 4, K::choice, {});
        add (lane.mutate, first + 5, K::knob, "MUTATE", "roll");
        add (lane.chance, first + 6, K::knob, "CHANCE", "roll");
    }

    add (e.seqOn, 0, K::toggle, "SEQ", "pill");
    add (e.trig, 1, K::choice, {});
    add (e.scale, 2, K::choice, {});
    add (e.keyReset, 3, K::toggle, "KEY RESET", "pill");
    add (e.swing, 4, K::knob, "SWING", "roll");
    add (e.hold, 352, K::toggle, "HOLD", "pill");
    all.back().target = 100003;   // the MIDI action HOLD

    auto osc = [&add] (std::array<VuroTorvellaEditor::Knob*, 5> knobs, int first) {
        add (*knobs[0], first, K::knob, "PITCH", "text");
        add (*knobs[1], first + 1, K::knob, "FINE", "text", true);
        add (*knobs[2], first + 2, K::knob, "WAVE", "text");
        add (*knobs[3], first + 3, K::knob, "PW", "text");
        add (*knobs[4], first + 4, K::knob, "LEVEL", "text");
    };
    osc ({ &e.osc1Pitch, &e.osc1Fine, &e.osc1Wave, &e.osc1Pw, &e.osc1Level }, 289);
    osc ({ &e.osc2Pitch, &e.osc2Fine, &e.osc2Wave, &e.osc2Pw, &e.osc2Level }, 294);
    add (e.sync, 299, K::toggle, "SYNC", "pill");
    add (e.slop, 300, K::knob, "SLOP", "roll");
    add (e.noise, 301, K::knob, "NOISE", "text");

    add (e.wavesOn, 302, K::toggle, "WAVES", "roll");
    auto wave = [&add] (juce::ComboBox& table, int tableRow, std::array<VuroTorvellaEditor::Knob*, 4> knobs, std::array<int, 4> rows) {
        add (table, tableRow, K::choice, {});
        add (*knobs[0], rows[0], K::knob, "PITCH", "text");
        add (*knobs[1], rows[1], K::knob, "FINE", "text", true);
        add (*knobs[2], rows[2], K::knob, "SCAN", "roll");
        add (*knobs[3], rows[3], K::knob, "LEVEL", "text");
    };
    wave (e.wave3Table, 305, { &e.wave3Pitch, &e.wave3Fine, &e.wave3Scan, &e.wave3Level }, { 303, 304, 306, 307 });
    wave (e.wave4Table, 310, { &e.wave4Pitch, &e.wave4Fine, &e.wave4Scan, &e.wave4Level }, { 308, 309, 311, 312 });
    add (e.ring, 313, K::knob, "RING", "roll");

    add (e.cutoff, 314, K::knob, "CUTOFF", "text");
    add (e.resonance, 315, K::knob, "RES", "text");
    add (e.filterDrive, 317, K::knob, "DRIVE", "text");
    add (e.envAmount, 318, K::knob, "ENV", "text", true);
    add (e.keyTrack, 319, K::knob, "KEY", "text");
    add (e.poles, 316, K::choice, {});
    add (e.split, 320, K::knob, "SPLIT", "text", true);
    add (e.highPass, 321, K::knob, "HIGH PASS", "text");
    add (e.velocity, 322, K::knob, "VELOCITY", "text");

    add (e.fbOn, 323, K::toggle, "FEEDBACK", "roll");
    add (e.fbTune, 324, K::knob, "TUNE", "text");
    add (e.fbAmount, 325, K::knob, "AMOUNT", "roll");
    add (e.fbDamp, 326, K::knob, "DAMP", "roll");
    add (e.heatOn, 327, K::toggle, "HEAT", "roll");
    add (e.heat, 328, K::knob, "HEAT", "roll");
    add (e.escoria, 329, K::knob, "ESCORIA", "roll");
    add (e.bits, 330, K::knob, "BITS", "roll");
    add (e.heatTone, 331, K::knob, "TONE", "roll");

    const std::array<int, 3> envFirst { 332, 336, 341 };
    const std::array<const char*, 4> envLetter { "A", "D", "S", "R" };
    for (size_t n = 0; n < 3; ++n)
        for (size_t j = 0; j < 4; ++j)
            add (e.envelopes[n][j], envFirst[n] + (int) j, K::knob, envLetter[j], n < 2 ? "text" : "roll");
    add (e.env3On, 340, K::toggle, "ENV 3", "roll");
    add (e.env3Dest, 345, K::choice, {});
    add (e.env3Amount, 346, K::knob, "AMOUNT", "roll", true);

    add (e.voiceMode, 347, K::choice, {});
    add (e.unison, 348, K::knob, "UNISON", "text");
    add (e.detune, 349, K::knob, "DETUNE", "text");
    add (e.glide, 350, K::knob, "GLIDE", "text");
    add (e.bend, 351, K::knob, "BEND", "text");
    add (e.wheelDest, 353, K::choice, {});
    add (e.wheelAmount, 354, K::knob, "WHEEL", "text", true);
    add (e.tempo, 388, K::knob, "TEMPO", "text");

    add (e.tapsOn, 355, K::toggle, "TAPS", "roll");
    for (int t = 0; t < 3; ++t)
    {
        add (e.tapTimes[(size_t) t], 356 + t, K::choice, {});
        add (e.tapLevels[(size_t) t], 359 + t, K::knob, "TAP " + juce::String (t + 1), "roll");
    }
    add (e.tapsFeedback, 362, K::knob, "FEEDBACK", "roll");
    add (e.tapsTone, 363, K::knob, "TONE", "roll");

    add (e.echoOn, 364, K::toggle, "ECHO", "roll");
    add (e.echoType, 365, K::choice, {});
    add (e.echoTime, 366, K::choice, {});
    add (e.echoFeedback, 367, K::knob, "FEEDBACK", "roll");
    add (e.echoLevel, 368, K::knob, "LEVEL", "roll");
    add (e.spaceOn, 369, K::toggle, "SPACE", "roll");
    add (e.spaceType, 370, K::choice, {});
    add (e.spaceSize, 371, K::knob, "SIZE", "roll");
    add (e.spaceDecay, 372, K::knob, "DECAY", "roll");
    add (e.spaceLevel, 373, K::knob, "LEVEL", "roll");
    add (e.spread, 374, K::knob, "SPREAD", "text");
    add (e.width, 375, K::knob, "WIDTH", "text");
    add (e.output, 376, K::knob, "OUT", "text");
    add (e.mixLock, 377, K::toggle, "LOCK", "pill");

    add (e.balundaOn, 378, K::toggle, "BALUNDA", "roll");
    add (e.balundaRoute, 380, K::choice, {});
    add (e.balundaCrossing, 384, K::choice, {});
    add (e.balundaTide, 381, K::toggle, "TIDE", "roll");
    add (e.balundaTideRate, 382, K::choice, {});
    add (e.balundaTideShape, 383, K::choice, {});
    add (e.balundaPad, 385, K::toggle, "PAD", "pill");
    add (e.balundaPadX, 386, K::knob, {}, "text");
    all.back().sliderStyle = juce::Slider::LinearHorizontal;
    add (e.balundaPadY, 387, K::knob, {}, "text");
    all.back().sliderStyle = juce::Slider::LinearVertical;
    add (e.balundaPos, 379, K::knob, "FERRY", "roll");

    for (int l = 0; l < 4; ++l)
    {
        const auto i = (size_t) l;
        add (e.lfoOn[i], 389 + 5 * l, K::toggle, "LFO " + juce::String (l + 1), "roll");
        add (e.lfoWave[i], 390 + 5 * l, K::choice, {});
        add (e.lfoRate[i], 391 + 5 * l, K::choice, {});
        add (e.lfoTarget[i], 392 + 5 * l, K::choice, {});
        add (e.lfoDepth[i], 393 + 5 * l, K::knob, "DEPTH", "roll", true);
    }
    return all;
}

/** Every wind's FRONT panel: 42 controls each, read from the panel's own table: the test
    checks that each control stands for the row, caption, help text and centre its table entry
    gives (the table's rows are checked against the parameter table apart). */
std::vector<Expected> frontControls (VuroTorvellaEditor& e)
{
    constexpr int oscWaveK = 13, oscModK = 18;
    std::vector<Expected> all;

    for (int w = 0; w < 4; ++w)
    {
        auto& panel = e.fronts[(size_t) w];
        const int first = 413 + 48 * w;
        for (size_t i = 0; i < frontTable::choices.size(); ++i)
        {
            const auto& entry = frontTable::choices[i];
            Expected x { &panel.combos[i], first + entry.k, Kind::choice, {}, {} };
            // OSC WAVE's items are the names of the OSC MODE the panel opened with (ANALOG)...
            if (entry.k == oscWaveK)
                x.items = vuro::tolvane::getOscWaveNames (0);
            x.tip = entry.tip;
            all.push_back (x);
        }
        for (size_t i = 0; i < frontTable::knobs.size(); ++i)
        {
            const auto& entry = frontTable::knobs[i];
            Expected x { &panel.knobs[i], first + entry.k, Kind::knob, entry.caption, "text", entry.bipolar };
            // ... and MOD is captioned with that mode's name for it.
            if (entry.k == oscModK)
                x.caption = "SYNC";
            x.tip = entry.tip;
            all.push_back (x);
        }
        Expected arp { &panel.arp, first + 43, Kind::toggle, "ARP", "light" };
        arp.tip = frontTable::arpTip;
        all.push_back (arp);
    }
    return all;
}

/** The layer panels' bound controls: the chips' ON and LEVEL, the wind cards, the MORPH
    sources and the two MACRO knobs. */
std::vector<Expected> layerControls (VuroTorvellaEditor& e)
{
    std::vector<Expected> all;
    for (int c = 0; c < 5; ++c)
    {
        auto& chip = e.layerChips[(size_t) c];
        const int on = c == 0 ? 409 : 413 + 48 * (c - 1);
        all.push_back ({ &chip.on, on, Kind::toggle, "ON", "light" });
        Expected level { &chip.level, on + 1, Kind::knob, {}, "text" };
        level.sliderStyle = juce::Slider::LinearHorizontal;
        all.push_back (level);
    }
    for (int w = 0; w < 4; ++w)
    {
        auto& card = e.windCards[(size_t) w];
        const int first = 413 + 48 * w;
        all.push_back ({ &card.pan, first + 2, Kind::knob, "PAN", "text", true });
        all.push_back ({ &card.octave, first + 3, Kind::knob, "OCT", "text", true });
        all.push_back ({ &card.keyLow, first + 4, Kind::knob, "LOW", "text" });
        all.push_back ({ &card.keyHigh, first + 5, Kind::knob, "HIGH", "text" });
    }
    for (int g = 0; g < 8; ++g)
        all.push_back ({ &e.sourceBoxes[(size_t) g], 607 + g, Kind::choice, {}, {} });
    all.push_back ({ &e.macroKnobs[0], 605, Kind::knob, "MACRO 1", "text" });
    all.push_back ({ &e.macroKnobs[1], 606, Kind::knob, "MACRO 2", "text" });
    return all;
}

/** The help text of a bound control. */
juce::String tipOf (const Expected& x)
{
    auto* client = dynamic_cast<juce::SettableTooltipClient*> (x.control);
    return client != nullptr ? client->getTooltip() : juce::String();
}

juce::StringArray wordsOf (const juce::String& text)
{
    juce::StringArray words;
    words.addTokens (text, " ", {});
    words.removeEmptyStrings();
    return words;
}

/** A text with its asides in brackets left out. */
juce::String withoutAsides (const juce::String& text)
{
    juce::String plain;
    int depth = 0;
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            depth = std::max (0, depth - 1);
        else if (depth == 0)
            plain += juce::String::charToString (c);
    }
    return plain;
}

/** A help text's lead: its words before the first colon (the whole text when it has none),
    asides left out. "ENV 1 (the filter): ATTACK ..." leads with "ENV 1". */
juce::StringArray leadOf (const juce::String& tip)
{
    return wordsOf (withoutAsides (tip.upToFirstOccurrenceOf (":", false, false)));
}

/** What a help text says after its lead, asides and punctuation left out, in capitals. */
juce::StringArray bodyOf (const juce::String& tip)
{
    return wordsOf (withoutAsides (tip.fromFirstOccurrenceOf (":", false, false)).removeCharacters (".,;:").toUpperCase());
}

/** Whether `part` is a run of the words of `whole` starting at word `from`. */
bool runAt (const juce::StringArray& whole, const juce::StringArray& part, int from)
{
    if (part.isEmpty() || from < 0 || from + part.size() > whole.size())
        return false;
    for (int i = 0; i < part.size(); ++i)
        if (whole[from + i] != part[i])
            return false;
    return true;
}

bool startsWith (const juce::StringArray& whole, const juce::StringArray& part) { return runAt (whole, part, 0); }
bool endsWith (const juce::StringArray& whole, const juce::StringArray& part) { return runAt (whole, part, whole.size() - part.size()); }
bool holds (const juce::StringArray& whole, const juce::StringArray& part)
{
    for (int i = 0; i < whole.size(); ++i)
        if (runAt (whole, part, i))
            return true;
    return false;
}

bool inCapitals (const juce::StringArray& words)
{
    const auto text = words.joinIntoString (" ");
    return text.isNotEmpty() && juce::CharacterFunctions::isUpperCase (text[0]) && ! text.containsAnyOf ("abcdefghijklmnopqrstuvwxyz");
}

/** The rule every help text of THE TORVELLA page and of the layer panels keeps, so that a
    text bound to the wrong control shows: its lead is in capitals and names the control. The
    lead is
    - the control's caption or its row's name ("SWING: ...", "ECHO FEEDBACK", "RESONANCE: ..."
      on the knob captioned RES), or
    - the row's name without its section ("RATE: ..." on LANE 2 RATE, "WAVE: ..." on LFO 3 WAVE), or
    - the section's word, then the row's name, or the caption when the lead also holds the row's
      name ("THE TORVELLA LEVEL" on TORVELLA LEVEL, "THE TORVELLA ON: ..." on TORVELLA captioned ON), or
    - the section's word alone, the head of the row's name, when the text goes on with the rest
      of the row's name ("ENV 1 (the filter): ATTACK ..." on ENV 1 ATTACK) or says the caption
      ("BALUNDA: where the ferry goes ..." on BALUNDA POSITION captioned FERRY). */
bool leadNamesTheControl (const Expected& x, const juce::String& tip)
{
    const auto lead = leadOf (tip);
    const auto name = wordsOf (getParamSpec (x.row).name);
    const auto caption = wordsOf (x.caption);
    if (! inCapitals (lead))
        return false;

    if (lead == caption || endsWith (name, lead))
        return true;
    if (endsWith (lead, name) || (endsWith (lead, caption) && holds (lead, name)))
        return true;
    if (startsWith (name, lead))
    {
        juce::StringArray rest;
        for (int i = lead.size(); i < name.size(); ++i)
            rest.add (name[i]);
        const auto body = bodyOf (tip);
        return startsWith (body, rest) || holds (body, caption);
    }
    return false;
}

/** A text with each run of digits turned into "#": the texts of one control in numbered
    sections (lanes 1-4, LFOs 1-4, taps 1-3, the OSCs and WAVES) differ only there. */
juce::String numbersMasked (const juce::String& text)
{
    juce::String masked;
    for (int i = 0; i < text.length(); ++i)
    {
        if (juce::CharacterFunctions::isDigit (text[i]))
        {
            masked += "#";
            while (i + 1 < text.length() && juce::CharacterFunctions::isDigit (text[i + 1]))
                ++i;
        }
        else
            masked += juce::String::charToString (text[i]);
    }
    return masked;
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

        EXPECT_EQ (knob->getSliderStyle(), x.sliderStyle) << describe (x);
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox) << describe (x);
        EXPECT_EQ (knob->getProperties()[property::side].toString(), x.look) << describe (x);
        EXPECT_EQ (knob->getProperties().contains (property::bipolar), x.bipolar) << describe (x);
        if (x.bipolar)
        {
            EXPECT_TRUE ((bool) knob->getProperties()[property::bipolar]) << describe (x);
        }

        EXPECT_EQ (listed (e.heardKnobs, static_cast<juce::Slider*> (knob), x.row), heard (x)) << describe (x);
        const bool captioned = std::find (e.captions.begin(), e.captions.end(),
                                          std::make_pair (static_cast<juce::Component*> (knob), x.caption))
                               != e.captions.end();
        EXPECT_EQ (captioned, x.caption.isNotEmpty()) << describe (x);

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
        const auto& words = x.items.isEmpty() ? getParamSpec (x.row).choices : x.items;

        ASSERT_EQ (box->getNumItems(), words.size()) << describe (x);
        for (int i = 0; i < words.size(); ++i)
        {
            EXPECT_EQ (box->getItemId (i), i + 1) << describe (x);
            EXPECT_EQ (box->getItemText (i), words[i]) << describe (x);
        }
        EXPECT_EQ (listed (e.heardCombos, box, x.row), heard (x)) << describe (x);
        if (! x.items.isEmpty())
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
        EXPECT_EQ (listed (e.heardToggles, static_cast<juce::Button*> (button), x.row), heard (x)) << describe (x);

        setPlain (x.row, 1.0f);
        EXPECT_TRUE (button->getToggleState()) << describe (x);
        button->setToggleState (false, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 0.0f) << describe (x);
        button->setToggleState (true, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (plain (x.row), 1.0f) << describe (x);
    }
};

// Every control the binders make live: its parameter, kind (and the row's kind in the
// parameter table), help text (the FRONT panels' against their table; the others' words are
// read by EveryHelpTextNamesItsControl), properties, list entries and default, and the two
// ways between control and parameter.
TEST_F (ControlBinding, EveryBoundControlStandsForItsRowBothWays)
{
    auto editor = openEditor();
    auto all = mainPageControls (*editor);
    ASSERT_EQ (all.size(), 153u);
    const auto fronts = frontControls (*editor);
    ASSERT_EQ (fronts.size(), 4u * 42u);
    all.insert (all.end(), fronts.begin(), fronts.end());
    const auto layers = layerControls (*editor);
    ASSERT_EQ (layers.size(), 10u + 16u + 8u + 2u);
    all.insert (all.end(), layers.begin(), layers.end());

    for (const auto& x : all)
    {
        EXPECT_EQ (x.control->getParentComponent(), &editor->content) << describe (x);
        EXPECT_TRUE ((bool) x.control->getProperties().contains (property::midiTarget)) << describe (x);
        EXPECT_EQ ((int) x.control->getProperties()[property::midiTarget], x.midiTarget()) << describe (x);
        ASSERT_NE (dynamic_cast<juce::SettableTooltipClient*> (x.control), nullptr) << describe (x);
        EXPECT_TRUE (tipOf (x).isNotEmpty()) << describe (x);
        if (x.tip != nullptr)
        {
            EXPECT_EQ (tipOf (x), x.tip) << describe (x);
        }
        EXPECT_TRUE (kindFits (x.kind, getParamSpec (x.row))) << describe (x);

        switch (x.kind)
        {
            case Kind::knob: checkKnob (*editor, x); break;
            case Kind::choice: checkChoice (*editor, x); break;
            case Kind::toggle: checkToggle (*editor, x); break;
        }
    }

    // One attachment for each binding, and nothing in the lists that was not bound here:
    // THE TORVELLA page's 92 knobs, 42 choices and 19 toggles, then the FRONT panels', then the
    // layer panels' 23 knobs, 8 choices and 5 toggles.
    EXPECT_EQ (editor->sliderAttachments.size(), 92u + 4u * 32u + 23u);
    EXPECT_EQ (editor->comboAttachments.size(), 42u + 4u * 9u + 8u);
    EXPECT_EQ (editor->buttonAttachments.size(), 19u + 4u + 5u);
    const auto heardCount = [&all] (Kind kind) {
        return (size_t) std::count_if (all.begin(), all.end(), [kind] (const Expected& x) { return x.kind == kind && heard (x); });
    };
    EXPECT_EQ (editor->heardKnobs.size(), heardCount (Kind::knob));
    EXPECT_EQ (editor->heardCombos.size(), heardCount (Kind::choice));
    EXPECT_EQ (editor->heardToggles.size(), heardCount (Kind::toggle));
    EXPECT_EQ (editor->heardKnobs.size(), 88u + 4u * 32u + 23u);   // FERRY, PAD X, PAD Y and TEMPO have no mark
    EXPECT_EQ (editor->captions.size(), 90u + 4u * 32u + 18u);     // PAD X, PAD Y and the chips' LEVEL have no caption
    for (const auto& attachment : editor->sliderAttachments)
        EXPECT_NE (attachment, nullptr);
}

// The help texts of THE TORVELLA page and of the layer panels, read against the controls they
// are bound to rather than against a copy of their words: each leads with the control's name
// (see leadNamesTheControl), and no two controls of different rows share a text, except one
// control in numbered sections, whose texts differ at most by the section's number.
TEST_F (ControlBinding, EveryHelpTextNamesItsControl)
{
    auto editor = openEditor();
    auto all = mainPageControls (*editor);
    const auto layers = layerControls (*editor);
    all.insert (all.end(), layers.begin(), layers.end());

    for (const auto& x : all)
        EXPECT_TRUE (leadNamesTheControl (x, tipOf (x))) << describe (x) << ": " << tipOf (x);

    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
        {
            const auto& a = all[i];
            const auto& b = all[j];
            if (a.row == b.row || numbersMasked (tipOf (a)) != numbersMasked (tipOf (b)))
                continue;
            EXPECT_TRUE (a.kind == b.kind && numbersMasked (getParamSpec (a.row).name) == numbersMasked (getParamSpec (b.row).name))
                << describe (a) << " and " << describe (b) << " share " << tipOf (a);
        }
}

// The FRONT table binds every row of a wind's panel once, each as a control of its row's kind.
TEST (FrontTable, BindsEveryPanelRowOnceAsItsKind)
{
    std::vector<int> bound;
    for (const auto& entry : frontTable::choices)
    {
        bound.push_back (entry.k);
        EXPECT_TRUE (kindFits (Kind::choice, getParamSpec (413 + entry.k))) << entry.k;
    }
    for (const auto& entry : frontTable::knobs)
    {
        bound.push_back (entry.k);
        EXPECT_TRUE (kindFits (Kind::knob, getParamSpec (413 + entry.k))) << entry.k;
        EXPECT_EQ (entry.bipolar, getParamSpec (413 + entry.k).min < 0.0f) << entry.k;
        EXPECT_STRNE (entry.caption, "") << entry.k;
    }
    bound.push_back (frontTable::arpK);
    EXPECT_TRUE (kindFits (Kind::toggle, getParamSpec (413 + frontTable::arpK)));

    // The panel's rows are the wind's 6..47: the six before belong to the wind's card and chip.
    std::sort (bound.begin(), bound.end());
    ASSERT_EQ (bound.size(), 42u);
    for (size_t i = 0; i < bound.size(); ++i)
        EXPECT_EQ (bound[i], 6 + (int) i);
}

// The page's controls join the canvas in the order they are bound, REC between the lanes'
// controls and SEQ, KEEP and the ferry strip after the BALUNDA controls, each LFO scope after
// its LFO.
TEST_F (ControlBinding, TheMainPageJoinsTheCanvasInItsBindingOrder)
{
    auto editor = openEditor();
    auto& e = *editor;
    std::vector<const juce::Component*> order;
    for (const auto& x : mainPageControls (e))
    {
        order.push_back (x.control);
        if (x.control == &e.lanes[3].chance)
            order.push_back (&e.recButton);
        if (x.control == &e.balundaPos)
        {
            order.push_back (&e.keepButton);
            order.push_back (&e.balundaStrip);
        }
        for (size_t i = 0; i < 4; ++i)
            if (x.control == &e.lfoDepth[i])
                order.push_back (&e.lfoScopes[i]);
    }

    int previous = e.content.getIndexOfChildComponent (&e.stepKeys);
    for (const auto* c : order)
    {
        const int index = e.content.getIndexOfChildComponent (c);
        EXPECT_GT (index, previous) << "place " << (&c - order.data());
        previous = index;
    }
}

// REC and KEEP are plain buttons: they act on a click, never stay pressed, and learn nothing.
TEST_F (ControlBinding, RecArmsTheShownLaneAndKeepStandsBesideTheFerry)
{
    auto editor = openEditor();
    auto& e = *editor;

    struct Case
    {
        juce::TextButton* button;
        const char* text;
    };
    const Case cases[] = { { &e.recButton, "REC" }, { &e.keepButton, "KEEP" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button->getButtonText(), c.text);
        EXPECT_EQ (leadOf (c.button->getTooltip()), wordsOf (c.text)) << c.text;   // "REC: arm the lane ..."
        EXPECT_EQ (c.button->getProperties()[property::style].toString(), "pill");
        EXPECT_FALSE (c.button->getClickingTogglesState());
        EXPECT_FALSE (c.button->getProperties().contains (property::midiTarget));
        EXPECT_EQ (c.button->getParentComponent(), &e.content);
        EXPECT_TRUE (c.button->isVisible());
    }

    // REC arms the lane shown now, and a second click stops it.
    setPlain (5 + 7 * 2, 1.0f);   // lane 3 goes to PITCH: a lane going nowhere is not armed
    e.showLane (2);
    e.recButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor->recLane, 2);
    EXPECT_FALSE (e.recButton.getToggleState());
    e.recButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor->recLane, -1);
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

        EXPECT_EQ (front.load.getTooltip(), frontTable::loadTip);
        EXPECT_EQ (front.snow.getTooltip(), frontTable::snowTip);
        for (auto* button : { &front.load, &front.snow })
        {
            EXPECT_EQ (button->getProperties()[property::style].toString(), "pill");
            EXPECT_FALSE (button->getProperties().contains (property::midiTarget));
        }
        EXPECT_EQ (front.lastOscMode, 0);   // ANALOG's names shown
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
