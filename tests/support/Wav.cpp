/*
 * Saves rendered audio under a name built from the running test, when the environment names a
 * folder. Both overloads end in one write, and the two-channel one first copies its vectors into a
 * buffer.
 */
#include "support/Wav.h"

#include "support/Allocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace vt::test
{
namespace
{
/** The file for the next render called `what` in the running test, or none when no folder
    is named. */
juce::File nextListenFile (const juce::String& what)
{
    const char* dir = std::getenv ("VT_LISTEN_DIR");
    if (dir == nullptr || *dir == 0)
        return {};

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    auto name = test != nullptr ? juce::String (test->test_suite_name()) + "." + test->name() : juce::String ("render");
    if (what.isNotEmpty())
        name << " " << what;
    // Parameterised test names contain slashes, which a file name cannot. Counting comes after
    // this step, so names that become equal here still get different numbers.
    name = juce::File::createLegalFileName (name);

    // Shared by all renders of the process; the lock lets several threads count at once.
    static std::mutex lock;
    static std::map<juce::String, int> made;
    const std::scoped_lock hold (lock);
    // A new name starts from 0, so its first render counts 1 and gets no number, and the next gets
    // 2.
    const int count = ++made[name];

    const juce::File folder { juce::String (dir) };
    folder.createDirectory();
    return folder.getChildFile (name + (count > 1 ? " " + juce::String (count) : juce::String()) + ".wav");
}
} // namespace

void listen (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::String& what)
{
    if (std::getenv ("VT_LISTEN_DIR") == nullptr)
        return;

    const UncountedAllocations bookkeeping;
    const auto file = nextListenFile (what);
    // An empty File means the variable was set but blank. A failed write marks the test failed and
    // lets it continue.
    if (file != juce::File() && ! vuro::writeWav (file, audio, sampleRate))
        ADD_FAILURE() << "could not write " << file.getFullPathName();
}

void listen (const std::vector<float>& left, const std::vector<float>& right, double sampleRate,
             const juce::String& what)
{
    if (std::getenv ("VT_LISTEN_DIR") == nullptr)
        return;

    const UncountedAllocations bookkeeping;
    // Channels of unequal length are cut to the shorter one.
    juce::AudioBuffer<float> audio (2, (int) std::min (left.size(), right.size()));
    audio.copyFrom (0, 0, left.data(), audio.getNumSamples());
    audio.copyFrom (1, 0, right.data(), audio.getNumSamples());
    listen (audio, sampleRate, what);
}
} // namespace vt::test
