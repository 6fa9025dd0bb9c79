#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace vt::test
{
/** Compares `actual` with the reference PNG tests/ref/<name>.png that this build made and a
    person looked at. It matches when at most 0.5 % of its pixels differ by more than 24 in
    any channel. On a mismatch (or a missing reference) <name>.actual.png and <name>.diff.png
    (differing pixels in red over a faded copy) go to the failure folder: $VT_REF_OUT, else
    the build's tests/ref-out. With VT_UPDATE_REFS=1 the reference is rewritten and the
    comparison passes. */
::testing::AssertionResult matchesReference (const juce::Image& actual, const juce::String& name);

/** The folder of the reference PNGs, and the one where failing compares leave their images. */
juce::File referenceFolder();
juce::File referenceFailureFolder();
} // namespace vt::test
