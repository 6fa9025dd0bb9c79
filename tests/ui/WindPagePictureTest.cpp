#include "EditorFixture.h"
#include "ui/editor/FrontTable.h"
#include "ui/editor/WindPictures.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
class WindPagePicture : public EditorFixture, public ::testing::WithParamInterface<vuro::torvella::Skin>
{
};
} // namespace

// What each wind page paints beneath its controls, at half size: the strip, the header, the
// card, the FRONT panels with their pictures, MORPH, THE KEYS and VARIATIONS. The winds differ:
// NORTE plain, SUR off, ORIENTE a SAMPLE wind without its file and no LFO module in DI RAZUR,
// PONIENTE in FM with a morph target. A stored variation's mark is its button's own to paint
// (WindPageOnScreen below), so it is not among these.
TEST_P (WindPagePicture, EachWindPageOnEachSkin)
{
    useSkin (GetParam());
    auto editor = openEditor();
    auto& e = *editor;

    setPlain (413 + 48 * 1, 0.0f);
    setPlain (413 + 48 * 2 + 12, 2.0f);
    setPlain (413 + 48 * 3 + 12, 3.0f);
    setPlain (413 + 48 * 3 + 38, 5.0f);
    auto rack = processor->rack;
    rack.patches[2].sample = "/nowhere/Night Choir.wav";
    auto& modules = rack.patches[2].modules;
    modules.erase (std::remove_if (modules.begin(), modules.end(), [] (auto& m) { return m.role == vuro::tolvane::roleLfo; }), modules.end());
    rack.morphs.push_back ({ 3, rack.patches[3].modules[2].id, 1, 0, 0.5f });
    processor->changeRack (rack, "SET UP");
    processor->selectVariation (4);
    processor->selectVariation (0);

    for (int w = 0; w < 4; ++w)
    {
        SCOPED_TRACE (w);
        e.showPage (w);
        const auto image = paintWith (600, 562, palette().window, [&e] (juce::Graphics& g) {
            g.addTransform (juce::AffineTransform::scale (0.5f));
            e.paintLayers (g);
        });
        EXPECT_TRUE (matchesReference (image, "wind-page-" + juce::String (w + 1) + "-" + vuro::torvella::skinName (GetParam()).toLowerCase()));
    }
}

INSTANTIATE_SKIN_TESTS (WindPagePicture);

namespace
{
/** An editor at 100 % on NORTE's FRONT page, its canvas kept in an image the way a window
    keeps its pixels: a paint redraws only what was asked to be repainted since the last. */
class WindPageOnScreen : public EditorFixture
{
protected:
    void SetUp() override
    {
        editor = openEditor();
        editor->stopTimer();
        editor->setSize (1200, 1124);
        editor->showPage (0);
        tick (3);
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    juce::Image screen() { return paintOnto (*editor, palette().window); }

    /** What a paint from scratch shows now. */
    juce::Image fresh()
    {
        editor->content.setBufferedToImage (false);
        auto image = screen();
        editor->content.setBufferedToImage (true);
        return image;
    }

    static bool sameIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return sameImage (a.getClippedImage (area), b.getClippedImage (area));
    }

    std::unique_ptr<VuroTorvellaEditor> editor;
};

TEST_F (WindPageOnScreen, AFrontPictureRedrawsOnTheTickAfterItsKnobMoves)
{
    namespace pictures = vuro::torvella::ui::windpictures;
    const auto& front = vuro::torvella::ui::front::knobs;
    const auto knobOf = [&] (int k) -> juce::Slider& {
        for (size_t i = 0; i < front.size(); ++i)
            if (front[i].k == k)
                return editor->fronts[0].knobs[i];
        ADD_FAILURE() << "no FRONT knob for " << k;
        return editor->fronts[0].knobs[0];
    };
    const struct
    {
        const char* what;
        int k;
        juce::Rectangle<int> well;
    } cases[] = {
        { "FILTER ENV attack", 29, pictures::envelopeWell (editor->windSections[6]) },
        { "AMP ENV sustain", 35, pictures::envelopeWell (editor->windSections[7]) },
        { "CUTOFF", 23, pictures::filterWell (editor->windSections[4]) },
        { "LFO AMOUNT", 42, pictures::lfoWell (editor->windSections[8]) },
    };

    editor->content.setBufferedToImage (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = screen();
        auto& knob = knobOf (c.k);
        knob.setValue (knob.getValue() > 0.5 * (knob.getMinimum() + knob.getMaximum()) ? knob.getMinimum() : knob.getMaximum(),
                       juce::sendNotificationSync);
        tick();
        const auto after = screen();
        const auto now = fresh();
        EXPECT_FALSE (sameIn (before, now, c.well)) << "the curve must move";
        EXPECT_TRUE (sameIn (after, now, c.well)) << "the tick leaves the picture as it was";
    }

    // A tick with nothing changed asks for none of the wells.
    auto& recorder = recordRepaints (editor->content);
    recorder.clear();
    tick (2);
    for (const auto& c : cases)
        EXPECT_FALSE (recorder.touched (c.well)) << c.what;
}

TEST_F (WindPageOnScreen, AStoredVariationSlotIsMarkedAboveItsButtonAndAnEmptyOneIsNot)
{
    processor->selectVariation (3);   // slot 4 is stored, slot 1 comes back as the current one
    processor->selectVariation (0);
    ASSERT_TRUE (processor->variations[3].has_value());
    ASSERT_FALSE (processor->variations[5].has_value());
    tick();

    const auto image = screen();
    const auto markCentre = [&] (int slot) {
        const auto& b = editor->variationButtons[(size_t) slot];
        return b.getPosition() + vuro::torvella::MarkedButton::markArea (b.getWidth()).getCentre().toInt();
    };
    const auto glow = palette().glow;
    EXPECT_TRUE (colourNear (pixel (image, markCentre (3).x, markCentre (3).y), glow, 8)) << "stored";
    EXPECT_GT (channelDistance (pixel (image, markCentre (5).x, markCentre (5).y), glow), 40) << "empty";
    EXPECT_GT (channelDistance (pixel (image, markCentre (0).x, markCentre (0).y), glow), 40) << "the current one";
}
} // namespace
