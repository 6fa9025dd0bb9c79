#pragma once

#include "processor/VuroTorvellaProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace vt::test::processor
{
/** A processor made headless inside a temporary HOME, so nothing reaches the real user's
    folders; the processor goes before the folder does. */
class ProcessorFixture : public ::testing::Test
{
protected:
    ProcessorFixture()
        : processor (std::make_unique<VuroTorvellaProcessor>())
    {
    }

    /** Files and folders directly inside the temporary HOME, hidden ones included. */
    int filesInHome() const
    {
        return home.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
    }

    /** What the audio thread does when it takes the offered rack. */
    void audioTakesOfferedRack()
    {
        auto& layers = processor->layers;
        const juce::SpinLock::ScopedLockType lock (layers.rackLock);
        layers.liveRack = layers.pendingRack;
    }

    TempHome home;
    std::unique_ptr<VuroTorvellaProcessor> processor;
};
} // namespace vt::test::processor
