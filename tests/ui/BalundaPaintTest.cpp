#include "ProcessorRig.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "ui/views/BalundaStrip.h"

#include <gtest/gtest.h>

// Both faces of the ferry strip painted into images, in every skin: the route's fills, the
// heard dot and puck, the pad's ground and glows, the corner rows' weight bars.
namespace
{
using namespace vt::test;
namespace row = vuro::torvella::row;

constexpr int kScale = 4;   // thin lines and small dots become whole pixels

class BalundaPaint : public SkinTest
{
protected:
    void set (int r, float value)
    {
        auto* p = processor->params[(size_t) r];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void store (int slot, const juce::String& name)
    {
        auto slots = processor->shores;
        slots[(size_t) slot] = VuroTorvellaProcessor::Shore { name, vuro::torvella::makeDefaultParamSet() };
        processor->putShores (slots);
    }

    void heardPuck (float x, float y)
    {
        processor->ferry.shownPuckX = x;
        processor->ferry.shownPuckY = y;
    }

    /** The strip painted with BALUNDA on or off. */
    juce::Image paint (bool on)
    {
        set (row::balundaOn, on ? 1.0f : 0.0f);
        return paintOnto (strip, background, kScale);
    }

    /** A point of the strip's own pixels in the scaled image. */
    static juce::Colour at (const juce::Image& image, float x, float y)
    {
        return pixel (image, (int) (x * kScale), (int) (y * kScale));
    }

    std::unique_ptr<VuroTorvellaProcessor> processor = std::make_unique<VuroTorvellaProcessor>();
    vuro::torvella::ui::BalundaStrip strip { *processor };
    const juce::Colour background = palette().panel;
};

TEST_P (BalundaPaint, TheFerryFaceFillsStoredShoresOnTheRouteAndShowsWhatIsHeard)
{
    strip.setSize (320, 52);
    store (1, "Warm");
    store (2, "Off route");
    set (row::balundaRoute, 0.0f);   // 2 SHORES: A and B
    set (row::balundaPos, 0.0f);
    processor->ferry.shownPos = 1.0f;

    const auto off = paint (false);
    const auto on = paint (true);
    const auto accentFill = palette().accent.withAlpha ((juce::uint8) 0x2E);

    // A (always stored) and B are on the route: filled in accent only while BALUNDA is on.
    for (float x : { 6.0f, 46.0f })
        EXPECT_TRUE (colourNear (at (on, x, 6.0f), over (accentFill, at (off, x, 6.0f)), 3)) << x;
    // C is stored but off the route, D is empty: never filled.
    for (float x : { 86.0f, 126.0f })
        EXPECT_TRUE (colourNear (at (on, x, 6.0f), at (off, x, 6.0f), 0)) << x;

    // The heard dot: at the heard position in accent while on, on the knob in dim text while off.
    EXPECT_TRUE (colourNear (at (on, 60.0f, 43.0f), palette().accent, 2));
    EXPECT_TRUE (colourNear (at (off, 20.0f, 43.0f), palette().dimText, 2));
    EXPECT_FALSE (colourNear (at (off, 60.0f, 43.0f), palette().dimText, 2));

    // Two paints of one state are the same picture.
    EXPECT_TRUE (sameImage (on, paint (true)));
}

TEST_P (BalundaPaint, ThePadFaceShowsItsGroundThePuckTheGlowsAndTheWeightBars)
{
    strip.setSize (320, 132);
    set (row::balundaPad, 1.0f);
    set (row::balundaPadX, 0.75f);
    set (row::balundaPadY, 0.25f);
    store (1, "AB");

    // The puck heard on W: only W glows, and not as far as the middle of the top edge.
    heardPuck (0.0f, 0.0f);
    set (row::balundaPadX, 0.0f);
    set (row::balundaPadY, 0.0f);
    const auto wOn = paint (true);
    const auto wOff = paint (false);
    EXPECT_TRUE (colourNear (at (wOn, 74.0f, 8.0f), palette().well.darker (0.4f), 2));
    const auto glowOn = at (wOn, 3.0f, 112.0f), glowOff = at (wOff, 3.0f, 112.0f);
    EXPECT_LT (channelDistance (glowOn, palette().accent), channelDistance (glowOff, palette().accent));

    // The heard puck in accent at its place; the knob's own ring elsewhere.
    set (row::balundaPadX, 0.75f);
    set (row::balundaPadY, 0.25f);
    heardPuck (0.25f, 0.75f);
    const auto heard = paint (true);
    EXPECT_TRUE (colourNear (at (heard, 33.25f, 33.25f), palette().accent, 2));
    const auto offPuck = paint (false);   // off: the puck sits on the knob, in dim text
    EXPECT_TRUE (colourNear (at (offPuck, 98.75f, 98.75f), palette().dimText, 2));

    // Weight bars only while on and only for stored rows: the puck on X gives X a full bar.
    heardPuck (1.0f, 0.0f);
    const auto xOn = paint (true);
    const auto xOff = paint (false);
    const auto bar = palette().accent.withAlpha ((juce::uint8) 115);   // 0.35 + 0.1 of 255
    EXPECT_TRUE (colourNear (at (xOn, 300.0f, 31.0f), over (bar, at (xOff, 300.0f, 31.0f)), 3));
    EXPECT_TRUE (colourNear (at (xOn, 300.0f, 52.0f), at (xOff, 300.0f, 52.0f), 0));   // Y: empty slot

    // The puck in the middle: every stored row's bar is 0.31 of its full length (161 .. 210).
    heardPuck (0.5f, 0.5f);
    const auto middle = paint (true);
    EXPECT_FALSE (colourNear (at (middle, 205.0f, 31.0f), at (xOff, 205.0f, 31.0f), 0));
    EXPECT_TRUE (colourNear (at (middle, 215.0f, 31.0f), at (xOff, 215.0f, 31.0f), 0));
}

INSTANTIATE_SKIN_TESTS (BalundaPaint);
} // namespace

namespace
{
/** Both faces whole, with shores on and off the route, the tide's orbit and the glows. */
class BalundaPicture : public vt::test::GuiFixture
{
protected:
    void set (int r, float value)
    {
        auto* p = processor->params[(size_t) r];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    std::unique_ptr<VuroTorvellaProcessor> processor = std::make_unique<VuroTorvellaProcessor>();
    vuro::torvella::ui::BalundaStrip strip { *processor };
};

TEST_F (BalundaPicture, BothFacesAsTheReferencesShowThem)
{
    auto slots = processor->shores;
    for (const auto& [slot, name] : { std::pair { 1, "Warm bass" }, { 3, "Glass pad" }, { 6, "Far away" } })
        slots[(size_t) slot] = VuroTorvellaProcessor::Shore { name, vuro::torvella::makeDefaultParamSet() };
    processor->putShores (slots);

    set (row::balundaOn, 1.0f);
    set (row::balundaRoute, 3.0f);   // 5 SHORES
    set (row::balundaPos, 0.4f);
    processor->ferry.shownPos = 0.55f;
    strip.setSize (310, 52);
    EXPECT_TRUE (vt::test::matchesReference (vt::test::paintOnto (strip, palette().panel, 2), "balunda-ferry"));

    set (row::balundaPad, 1.0f);
    set (row::balundaTide, 1.0f);
    set (row::balundaTideShape, 0.0f);
    set (row::balundaPadX, 0.5f);
    set (row::balundaPadY, 0.5f);
    processor->ferry.shownPuckX = 0.7f;
    processor->ferry.shownPuckY = 0.35f;
    strip.setSize (310, 132);
    EXPECT_TRUE (vt::test::matchesReference (vt::test::paintOnto (strip, palette().panel, 2), "balunda-pad"));
}
} // namespace
