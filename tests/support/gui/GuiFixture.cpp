/*
 * Installs the look-and-feel as JUCE's default and switches the process-wide skin, resetting both
 * on destruction so the next test starts alike.
 */
#include "support/gui/GuiFixture.h"

namespace vt::test
{
GuiFixture::GuiFixture()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

GuiFixture::~GuiFixture()
{
    // The look-and-feel member dies after this body, so JUCE must let go of it first.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    vuro::torvella::currentSkin() = vuro::torvella::Skin::acero;
}

void GuiFixture::useSkin (vuro::torvella::Skin skin)
{
    vuro::torvella::currentSkin() = skin;
    lookAndFeel.applyColours();
}

std::string skinTestName (const ::testing::TestParamInfo<vuro::torvella::Skin>& info)
{
    return vuro::torvella::skinName (info.param).toStdString();
}
} // namespace vt::test
