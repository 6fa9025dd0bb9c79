#pragma once

#include "support/TempHome.h"
#include "ui/look/LookAndFeel.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vuro::torvella
{
/** Skins print by name in test output. */
inline void PrintTo (Skin skin, std::ostream* os)
{
    *os << skinName (skin);
}
} // namespace vuro::torvella

namespace vt::test
{
/** A fresh temporary HOME, JUCE's GUI initialised and the program's look-and-feel installed as
    the default for the test's lifetime; the skin goes back to ACERO afterwards. */
class GuiFixture : public ::testing::Test
{
protected:
    GuiFixture();
    ~GuiFixture() override;

    /** Makes `skin` current and writes its colours into the look-and-feel, as a skin change
        of the editor does. */
    void useSkin (vuro::torvella::Skin skin);

    const vuro::torvella::Palette& palette() const { return vuro::torvella::currentPalette(); }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    vuro::torvella::LookAndFeel lookAndFeel;
};

/** GuiFixture run once per skin; the skin is current when the test body starts. */
class SkinTest : public GuiFixture, public ::testing::WithParamInterface<vuro::torvella::Skin>
{
protected:
    SkinTest() { useSkin (GetParam()); }
};

/** "VURO", "NOCHE", ... as the test names' suffix. */
std::string skinTestName (const ::testing::TestParamInfo<vuro::torvella::Skin>& info);
} // namespace vt::test

#define INSTANTIATE_SKIN_TESTS(suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P (Skins, suite,                                                                \
                              ::testing::Values (vuro::torvella::Skin::vuro, vuro::torvella::Skin::noche,  \
                                                 vuro::torvella::Skin::acero, vuro::torvella::Skin::rojo), \
                              vt::test::skinTestName)
