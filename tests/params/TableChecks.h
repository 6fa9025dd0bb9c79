#pragma once

#include "params/ParamSpec.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Checks shared by the tests of both parameter tables: rows written out in full and compared
// field by field, and the choice words of choice rows.
namespace vt::test
{
inline juce::StringArray words (std::initializer_list<const char*> list)
{
    juce::StringArray a;
    for (const char* w : list)
        a.add (w);
    return a;
}

/** One row as the table must hold it. */
struct Spot
{
    int index;
    const char* id;
    const char* name;
    int kind;
    float min, max, def, centre;
    const char* unit;
};

/** Every spot against the row `spec` gives for its index, field by field. */
template <typename Spots, typename Spec>
void expectSpotRows (const Spots& spots, Spec&& spec)
{
    for (const Spot& s : spots)
    {
        const vuro::ParamRow& row = spec (s.index);
        EXPECT_EQ (row.id, s.id) << s.index;
        EXPECT_EQ (row.name, s.name) << s.id;
        EXPECT_EQ (row.kind, s.kind) << s.id;
        EXPECT_EQ (row.min, s.min) << s.id;
        EXPECT_EQ (row.max, s.max) << s.id;
        EXPECT_EQ (row.def, s.def) << s.id;
        EXPECT_EQ (row.centre, s.centre) << s.id;
        EXPECT_EQ (row.unit, s.unit) << s.id;
    }
}

/** A choice row and the words it must offer. */
struct ChoiceCase
{
    int index;
    juce::StringArray words;
};

template <typename Cases, typename Spec>
void expectChoiceWords (const Cases& cases, Spec&& spec)
{
    for (const ChoiceCase& c : cases)
        EXPECT_EQ (spec (c.index).choices, c.words) << spec (c.index).id;
}
} // namespace vt::test
