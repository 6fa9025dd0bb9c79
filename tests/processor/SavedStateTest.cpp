/*
 * Checks what a saved state holds and what a load makes of it. The writing tests set up the
 * fixture's processor, save it and inspect either the raw block or the tree parsed from it. The
 * loading tests go the other way: they write XML by hand or edit a saved tree, load it and read
 * the processor's members. Several of them first move the processor away from the expected result,
 * so that a load which did nothing would fail. Between them they fix the order of attributes and
 * children, the clamping ranges, and which missing parts fall back to defaults and which stay
 * untouched.
 */
#include "SavedStateFixture.h"

#include "params/MainRows.h"
#include "processor/ValuesString.h"

#include <set>

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::blockOfText;
using vt::test::processor::SavedStateFixture;
using vt::test::processor::sameEverything;
using vt::test::processor::shoreOf;
using vt::test::processor::textOf;
using vt::test::processor::treeOf;

using SavedState = SavedStateFixture;

// Splits at single spaces with no quote characters, so each id=value pair is one token. Two spaces
// in a row would yield an empty token and upset the counts the tests compare; a missing attribute
// yields no tokens.
juce::StringArray tokensOf (const juce::ValueTree& element)
{
    return juce::StringArray::fromTokens (element.getProperty ("values").toString(), " ", {});
}

// Goes through the formatter for stored values, so a test compares the rounded text and not the
// exact float, which a values string does not keep.
juce::String tokenOf (int r, float value)
{
    return vuro::torvella::getParamSpec (r).id + "=" + vuro::torvella::formatStoredValue (value);
}

//==============================================================================
// Writing.

TEST_F (SavedState, TheBlockIsJucesBinaryWrapperOfOneLineOfXml)
{
    const auto block = save();
    // Eight header bytes and the closing zero make nine, so a block that holds any XML is longer
    // than that.
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // The marker JUCE puts before binary XML, low byte first.
    EXPECT_EQ (std::vector<juce::uint8> (bytes, bytes + 4), (std::vector<juce::uint8> { 0x56, 0x43, 0x32, 0x21 }));
    // The stored length counts the text alone, without the eight header bytes and the closing
    // zero: a block of 109 bytes says 100.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    // A space follows the declaration where a multi-line format would put a line break. Each side
    // of the round trip depends on this exact text, because the test below compares whole blocks.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VURO_TORVELLA ")) << text.substring (0, 80);
    EXPECT_FALSE (text.containsAnyOf ("\r\n\t"));

    // The layout JUCE itself gives the same XML: hosts that stored such blocks read ours.
    juce::MemoryBlock reference;
    // Parsing the text and letting JUCE wrap it again must give the same bytes, so this one
    // comparison covers the header, the length, the formatting and the terminator together.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), reference);
    EXPECT_EQ (reference, block);
}

TEST_F (SavedState, TheRootHoldsItsAttributesAndChildrenInOrder)
{
    processor->held = { "GLASS RAIN", 12 };
    processor->shownPage = 2;
    processor->focusLayer = 1;
    setRows ({ row::cutoff }, 0.5f);

    const auto tree = savedTree();
    ASSERT_TRUE (tree.hasType ("VURO_TORVELLA"));

    // A tree parsed from XML keeps its properties in the order the attributes were written, so
    // checking by index checks the order in the text.
    const juce::StringArray attributes { "presetName", "factory", "version", "shownPage", "focusLayer" };
    ASSERT_EQ (tree.getNumProperties(), attributes.size());
    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), attributes[i]);

    EXPECT_EQ (tree.getProperty ("presetName").toString(), "GLASS RAIN");
    EXPECT_EQ (tree.getProperty ("factory").toString(), "12");
    EXPECT_EQ (tree.getProperty ("version").toString(), "0.2.3");
    EXPECT_EQ (tree.getProperty ("shownPage").toString(), "2");
    EXPECT_EQ (tree.getProperty ("focusLayer").toString(), "1");

    // The parameter state's children (a PARAM per parameter and the pad's settings), then the
    // five children of the state itself.
    std::set<juce::String> ids;
    int params = 0, pads = 0;
    // The last five children are found by counting back from the end, because the number before
    // them follows the parameter count. PARAM and PAD may come in any order among themselves.
    const int n = tree.getNumChildren();
    ASSERT_GT (n, 5);
    for (int i = 0; i < n - 5; ++i)
    {
        const auto child = tree.getChild (i);
        if (child.hasType ("PARAM"))
        {
            ++params;
            ids.insert (child.getProperty ("id").toString());
        }
        else
        {
            EXPECT_TRUE (child.hasType ("PAD")) << child.getType().toString();
            ++pads;
        }
    }
    EXPECT_EQ (params, VuroTorvellaProcessor::numParams + VuroTorvellaProcessor::numPadAxes);
    // A set drops duplicates, so equal counts mean that no parameter id was written twice.
    EXPECT_EQ ((int) ids.size(), params);
    EXPECT_EQ (pads, 1);
    // The pad axes are parameters beyond numParams, which is why the count above adds numPadAxes.
    for (const auto* id : { "padX", "padY", "padZ", "padW" })
        EXPECT_EQ (ids.count (id), 1u) << id;

    const char* const last[] = { "RACK", "VARIATIONS", "MIDI_MAP", "MIDI_SETTINGS", "BALUNDA" };
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (tree.getChild (n - 5 + i).hasType (last[i])) << i;

    // Values are plain, not normalised.
    EXPECT_FLOAT_EQ ((float) paramOf (tree, row::cutoff).getProperty ("value"), plain (row::cutoff));
    // A normalised value could not pass 1, so this fails on one even if the comparison above were
    // fooled.
    EXPECT_GT ((float) paramOf (tree, row::cutoff).getProperty ("value"), 1000.0f);
}

TEST_F (SavedState, MidiSettingsAreWrittenAsTheirFourAttributes)
{
    // All four settings differ from what a load falls back to (0, on, off, 1), so a writer that
    // put out defaults would be caught.
    processor->midiChannel = 5;
    processor->midiProgramChange = false;
    processor->midiThru = true;
    processor->midiOutChannel = 9;

    const auto settings = savedTree().getChildWithName ("MIDI_SETTINGS");
    ASSERT_EQ (settings.getNumProperties(), 4);
    const char* const names[] = { "channel", "programChange", "thru", "outChannel" };
    // Compared as text: the flags have to be written as 0 and 1, not as words.
    const char* const values[] = { "5", "0", "1", "9" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (settings.getPropertyName (i).toString(), names[i]);
        EXPECT_EQ (settings.getProperty (names[i]).toString(), values[i]);
    }
}

TEST_F (SavedState, FilledVariationsKeepTheirWindRowsAndRack)
{
    auto values = plainValues();
    values[(size_t) row::wind (2, 5)] = valueAt (row::wind (2, 5), 0.3f);
    // The slot is filled directly and not through selectVariation, which would also store the
    // playing sound into the slot being left and add a second VARIATION.
    processor->variations[2] = VuroTorvellaProcessor::Variation { values, movedRack (2.0f) };
    processor->currentVariation = 2;

    const auto variationsTree = savedTree().getChildWithName ("VARIATIONS");
    EXPECT_EQ (variationsTree.getProperty ("current").toString(), "2");
    ASSERT_EQ (variationsTree.getNumChildren(), 1);   // empty slots are not written

    const auto variation = variationsTree.getChild (0);
    EXPECT_TRUE (variation.hasType ("VARIATION"));
    EXPECT_EQ (variation.getProperty ("index").toString(), "2");
    EXPECT_TRUE (vuro::tolvane::rackFromTree (variation.getChildWithName ("RACK")) == movedRack (2.0f));

    const auto tokens = tokensOf (variation);
    // One token per row from firstWind to the end of the table. The rows below the winds are left
    // out, and a load fills them from the loaded sound.
    ASSERT_EQ (tokens.size(), VuroTorvellaProcessor::numParams - row::firstWind);
    EXPECT_EQ (tokens[0], tokenOf (row::firstWind, values[(size_t) row::firstWind]));
    // This value was put into the slot alone and never set on the playing parameters, so the token
    // has to come from the variation's own values.
    EXPECT_TRUE (tokens.contains (tokenOf (row::wind (2, 5), values[(size_t) row::wind (2, 5)])));
}

TEST_F (SavedState, StoredShoresAreWrittenWithoutThePlayingRows)
{
    std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> slots;
    // Slot 0 is filled on purpose, to show that the writer skips it even when it holds a shore.
    slots[0] = shoreOf ("NEVER", {});
    slots[1] = shoreOf ("DUSK", { { row::cutoff, 1234.5678f } });
    slots[6] = shoreOf ("DAWN", { { row::resonance, 0.2f } });
    processor->putShores (slots);

    const auto balunda = savedTree().getChildWithName ("BALUNDA");
    ASSERT_EQ (balunda.getNumChildren(), 2);   // slot 0 is the knobs: never written

    const auto dusk = balunda.getChild (0);
    EXPECT_TRUE (dusk.hasType ("SHORE"));
    EXPECT_EQ (dusk.getProperty ("index").toString(), "1");
    EXPECT_EQ (dusk.getProperty ("name").toString(), "DUSK");
    EXPECT_EQ (balunda.getChild (1).getProperty ("index").toString(), "6");

    const auto tokens = tokensOf (dusk);
    // Thirteen rows stay out of a shore's string; the five checked below are among them.
    EXPECT_EQ (tokens.size(), VuroTorvellaProcessor::numParams - 13);
    // Six significant digits are kept, so 1234.5678 is written as 1234.57.
    EXPECT_TRUE (tokens.contains ("cutoff=1234.57"));
    // The space before the id and the equals sign after it keep the search from matching the tail
    // of a longer id.
    for (const int r : { row::hold, row::mixLock, row::balundaOn, row::balundaPadY, row::tempo })
        EXPECT_FALSE (dusk.getProperty ("values").toString().contains (" " + vuro::torvella::getParamSpec (r).id + "="))
            << r;
    // Rows the shore was not given are still written, with the table's default, so the string does
    // not depend on which rows were changed.
    EXPECT_TRUE (tokens.contains (tokenOf (row::spread, vuro::torvella::getParamSpec (row::spread).def)));
    EXPECT_TRUE (tokens.contains (tokenOf (row::lfo1On, vuro::torvella::getParamSpec (row::lfo1On).def)));
}

TEST_F (SavedState, SavingChangesNothingAndTwoSavesAreTheSame)
{
    setRows ({ row::cutoff, row::wind (0, 4) }, 0.3f);
    const auto before = everything();
    const int steps = undoSteps();

    // A save that altered its own input would show in the second block, one that touched other
    // members in the comparison with everything(), and one that recorded a change in the undo
    // count.
    const auto first = save();
    const auto second = save();

    EXPECT_EQ (first, second);
    EXPECT_TRUE (sameEverything (before, everything()));
    EXPECT_EQ (undoSteps(), steps);
}

//==============================================================================
// Loading.

TEST_F (SavedState, RootAttributesAreClampedAndTakeTheirDefaultsWhenAbsent)
{
    // The factory index is held between 0 and the last program, so 999 ends up here.
    const int lastProgram = processor->getNumPrograms() - 1;

    struct Case
    {
        const char* attributes;
        const char* name;
        int factory, page, focus;
    };

    // The ranges are -1 to 3 for shownPage and 0 to 3 for focusLayer. Absent and unreadable differ
    // for shownPage: without the attribute it becomes -1, while text such as "x" reads as 0, which
    // is in range and stays 0.
    const Case cases[] = {
        { "presetName=\"A\" factory=\"999\" shownPage=\"-7\" focusLayer=\"5\"", "A", lastProgram, -1, 3 },
        { "presetName=\"B\" factory=\"-3\" shownPage=\"9\" focusLayer=\"-2\"", "B", 0, 3, 0 },
        { "presetName=\"C\" factory=\"7\" shownPage=\"1\" focusLayer=\"2\"", "C", 7, 1, 2 },
        { "factory=\"seven\" shownPage=\"x\"", "INIT", 0, 0, 0 },   // text reads as 0
        { "", "INIT", 0, -1, 0 },
    };

    for (const auto& c : cases)
    {
        // Stale values, so that an attribute missing from the text has to be reset and not merely
        // left as it was.
        processor->held = { "BEFORE", 3 };
        processor->shownPage = 2;
        processor->focusLayer = 2;
        loadText (juce::String ("<VURO_TORVELLA ") + c.attributes + "/>");

        EXPECT_EQ (processor->held.presetName, c.name) << c.attributes;
        EXPECT_EQ (processor->held.factory, c.factory) << c.attributes;
        EXPECT_EQ (processor->shownPage, c.page) << c.attributes;
        EXPECT_EQ (processor->focusLayer, c.focus) << c.attributes;
    }
}

TEST_F (SavedState, AParameterTheStateLeavesOutTakesItsTableDefault)
{
    setRows ({ row::cutoff, row::resonance }, 0.8f);
    auto tree = savedTree();
    // Taken while the saved sound still plays. The rows are then moved to 0.1, so resonance can
    // only match this number if the load brought it back.
    const float resonance = plain (row::resonance);
    // Removes the PARAM from the parsed copy only; the processor keeps its own until the load.
    // Cutoff then has three possible outcomes, the saved value, the playing one or the default,
    // and only the default of 1400 is right.
    tree.removeChild (paramOf (tree, row::cutoff), nullptr);

    setRows ({ row::cutoff, row::resonance }, 0.1f);
    loadTree (tree);

    EXPECT_FLOAT_EQ (plain (row::cutoff), 1400.0f);
    EXPECT_FLOAT_EQ (plain (row::resonance), resonance);
    // The loaded tree had no PARAM for cutoff, yet the parameter state must hold one again
    // afterwards, or the next save would lack it.
    EXPECT_TRUE (paramOf (processor->apvts.state, row::cutoff).isValid());
}

TEST_F (SavedState, AStateWithoutARackLoadsTheDefaultRackAndPublishesIt)
{
    processor->changeRack (movedRack (4.0f), "EDIT");
    auto tree = savedTree();
    tree.removeChild (tree.getChildWithName ("RACK"), nullptr);

    // Only the address is compared: the default rack has to be offered as a new object, not left
    // at the one the edit published.
    const auto* offeredBefore = offeredRack();
    // Set to zero after the edit and the save, so that the count covers the load alone, which must
    // call the hook exactly once.
    hookCalls = 0;
    loadTree (tree);

    EXPECT_TRUE (processor->rack == vuro::tolvane::makeDefaultRack());
    EXPECT_NE (offeredRack(), offeredBefore);
    EXPECT_EQ (hookCalls, 1);
}

TEST_F (SavedState, VariationSlotsTakeOnlyValidIndicesAndTheLaterOfTwo)
{
    const auto windId = vuro::torvella::getParamSpec (row::wind (0, 6)).id;
    const auto& windSpec = vuro::torvella::getParamSpec (row::wind (0, 6));
    // The index comes in as a whole attribute, so an empty string stands for a variation without
    // one. The fraction sets both the wind value and the rack's offset: 0.5 gives the middle of
    // the row's range and movedRack (4.0f), which tells the two variations for slot 2 apart.
    auto variation = [&] (const juce::String& index, float fraction, bool withRack)
    {
        juce::String text = "<VARIATION " + index + " values=\"" + windId + "="
                            + juce::String (windSpec.min + fraction * (windSpec.max - windSpec.min)) + "\">";
        if (withRack)
            text << vuro::tolvane::rackToTree (movedRack (fraction * 8.0f)).toXmlString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        return text + "</VARIATION>";
    };

    // Indices 8 and -1 and the missing one are dropped, not clamped into a slot, whereas
    // current="12" is clamped. Slot 2 is given twice and slot 5 comes without a rack.
    loadText ("<VURO_TORVELLA><VARIATIONS current=\"12\">" + variation ("index=\"8\"", 0.1f, true)
              + variation ("index=\"-1\"", 0.1f, true) + variation ("", 0.1f, true) + variation ("index=\"2\"", 0.25f, true)
              + variation ("index=\"2\"", 0.5f, true) + variation ("index=\"5\"", 0.75f, false)
              + "<SOMETHING index=\"3\"/></VARIATIONS></VURO_TORVELLA>");

    // Slot 3 must stay empty too: the element that names it is not a VARIATION.
    for (int s = 0; s < VuroTorvellaProcessor::numVariations; ++s)
        EXPECT_EQ (processor->variations[(size_t) s].has_value(), s == 2 || s == 5) << s;

    EXPECT_EQ (processor->currentVariation, 7);   // clamped, although slot 7 is empty

    ASSERT_TRUE (processor->variations[2].has_value());
    EXPECT_FLOAT_EQ (processor->variations[2]->values[(size_t) row::wind (0, 6)],
                     windSpec.min + 0.5f * (windSpec.max - windSpec.min));
    EXPECT_TRUE (processor->variations[2]->rack == movedRack (4.0f));

    ASSERT_TRUE (processor->variations[5].has_value());
    // A variation without a RACK still fills its slot, with the default rack and not the one that
    // is playing.
    EXPECT_TRUE (processor->variations[5]->rack == vuro::tolvane::makeDefaultRack());
}

TEST_F (SavedState, AVariationTakesWindRowsOnlyAndTheLoadedValuesForTheRest)
{
    setRows ({ row::cutoff, row::wind (1, 2), row::wind (1, 3) }, 0.7f);
    auto tree = savedTree();
    // The sound as saved, with the rows at 0.7. It is what the variation must show wherever its
    // own string has no say.
    const auto loaded = plainValues();

    const auto id2 = vuro::torvella::getParamSpec (row::wind (1, 2)).id;
    const auto& spec2 = vuro::torvella::getParamSpec (row::wind (1, 2));
    juce::ValueTree variation ("VARIATION");
    variation.setProperty ("index", 4, nullptr);
    // Two tokens with different fates: cutoff lies below the winds, so its 20 is ignored, while
    // the wind row takes its minimum. Wind row (1, 3) is not named and keeps the loaded value.
    variation.setProperty ("values", "cutoff=20 " + id2 + "=" + juce::String (spec2.min), nullptr);
    tree.getChildWithName ("VARIATIONS").appendChild (variation, nullptr);

    // Moves the playing sound away, so that the remaining rows have to come from the state being
    // loaded and not from what was playing before it.
    setRows ({ row::cutoff, row::wind (1, 2), row::wind (1, 3) }, 0.2f);
    loadTree (tree);

    ASSERT_TRUE (processor->variations[4].has_value());
    auto expected = loaded;
    expected[(size_t) row::wind (1, 2)] = spec2.min;
    EXPECT_TRUE (vt::test::processor::sameValues (processor->variations[4]->values, expected));
}

TEST_F (SavedState, ShoresTakeValidSlotsEveryRowAndTheTableDefaultsForTheRest)
{
    const auto holdId = vuro::torvella::getParamSpec (row::hold).id;
    const auto tempoId = vuro::torvella::getParamSpec (row::tempo).id;
    // Indices 0, 8 and a missing one are refused, and PLACE is not a SHORE. Slot 3 comes twice,
    // and slot 7 has neither name nor values but is still filled.
    loadText ("<VURO_TORVELLA><BALUNDA>"
              "<SHORE index=\"0\" name=\"A\" values=\"cutoff=100\"/>"
              "<SHORE index=\"8\" name=\"I\" values=\"cutoff=100\"/>"
              "<SHORE name=\"NO INDEX\" values=\"cutoff=100\"/>"
              "<SHORE index=\"3\" name=\"FIRST\" values=\"cutoff=200\"/>"
              "<SHORE index=\"3\" name=\"LOW\" values=\"cutoff=300 "
              + holdId + "=1 " + tempoId + "=90\"/>"
              "<SHORE index=\"7\"/>"
              "<PLACE index=\"5\" name=\"X\"/>"
              "</BALUNDA></VURO_TORVELLA>");

    for (int s = 0; s < VuroTorvellaProcessor::numShores; ++s)
        EXPECT_EQ (processor->shores[(size_t) s].has_value(), s == 3 || s == 7) << s;

    ASSERT_TRUE (processor->shores[3].has_value());
    EXPECT_EQ (processor->shores[3]->name, "LOW");
    // Built on the table defaults, not on the earlier shore for the same slot. Hold and tempo are
    // rows a save leaves out of a shore, yet a load takes them when they are there.
    auto expected = vuro::torvella::makeDefaultParamSet();
    expected[(size_t) row::cutoff] = 300.0f;
    expected[(size_t) row::hold] = 1.0f;
    expected[(size_t) row::tempo] = 90.0f;
    EXPECT_EQ (processor->shores[3]->values, expected);

    ASSERT_TRUE (processor->shores[7].has_value());
    EXPECT_EQ (processor->shores[7]->name, "");
    EXPECT_EQ (processor->shores[7]->values, vuro::torvella::makeDefaultParamSet());
}

TEST_F (SavedState, ShoreValuesStringsClampAndKeepDefaultsForNotANumber)
{
    struct Case
    {
        const char* values;
        float cutoff;
    };

    // The row runs from 20 to 16000. Text without a number, or an id with no value, ends at the
    // bottom just as minus infinity does, and 1e9 ends at the top. Only nan is passed over, so the
    // default of 1400 stays.
    const Case cases[] = { { "cutoff=abc", 20.0f }, { "cutoff=-inf", 20.0f }, { "cutoff", 20.0f },
                           { "cutoff=1e9", 16000.0f }, { "cutoff=nan", 1400.0f } };

    for (const auto& c : cases)
    {
        loadText (juce::String ("<VURO_TORVELLA><BALUNDA><SHORE index=\"1\" values=\"") + c.values
                  + "\"/></BALUNDA></VURO_TORVELLA>");
        ASSERT_TRUE (processor->shores[1].has_value()) << c.values;
        EXPECT_EQ (processor->shores[1]->values[(size_t) row::cutoff], c.cutoff) << c.values;
    }
}

TEST_F (SavedState, MidiSettingsAreClampedAndTakeDefaultsWhenMissing)
{
    struct Case
    {
        const char* element;
        int channel;
        bool programChange, thru;
        int outChannel;
    };

    // Channel is held to 0 to 16 and outChannel to 1 to 16. Each missing attribute takes its own
    // default, so an element that gives two of them still resets the other two.
    const Case cases[] = {
        { "", 0, true, false, 1 },
        { "<MIDI_SETTINGS/>", 0, true, false, 1 },
        { "<MIDI_SETTINGS channel=\"4\" programChange=\"0\" thru=\"1\" outChannel=\"12\"/>", 4, false, true, 12 },
        { "<MIDI_SETTINGS channel=\"40\" outChannel=\"0\"/>", 16, true, false, 1 },
        { "<MIDI_SETTINGS channel=\"-2\" outChannel=\"99\"/>", 0, true, false, 16 },
    };

    for (const auto& c : cases)
    {
        // None of these is a default, so the cases without an element fail if the load skips the
        // settings.
        processor->midiChannel = 9;
        processor->midiProgramChange = false;
        processor->midiThru = true;
        processor->midiOutChannel = 5;
        loadText (juce::String ("<VURO_TORVELLA>") + c.element + "</VURO_TORVELLA>");

        EXPECT_EQ (processor->midiChannel.load(), c.channel) << c.element;
        EXPECT_EQ (processor->midiProgramChange.load(), c.programChange) << c.element;
        EXPECT_EQ (processor->midiThru.load(), c.thru) << c.element;
        EXPECT_EQ (processor->midiOutChannel.load(), c.outChannel) << c.element;
    }
}

TEST_F (SavedState, AMidiMapInTheStateReplacesTheLinksAndRewritesTheFile)
{
    // With false as the second argument the links change but no file is written, as the next check
    // confirms; a file found later must therefore come from a load.
    processor->midiMap->fromTree (midiMapTree ({ { 1, 20, row::cutoff } }), false);
    ASSERT_FALSE (midiMapFile().exists());

    // Without a map the links stay and nothing is written.
    loadText ("<VURO_TORVELLA/>");
    // Unlike the MIDI settings, which go back to defaults, a missing map leaves the links as they
    // are.
    ASSERT_EQ (processor->midiMap->getLinks().size(), 1u);
    EXPECT_FALSE (midiMapFile().exists());

    auto tree = savedTree();
    // The saved tree already carries a map with the old link. It has to go first, because a lookup
    // by name finds the first child of that type.
    tree.removeChild (tree.getChildWithName ("MIDI_MAP"), nullptr);
    tree.appendChild (midiMapTree ({ { 2, 30, row::resonance }, { 3, 31, row::hold } }), nullptr);
    loadTree (tree);

    const auto links = processor->midiMap->getLinks();
    // Two links and not three: the map in the state replaces the old link and is not merged with
    // it.
    ASSERT_EQ (links.size(), 2u);
    EXPECT_EQ (links[0], (vuro::MidiMap::Link { 2, 30, row::resonance }));
    EXPECT_EQ (links[1], (vuro::MidiMap::Link { 3, 31, row::hold }));

    ASSERT_TRUE (midiMapFile().existsAsFile());
    const auto fileTree = juce::ValueTree::fromXml (midiMapFile().loadFileAsString());
    EXPECT_EQ (fileTree.getNumChildren(), 2);
}

TEST_F (SavedState, ALoadClearsTheHistoryAndTheRandomDocksWayBack)
{
    const auto state = save();
    setRows ({ row::cutoff }, 0.9f);
    processor->changeRack (movedRack (1.0f), "EDIT");
    rememberPreRoll();
    // The edits must have left something to undo, or the zero after the load would prove nothing.
    ASSERT_GT (undoSteps(), 0);

    load (state);
    // Lets parameter changes still waiting from the load reach the parameter state; if they were
    // recorded there, they would show as a new undo step.
    parameterTimerTick();

    EXPECT_EQ (undoSteps(), 0);
    EXPECT_FALSE (processor->undoManager.canRedo());
    EXPECT_TRUE (preRollDropped());
}

TEST_F (SavedState, UnknownAttributesAndChildrenRideAlongInTheParameterState)
{
    auto tree = savedTree();
    tree.setProperty ("futureThing", "kept", nullptr);
    juce::ValueTree extra ("FUTURE");
    extra.setProperty ("x", 3, nullptr);
    tree.appendChild (extra, nullptr);
    loadTree (tree);

    // Saved from the processor after the load, so the unknown attribute and child must have been
    // kept in between and not just read past.
    const auto again = savedTree();
    EXPECT_EQ (again.getProperty ("futureThing").toString(), "kept");
    EXPECT_TRUE (again.getChildWithName ("FUTURE").isValid());
}

TEST_F (SavedState, ALoadLeavesTheRecordingLaneAndTheFerryAlone)
{
    // Neither value belongs to the state. An absent shownPage or focusLayer is reset by a load,
    // but these two have to come through unchanged.
    processor->recLane = 2;
    processor->ferry.pos = 0.4f;
    loadText ("<VURO_TORVELLA/>");

    EXPECT_EQ (processor->recLane, 2);
    EXPECT_EQ (processor->ferry.pos, 0.4f);
}
} // namespace
