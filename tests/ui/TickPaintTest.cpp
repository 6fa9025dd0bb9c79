#include "EditorFixture.h"

#include <gtest/gtest.h>

// What a window paints for the editor's tick on a silent main page: THE TORVELLA's melt, which
// moves by design, and nothing beneath it. The paint goes through a renderer that counts its
// drawing calls; the region is the one the tick asks the window for.

using namespace vt::test;

namespace
{
/** The software renderer, counting every call that draws. */
class CountingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
    int draws = 0;

    void fillRect (const juce::Rectangle<int>& r, bool replace) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillRect (r, replace); }
    void fillRect (const juce::Rectangle<float>& r) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillRect (r); }
    void fillRectList (const juce::RectangleList<float>& list) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillRectList (list); }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override { ++draws, LowLevelGraphicsSoftwareRenderer::fillPath (p, t); }
    void drawImage (const juce::Image& i, const juce::AffineTransform& t) override { ++draws, LowLevelGraphicsSoftwareRenderer::drawImage (i, t); }
    void drawGlyph (int glyph, const juce::AffineTransform& t) override { ++draws, LowLevelGraphicsSoftwareRenderer::drawGlyph (glyph, t); }
    void drawLine (const juce::Line<float>& line) override { ++draws, LowLevelGraphicsSoftwareRenderer::drawLine (line); }
};

class TickPaint : public EditorFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (TickPaint, ASilentTickPaintsTheMeltAndNothingBeneathIt)
{
    storeSettings ({ { "scale", GetParam() } });
    auto editor = openEditor();
    editor->showPage (-1);
    auto& layer = editor->torvellaView.getMeltLayer();
    ASSERT_TRUE (layer.isOpaque());
    ASSERT_TRUE (editor->torvellaView.meltBand().toFloat().contains (editor->torvellaView.geometry().meltArea()));

    // The window's pixels a repaint of the layer asks for: those it touches.
    const auto region = editor->getLocalArea (&layer, layer.getLocalBounds());
    const auto count = [&] (juce::Component& painted, juce::Rectangle<int> clip, float scale) {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        CountingRenderer renderer (image);
        juce::Graphics g (renderer);
        if (! clip.isEmpty())
            g.reduceClipRegion (clip);
        g.addTransform (juce::AffineTransform::scale (scale));
        painted.paintEntireComponent (g, false);
        return renderer.draws;
    };

    const int tick = count (*editor, region, 1.0f);
    const int meltAlone = count (layer, {}, editor->content.getTransform().mat00);
    EXPECT_GT (meltAlone, 10);
    EXPECT_LE (tick, meltAlone + 1) << "the editor's own ground, then the melt: nothing of the canvas or the view";
}

INSTANTIATE_TEST_SUITE_P (Scales, TickPaint, ::testing::Values ("0.85", "1", "0.7"));
} // namespace
