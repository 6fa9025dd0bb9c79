#include "EditorFixture.h"

#include <gtest/gtest.h>

using namespace vt::test;
using vuro::torvella::Skin;

namespace
{
class TorvellaPagePicture : public EditorFixture, public ::testing::WithParamInterface<Skin>
{
};

// THE TORVELLA page at scale 1 in each skin: every control and the canvas's own painting,
// compared with the reference this build made (and a person looked at). The page view and
// the ferry strip are left out: their pictures are their own tests' business.
TEST_P (TorvellaPagePicture, ThePageMatchesTheReference)
{
    storeSettings ({ { "skin", juce::String ((int) GetParam()) }, { "scale", "1" } });
    auto editor = openEditor();
    auto& e = *editor;
    ASSERT_EQ (vuro::torvella::currentSkin(), GetParam());
    ASSERT_EQ (e.getWidth(), 1200);
    e.showPage (-1);
    e.torvellaView.setVisible (false);
    e.balundaStrip.setVisible (false);

    const auto image = paintOnto (e.content, palette().window);
    EXPECT_TRUE (matchesReference (image, "torvella-page-" + vuro::torvella::skinName (GetParam()).toLowerCase()));
}

INSTANTIATE_SKIN_TESTS (TorvellaPagePicture);
} // namespace
