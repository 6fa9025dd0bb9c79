#include "LookSheet.h"
#include "support/gui/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
class LookSheetTest : public vt::test::SkinTest
{
};

// One sheet of every widget in its states per skin, drawn by the real look-and-feel and
// compared with the reference this build made (and a person looked at).
TEST_P (LookSheetTest, EveryWidgetMatchesTheReference)
{
    vt::test::LookSheet sheet;
    const auto image = vt::test::paintOnto (sheet, palette().window);
    EXPECT_TRUE (vt::test::matchesReference (image, "look-" + vuro::torvella::skinName (GetParam()).toLowerCase()));
    EXPECT_TRUE (vt::test::sameImage (image, vt::test::paintOnto (sheet, palette().window)));
}

INSTANTIATE_SKIN_TESTS (LookSheetTest);
} // namespace
