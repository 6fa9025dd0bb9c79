#include "EditorFixture.h"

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
// PONIENTE in FM with a morph target and a stored variation.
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
