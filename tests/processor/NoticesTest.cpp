#include "ProcessorFixture.h"

#include <gtest/gtest.h>

namespace
{
using vt::test::processor::ProcessorFixture;

TEST_F (ProcessorFixture, ALineToldWhileNoEditorListensWaitsForTheNextEditor)
{
    auto& p = *processor;

    // No editor: the lines wait, oldest first, the latest few kept.
    for (int i = 1; i <= 6; ++i)
        p.tell ("LINE " + juce::String (i));
    for (int i = 3; i <= 6; ++i)
        EXPECT_EQ (p.takeWaitingNotice(), "LINE " + juce::String (i));
    EXPECT_TRUE (p.takeWaitingNotice().isEmpty());

    // An editor listening hears them at once, and nothing waits.
    juce::StringArray heard;
    p.onNotice = [&heard] (const juce::String& text) { heard.add (text); };
    p.tell ("NOW");
    EXPECT_EQ (heard, juce::StringArray { "NOW" });
    EXPECT_TRUE (p.takeWaitingNotice().isEmpty());
    p.onNotice = nullptr;
}
} // namespace
