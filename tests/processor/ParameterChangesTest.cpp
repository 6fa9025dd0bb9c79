#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

// The marks that tell the audio thread which main rows moved.
namespace
{
using vt::test::processor::ProcessorFixture;

class ParameterChanges : public ProcessorFixture
{
protected:
    std::vector<int> taken()
    {
        std::vector<int> rows;
        processor->rowChanges.take ([&rows] (int r) { rows.push_back (r); });
        return rows;
    }

    void move (int r, float knob) { processor->params[(size_t) r]->setValueNotifyingHost (knob); }
};

TEST_F (ParameterChanges, EachMovedRowIsTakenOnceInOrderAndOnlyMainRowsCount)
{
    // A new processor has every row marked: its first block reads all.
    const auto first = taken();
    ASSERT_EQ ((int) first.size(), VuroTorvellaProcessor::numParams);
    for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
        ASSERT_EQ (first[(size_t) i], i);
    EXPECT_TRUE (taken().empty());

    struct Case
    {
        std::vector<int> moved;      // in the order they move, some twice
        std::vector<int> expected;   // what is taken
    };
    const Case cases[] = {
        { { 614, 0, 64, 63, 64, 128, 413 }, { 0, 63, 64, 128, 413, 614 } },
        { { 127, 127, 127 }, { 127 } },
        { { 575, 576, 511, 512 }, { 511, 512, 575, 576 } },
    };
    for (const auto& c : cases)
    {
        float knob = 0.1f;
        for (const int r : c.moved)
            move (r, knob += 0.1f);
        EXPECT_TRUE (processor->rowChanges.any());
        EXPECT_EQ (taken(), c.expected);
        EXPECT_FALSE (processor->rowChanges.any());
    }

    // The pad's axes are no main rows (what their drive moves is).
    for (auto* axis : processor->pad->axes)
        axis->setValueNotifyingHost (0.9f);
    for (const int r : taken())
        EXPECT_LT (r, VuroTorvellaProcessor::numParams);

    processor->rowChanges.markAll();
    EXPECT_EQ ((int) taken().size(), VuroTorvellaProcessor::numParams);
}

TEST_F (ParameterChanges, AReaderThatReadsEveryTakenRowEndsWithEveryValue)
{
    // One thread moves rows, another takes the marks and reads what they point to: when the
    // mover is done and the last marks are taken, the reader holds every row's value.
    auto& p = *processor;
    std::vector<float> seen ((size_t) VuroTorvellaProcessor::numParams);
    p.rowChanges.take ([&] (int r) { seen[(size_t) r] = p.raw[(size_t) r]->load(); });

    std::atomic<bool> done { false };
    std::thread reader ([&] {
        while (! done.load())
            p.rowChanges.take ([&] (int r) { seen[(size_t) r] = p.raw[(size_t) r]->load (std::memory_order_relaxed); });
    });

    std::mt19937 random (7);
    std::uniform_int_distribution<int> anyRow (0, VuroTorvellaProcessor::numParams - 1);
    for (int i = 0; i < 100000; ++i)
        move (anyRow (random), (float) (i % 1000) / 1000.0f);

    done = true;
    reader.join();
    p.rowChanges.take ([&] (int r) { seen[(size_t) r] = p.raw[(size_t) r]->load(); });

    for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        ASSERT_EQ (seen[(size_t) r], p.raw[(size_t) r]->load()) << "row " << r;
}
} // namespace
