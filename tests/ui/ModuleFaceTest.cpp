#include "rackmodel/ModuleCatalogue.h"
#include "rackmodel/RackModel.h"
#include "support/gui/GuiHarness.h"
#include "ui/look/LookAndFeel.h"
#include "ui/winds/ModuleFace.h"
#include "ui/winds/RackGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

// Every module kind's face at the window's sizes: each jack name and knob caption stands beside
// its own control, clear of every control's picture and of every other text, never drawn lower
// than its font, cut only with the ellipsis.

using namespace vuro::tolvane;
using namespace vuro::tolvane::ui;
namespace textfit = vuro::torvella::textfit;

namespace
{
const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
constexpr float fontHeight = 10.0f;   // the data face's smallest height, which both texts are drawn at

/** The data face's widths as the window draws them at `scale`, in design pixels. */
textfit::Measure drawnAt (float scale)
{
    const auto font = vuro::torvella::LookAndFeel::data (fontHeight);
    const auto physical = font.withHeight (font.getHeight() * scale);
    return [physical, scale] (const juce::String& text) { return physical.getStringWidthFloat (text) / scale; };
}

/** What is drawn of a control, from the painting's own numbers: a jack's ring (radius 5, stroke
    1.5), a knob's arcs (radius 11, the value stroke 2.4) open below, where only its body (radius
    7) and the arc ends (at 0.4 pi either side of six o'clock) reach; a field of 28 x 13 and a
    lamp of 14 x 10, each outlined 0.8 wide. */
juce::Rectangle<float> ringAround (juce::Point<float> c)
{
    return juce::Rectangle<float> (10.0f, 10.0f).withCentre (c).expanded (0.75f);
}

juce::Rectangle<float> pictureOf (KnobLook look, juce::Point<float> c)
{
    const float pi = juce::MathConstants<float>::pi;
    switch (look)
    {
        case KnobLook::field: return juce::Rectangle<float> (28.0f, 13.0f).withCentre (c).expanded (0.4f);
        case KnobLook::lamp:  return juce::Rectangle<float> (14.0f, 10.0f).withCentre (c).expanded (0.4f);
        case KnobLook::dial:
        default:
        {
            const float outer = 11.0f + 1.2f;
            const float arcEnd = c.y + 11.0f * std::cos (0.2f * pi) + 1.2f;
            return { c.x - outer, c.y - outer, 2.0f * outer, std::max (arcEnd, c.y + 7.0f) - (c.y - outer) };
        }
    }
}

struct Kind
{
    juce::String what;
    juce::Rectangle<float> box;
    FaceContent content;
};

/** Every kind of the catalogue, an OSC in each of its four modes (its SHAPE and MOD are named
    after the mode), and an ENV in each of its front roles. */
std::vector<Kind> everyKind()
{
    std::vector<Kind> kinds;
    for (int type = 0; type < kNumModuleTypes; ++type)
    {
        const auto& spec = getModuleSpec (type);
        Module m;
        m.type = type;
        Kind kind { spec.name, moduleBox (m), {} };
        for (int i = 0; i < spec.numInputs; ++i)
            kind.content.inputs.push_back (spec.inputs[(size_t) i].name);
        for (int o = 0; o < spec.numOutputs; ++o)
            kind.content.outputs.push_back (spec.outputs[(size_t) o].name);
        for (int k = 0; k < spec.numParams; ++k)
        {
            kind.content.captions.push_back (spec.params[(size_t) k].name);
            kind.content.looks.push_back (knobLook (m, k));
        }

        if (type == typeOsc)
            for (int mode = 0; mode < 4; ++mode)
            {
                auto osc = kind;
                osc.what << " " << getChoices (typeOsc, 0)[mode];
                osc.content.captions[4] = getOscShapeName (mode);
                osc.content.captions[6] = getOscModName (mode);
                kinds.push_back (osc);
            }
        else
            kinds.push_back (kind);
    }
    return kinds;
}

bool overlap (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    constexpr float touch = 1.0e-3f;
    return a.getX() < b.getRight() - touch && b.getX() < a.getRight() - touch && a.getY() < b.getBottom() - touch && b.getY() < a.getBottom() - touch;
}

struct Placed
{
    juce::String what;
    const FaceText* text;
    juce::Rectangle<float> control;   // its own control's picture
};
} // namespace

TEST (ModuleFace, EveryTextOfEveryKindStandsClearBesideItsControlAtEverySize)
{
    for (const float scale : { 0.7f, 0.85f, 1.5f })
    {
        const auto measure = drawnAt (scale);
        for (const auto& kind : everyKind())
        {
            SCOPED_TRACE ((kind.what + " at " + juce::String (juce::roundToInt (scale * 100)) + " %").toStdString());
            const auto& content = kind.content;
            const auto box = kind.box;
            const auto face = layOutFace (box, content, measure);
            ASSERT_EQ (face.inputNames.size(), content.inputs.size());
            ASSERT_EQ (face.outputNames.size(), content.outputs.size());
            ASSERT_EQ (face.captions.size(), content.captions.size());

            // The controls where the floor puts them, drawn as the painting draws them.
            std::vector<juce::Rectangle<float>> controls;
            std::vector<Placed> texts;
            for (size_t i = 0; i < content.inputs.size(); ++i)
            {
                controls.push_back (ringAround (inputJackCentre (box, (int) i)));
                texts.push_back ({ "input " + content.inputs[i], &face.inputNames[i], controls.back() });
            }
            for (size_t o = 0; o < content.outputs.size(); ++o)
            {
                controls.push_back (ringAround (outputJackCentre (box, (int) o)));
                texts.push_back ({ "output " + content.outputs[o], &face.outputNames[o], controls.back() });
            }
            for (size_t k = 0; k < content.captions.size(); ++k)
            {
                controls.push_back (pictureOf (content.looks[k], knobCentre (box, (int) k)));
                texts.push_back ({ "caption " + content.captions[k], &face.captions[k], controls.back() });
            }

            const juce::Rectangle<float> belowTitle = box.withTrimmedTop (rackFloor::titleHeight);
            for (size_t t = 0; t < texts.size(); ++t)
            {
                const auto& [what, text, own] = texts[t];
                SCOPED_TRACE (what.toStdString());
                const auto& area = text->area;
                const juce::String whole = what.fromFirstOccurrenceOf (" ", false, false);

                // Drawn whole in height, inside its area, below the title bar, in the box.
                EXPECT_GE (area.getHeight(), 0.8f * fontHeight);
                EXPECT_TRUE (belowTitle.expanded (1.0e-3f).contains (area)) << area.toString();
                ASSERT_TRUE (text->line.text.isNotEmpty()) << "nothing left of it";
                EXPECT_LE (measure (text->line.text) * text->line.scale, area.getWidth() + 1.0e-2f);
                EXPECT_GE (text->line.scale, 0.6f - 1.0e-4f);
                if (text->line.text != whole)
                {
                    EXPECT_TRUE (text->line.text.endsWith (ellipsis)) << text->line.text;
                    EXPECT_TRUE (whole.startsWith (text->line.text.dropLastCharacters (1))) << text->line.text;
                }

                // Clear of every control, its own included, and of every other text.
                for (const auto& c : controls)
                    EXPECT_FALSE (overlap (area, c)) << area.toString() << " over the control " << c.toString();
                // Two texts on one line stand a blank apart, so that they never read as one word.
                for (size_t u = t + 1; u < texts.size(); ++u)
                    EXPECT_FALSE (overlap (area.expanded (moduleFace::captionGap - 1.0e-3f, 0.0f), texts[u].text->area))
                        << area.toString() << " beside " << texts[u].what << " " << texts[u].text->area.toString();

                // Beside its own control: a jack name level with its jack, on its side of the box;
                // a caption under its knob, over the knob's centre.
                if (what.startsWith ("caption"))
                {
                    EXPECT_LE (area.getX(), own.getCentreX() + 1.0e-3f);
                    EXPECT_GE (area.getRight(), own.getCentreX() - 1.0e-3f);
                    EXPECT_GE (area.getY(), own.getBottom() - 1.0e-3f);
                    EXPECT_LE (area.getY(), own.getBottom() + 7.0f);
                }
                else
                {
                    EXPECT_LE (std::abs (area.getCentreY() - own.getCentreY()), 7.0f + 1.0e-3f);
                    if (what.startsWith ("input"))
                        EXPECT_LE (area.getX(), own.getRight() + 2.0f);
                    else
                        EXPECT_GE (area.getRight(), own.getX() - 2.0f);
                }
            }
        }
    }
}

TEST (ModuleFace, TheTextsTheWindowHidUnderControlsAndEachOtherReadWhole)
{
    // What a person saw covered or run together at 85 %: here each is whole, narrowed at most to
    // the smallest scale, and neighbouring captions stand a blank apart.
    const auto measure = drawnAt (0.85f);
    const auto kinds = everyKind();
    const auto faceOf = [&] (const juce::String& what)
    {
        for (const auto& k : kinds)
            if (k.what == what)
                return std::make_pair (layOutFace (k.box, k.content, measure), k.content);
        ADD_FAILURE() << "no kind " << what;
        return std::make_pair (ModuleFace {}, FaceContent {});
    };
    const auto wholeName = [&] (const juce::String& what, bool input, int port)
    {
        const auto [face, content] = faceOf (what);
        const auto& names = input ? face.inputNames : face.outputNames;
        return names[(size_t) port].line.text == (input ? content.inputs : content.outputs)[(size_t) port];
    };
    const auto wholeCaption = [&] (const juce::String& what, int knob)
    {
        const auto [face, content] = faceOf (what);
        return face.captions[(size_t) knob].line.text == content.captions[(size_t) knob];
    };

    EXPECT_TRUE (wholeName ("OSC ANALOG", true, 0));   // PITCH beside the ANALOG field
    EXPECT_TRUE (wholeName ("OSC ANALOG", true, 1));   // MOD
    EXPECT_TRUE (wholeName ("ENV", true, 0));          // GATE beside ATTACK
    EXPECT_TRUE (wholeName ("LFO", true, 0));          // RATE beside the TRIANGLE field
    EXPECT_TRUE (wholeName ("LFO", true, 1));          // RESET
    EXPECT_TRUE (wholeName ("FILTER", true, 1));       // CUTOFF under the LP 24 field
    EXPECT_TRUE (wholeName ("STEPS", false, 1));       // GATE beside the eighth step
    for (const int k : { 0, 1, 3, 4 })
        EXPECT_TRUE (wholeCaption ("SINE", k)) << k;   // PITCH FINE, PM LEVEL
    for (const int k : { 8, 9, 10 })
        EXPECT_TRUE (wholeCaption ("STEPS", k)) << k;  // LENGTH RATE SLIDE
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE (wholeCaption ("FOLD", k)) << k;   // FOLD SYMMETRY MIX

    const auto [sine, content] = faceOf ("SINE");
    EXPECT_GE (sine.captions[1].area.getX() - sine.captions[0].area.getRight(), moduleFace::captionGap - 1.0e-3f);
}
