#include "EditorFixture.h"

#include "params/MainRows.h"
#include "ui/editor/EditorSettings.h"

#include <gtest/gtest.h>

// ACERO's machined keys and the step keys' bodies kept and copied, against the same page painted
// whole every time: byte for byte the same at the window's scales, after the keys' states and
// lamps change, and the copies are really made.

using namespace vt::test;
namespace row = vuro::torvella::row;

namespace
{
/** The rotary knobs showing within `c`: each keeps its own parts. */
int shownKnobs (const juce::Component& c)
{
    int n = 0;
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->isRotary())
            ++n;
        n += shownKnobs (*child);
    }
    return n;
}

class KeyFacesKept : public EditorFixture
{
protected:
    juce::Image paint (VuroTorvellaEditor& editor, bool keeps)
    {
        auto& parts = editor.lookAndFeel.standingParts;
        parts.keeps = keeps;
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        parts.keeps = true;
        return image;
    }

    /** The page painted whole, then keeping its parts and copying them: the same bytes each
        time. Returns how many parts the copying paint copied. */
    int expectKeptIsWhole (VuroTorvellaEditor& editor)
    {
        const auto whole = paint (editor, false);
        EXPECT_TRUE (sameImage (paint (editor, true), whole)) << "the paint that keeps them";
        const int before = editor.lookAndFeel.standingParts.copies;
        EXPECT_TRUE (sameImage (paint (editor, true), whole)) << "the paint that copies them";
        return editor.lookAndFeel.standingParts.copies - before;
    }
};

TEST_F (KeyFacesKept, KeptKeysGiveTheWholePaint)
{
    storeSettings ({ { "skin", juce::String ((int) vuro::torvella::Skin::acero) } });
    auto editor = openEditor();
    ASSERT_TRUE (palette().isAcero);
    editor->showPage (-1);

    for (const float scale : { 2.0f, 0.85f, 1.15f })
    {
        SCOPED_TRACE (scale);
        const auto size = vuro::torvella::ui::settings::sizeAt (scale);
        editor->setSize (size.x, size.y);
        const int copied = expectKeptIsWhole (*editor);
        EXPECT_GE (copied, shownKnobs (*editor) + vuro::torvella::ui::steps::numKeys + 10) << "beside the knobs, the step keys' bodies and the keys";

        // Lamps lit and put out, keys turned on and off, a lane's length shortened: the states
        // the kept faces are told apart by.
        for (int s = 0; s < 16; ++s)
            setPlain (row::stepAct (0, s), (float) (s % 3 == 0 ? 1 : 0));
        setPlain (row::laneLength (0), 12.0f);
        editor->recButton.setToggleState (! editor->recButton.getToggleState(), juce::dontSendNotification);
        editor->keepButton.setToggleState (! editor->keepButton.getToggleState(), juce::dontSendNotification);
        expectKeptIsWhole (*editor);
    }
}
} // namespace
