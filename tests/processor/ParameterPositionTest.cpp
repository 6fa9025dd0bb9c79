#include "ProcessorFixture.h"

#include "params/MainParams.h"
#include "params/MainRows.h"
#include "presets/FactoryBank.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

// The 0..1 position a host reads of a row is the one float that stands for the row's value:
// after an undo, a preset or INIT the row reads exactly what a fresh processor holding that
// value reads. A host that compares or automates positions must never see a change that
// nobody made.
namespace
{
using vt::test::processor::ProcessorFixture;
using vuro::torvella::getParamSpec;
namespace row = vuro::torvella::row;

using Positions = std::vector<float>;

Positions positionsOf (VuroTorvellaProcessor& p)
{
    Positions positions;
    for (auto* parameter : p.getParameters())
        positions.push_back (parameter->getValue());
    return positions;
}

/** The rows whose positions differ bit for bit, by id, with both positions. */
std::vector<std::string> differences (VuroTorvellaProcessor& p, const Positions& now, const Positions& expected,
                                      const std::vector<int>& skipped = {})
{
    std::vector<std::string> rows;
    for (size_t i = 0; i < now.size(); ++i)
    {
        if (std::find (skipped.begin(), skipped.end(), (int) i) != skipped.end())
            continue;
        if (std::bit_cast<std::uint32_t> (now[i]) != std::bit_cast<std::uint32_t> (expected[i]))
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[(int) i]);
            std::ostringstream text;
            text << parameter->paramID << " " << std::setprecision (9) << now[i] << " / " << expected[i];
            rows.push_back (text.str());
        }
    }
    return rows;
}

/** Every main row at another value than it starts with, each in its own kind. */
VuroTorvellaProcessor::Values elsewhere (const VuroTorvellaProcessor& p)
{
    VuroTorvellaProcessor::Values values {};
    for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
    {
        const auto* parameter = p.params[(size_t) i];
        const float start = parameter->getValue();
        values[(size_t) i] = parameter->convertFrom0to1 (start < 0.5f ? 0.93f : 0.07f);
    }
    return values;
}

// The rows an INIT load keeps as they are.
const std::vector<int> keptByPresets { row::hold, row::mixLock, row::tempo };

TEST_F (ProcessorFixture, EveryRowReadsTheFreshPositionAfterAWriteAndItsUndo)
{
    const auto fresh = positionsOf (*processor);

    processor->setValues (elsewhere (*processor), "EVERY ROW");
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (differences (*processor, positionsOf (*processor), fresh), std::vector<std::string> {});

    // And the same again through redo and undo.
    ASSERT_TRUE (processor->undoManager.redo());
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (differences (*processor, positionsOf (*processor), fresh), std::vector<std::string> {});
}

TEST_F (ProcessorFixture, EveryRowReadsTheFreshPositionAfterInit)
{
    const auto fresh = positionsOf (*processor);

    auto values = elsewhere (*processor);
    for (const int kept : keptByPresets)
        values[(size_t) kept] = processor->params[(size_t) kept]->convertFrom0to1 (fresh[(size_t) kept]);
    processor->setValues (values, "EVERY ROW");

    processor->loadFactoryPreset (0);
    ASSERT_EQ (processor->held.presetName, "INIT");
    EXPECT_EQ (differences (*processor, positionsOf (*processor), fresh), std::vector<std::string> {});
}

// A fresh parameter made to start at a preset's value is the reference: a loaded preset reads
// the same positions, whatever was there before.
TEST_F (ProcessorFixture, AnyPresetLoadReadsThePositionsOfParametersStartingAtItsValues)
{
    const auto& bank = vuro::torvella::getFactoryPresets();
    for (const int index : { 1, 17, 60, 111, 112, 150 })
    {
        SCOPED_TRACE (bank[(size_t) index].name.toStdString());
        processor->setValues (elsewhere (*processor), "EVERY ROW");
        processor->loadFactoryPreset (index);

        // Presets other than INIT keep the ferry's rows too, and MIX LOCK (now on) the mixer's.
        auto kept = keptByPresets;
        for (int r = row::balundaOn; r <= row::balundaPadY; ++r)
            kept.push_back (r);
        for (const int r : { row::spread, row::width, row::output })
            kept.push_back (r);

        Positions expected = positionsOf (*processor);
        for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
        {
            auto rowStartingThere = getParamSpec (i);
            rowStartingThere.def = bank[(size_t) index].values[(size_t) i];
            expected[(size_t) i] = vuro::torvella::makeHostParameter (rowStartingThere, i)->getValue();
        }

        EXPECT_EQ (differences (*processor, positionsOf (*processor), expected, kept), std::vector<std::string> {});
    }
}
} // namespace
