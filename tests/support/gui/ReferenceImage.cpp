/*
 * Checks a painted image against a stored PNG, or rewrites that PNG when the environment asks for
 * it. A comparison runs from loading the reference, through a size check, to counting the pixels
 * that are too far off. Small differences are tolerated in two ways: per channel, and as a share
 * of the whole image. The failing paths try to leave images behind for a person to look at.
 */
#include "support/gui/ReferenceImage.h"

#include "support/gui/PixelProbe.h"

#include <cstdlib>

namespace vt::test
{
namespace
{
// A difference of exactly 24 still counts as equal, since the tests use a strict "greater than".
constexpr int channelTolerance = 24;
// An image of 620 x 104 has 64480 pixels, so 322 of them may be off and 323 fail.
constexpr double allowedFraction = 0.005;

bool updating()
{
    // The value is read as a number: unset, "0" and a word such as "yes" all leave updating off.
    const char* flag = std::getenv ("VT_UPDATE_REFS");
    return flag != nullptr && juce::String (flag).getIntValue() != 0;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // A JUCE file stream opens an existing file at its end, so without this the new PNG would be
    // appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

/** Differing pixels in red over a faded grey copy of the reference. */
juce::Image differenceImage (const juce::Image& actual, const juce::Image& reference)
{
    juce::Image diff (juce::Image::ARGB, actual.getWidth(), actual.getHeight(), true);
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
        {
            const auto a = actual.getPixelAt (x, y), r = reference.getPixelAt (x, y);
            const bool off = channelDistance (a, r) > channelTolerance;
            // Grey runs from 64 for black to 128 for white, dim enough for the red to stand out.
            const auto grey = (juce::uint8) (64 + r.getPerceivedBrightness() * 64.0f);
            diff.setPixelAt (x, y, off ? juce::Colour (0xffff2020) : juce::Colour (grey, grey, grey));
        }
    return diff;
}
} // namespace

juce::File referenceFolder()
{
    return juce::File (VT_REF_DIR);
}

juce::File referenceFailureFolder()
{
    if (const char* out = std::getenv ("VT_REF_OUT"))
        return juce::File (out);
    return juce::File (VT_REF_OUT_DIR);
}

::testing::AssertionResult matchesReference (const juce::Image& actual, const juce::String& name)
{
    const auto reference = referenceFolder().getChildFile (name + ".png");
    const auto failures = referenceFailureFolder();

    // Decided before any reference is loaded, so a picture that has none yet can be created this
    // way.
    if (updating())
    {
        if (! writePng (actual, reference))
            return ::testing::AssertionFailure() << "could not write " << reference.getFullPathName();
        return ::testing::AssertionSuccess() << "rewrote " << reference.getFullPathName();
    }

    const auto leaveActual = [&] { writePng (actual, failures.getChildFile (name + ".actual.png")); };

    const auto expected = juce::ImageFileFormat::loadFrom (reference);
    if (! expected.isValid())
    {
        leaveActual();
        return ::testing::AssertionFailure() << "no reference " << reference.getFullPathName()
                                             << "; run with VT_UPDATE_REFS=1 to make it, then look at it";
    }
    if (expected.getBounds() != actual.getBounds())
    {
        // A pixel by pixel difference needs equal sizes, so only the actual image is written here.
        leaveActual();
        return ::testing::AssertionFailure() << name << ": size " << actual.getWidth() << "x" << actual.getHeight()
                                             << ", reference " << expected.getWidth() << "x" << expected.getHeight();
    }

    int off = 0;
    for (int y = 0; y < actual.getHeight(); ++y)
        for (int x = 0; x < actual.getWidth(); ++x)
            if (channelDistance (actual.getPixelAt (x, y), expected.getPixelAt (x, y)) > channelTolerance)
                ++off;

    const double fraction = (double) off / (double) (actual.getWidth() * actual.getHeight());
    if (fraction <= allowedFraction)
        return ::testing::AssertionSuccess();

    leaveActual();
    writePng (differenceImage (actual, expected), failures.getChildFile (name + ".diff.png"));
    return ::testing::AssertionFailure() << name << ": " << off << " pixels (" << fraction * 100.0
                                         << " %) differ from the reference by more than " << channelTolerance
                                         << "; see " << failures.getFullPathName();
}
} // namespace vt::test
