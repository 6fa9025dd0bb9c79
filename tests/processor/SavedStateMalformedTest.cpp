/*
 * Feeds broken, foreign and partly filled saved states to a processor and checks what the load
 * leaves behind. The fixture first gives the processor settings that differ from the defaults, so
 * a load that resets something shows as clearly as one that overwrites it. Tests of refused input
 * take an Everything reading, load a block and compare a second reading. The others check the
 * values a load sets, from fallbacks and range bounds to the parts a layer state carries. Blocks
 * are built from text or trees by the fixture's helpers, or by damaging a state the processor has
 * just saved.
 */
#include "SavedStateFixture.h"

#include "params/MainRows.h"
#include "platform/NumberText.h"
#include "platform/WindowSettings.h"
#include "presets/UserPresets.h"
#include "support/SettingsTexts.h"
#include "support/Signal.h"

#include <cstring>
#include <random>

namespace
{
namespace row = vuro::torvella::row;
using vt::test::processor::blockOfText;
using vt::test::processor::Everything;
using vt::test::processor::SavedStateFixture;
using vt::test::processor::sameEverything;
using vt::test::processor::sameValues;
using vt::test::processor::shoreOf;
using vt::test::processor::textOf;

/** A processor with a sound, a rack, a variation, a shore, a link and MIDI settings of its
    own, so that a load that wrongly changes something shows. */
class SavedStateMalformed : public SavedStateFixture
{
protected:
    SavedStateMalformed()
    {
        setRows ({ row::cutoff, row::wind (0, 2), row::hold }, 0.7f);
        processor->changeRack (movedRack (3.0f), "RACK");
        processor->selectVariation (2);

        // The shore sits in slot 2, a slot the layer test leaves out of its own state, so that
        // test can see whether old shores survive a load.
        std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> slots;
        slots[2] = shoreOf ("KEEP ME", { { row::cutoff, 500.0f } });
        processor->putShores (slots);

        // The setup must leave no map file on disk: the test with the bare root later expects that
        // none exists.
        processor->midiMap->fromTree (midiMapTree ({ { 1, 21, row::resonance } }), false);
        // These settings differ from what a bare state loads, which is channel 0 with program
        // change on, so a reset to defaults cannot go unnoticed.
        processor->midiChannel = 6;
        processor->midiProgramChange = false;
        processor->midiThru = true;
        processor->midiOutChannel = 4;
        processor->held = { "MINE", 9 };
        processor->shownPage = 1;
        processor->focusLayer = 1;
        parameterTimerTick();
    }
};

// A block of literal bytes, for headers too short or too odd for blockOfText. Values are meant to
// be 0 to 255; higher bits are dropped.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (const int v : values)
        block.append (&v, 1);   // little-endian: the low byte first
    return block;
}

// Rewrites the length field, bytes 4 to 7 behind the magic, and leaves the text as it was, so that
// the two disagree. The block comes in by value, which keeps the caller's good state intact. It
// must hold at least 8 bytes, as the copy checks no size.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (length);
    std::memcpy (static_cast<char*> (block.getData()) + 4, &le, 4);
    return block;
}

TEST_F (SavedStateMalformed, BlocksThatAreNoStateOfOursChangeNothingAtAll)
{
    const auto good = save();
    const auto text = textOf (good);
    const auto before = everything();
    // Noted here and compared at the end, since one of the cases is a link map and a load that
    // took it could write the file.
    const bool mapFileBefore = midiMapFile().exists();

    // One byte differs, 'V' to 'W'. Length and text still fit together, so the magic is the one
    // thing to refuse.
    juce::MemoryBlock wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'W';

    // The header still states the full length while half the bytes are gone.
    juce::MemoryBlock truncatedBlock (good.getData(), good.getSize() / 2);

    // The tags are left open as well as deep; a reader that calls itself for each element would go
    // 5000 levels down.
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";

    // Our own state with one byte of a value turned into a lone UTF-8 lead byte.
    auto brokenUtf8 = good;
    {
        auto* raw = static_cast<char*> (brokenUtf8.getData());
        const int at = text.indexOf ("presetName=\"") + 12;
        raw[8 + at] = (char) 0xc3;
    }

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };

    // The cases go from the wrapper inwards: size, magic, length, XML, then the root's name. For a
    // text of N bytes the block has N + 9, so "length past the end" claims N + 9 bytes of text
    // from offset 8 and would read 8 bytes too far.
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", bytes ({ 0x56, 0x43, 0x32, 0x21, 0, 0, 0, 0 }) },
        { "nine zero bytes", bytes ({ 0, 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { "wrong magic", wrongMagic },
        { "length zero", withLength (good, 0) },
        { "length past the end", withLength (good, (juce::uint32) good.getSize()) },
        { "length far past the end", withLength (good, 0x7fffffff) },
        { "length cutting the text", withLength (good, (juce::uint32) good.getSize() / 3) },
        { "block cut in half", truncatedBlock },
        { "text that is no XML", blockOfText ("this is not a state") },
        { "truncated XML", blockOfText (text.substring (0, text.length() - 40)) },
        { "another root", blockOfText ("<MIDI_MAP><LINK channel=\"1\" cc=\"3\" param=\"cutoff\"/></MIDI_MAP>") },
        { "the root in lower case", blockOfText (text.replace ("VURO_TORVELLA", "vuro_torvella")) },
        { "a layer state in lower case", blockOfText ("<vuro_tolvane/>") },
        { "a document type", blockOfText ("<?xml version=\"1.0\"?><!DOCTYPE VURO_TORVELLA [<!ENTITY a \"aaaa\">]><VURO_TORVELLA/>") },
        { "nesting past any sense", blockOfText ("<VURO_TORVELLA>" + deep) },
        { "text only", blockOfText ("   ") },
        { "text that is not UTF-8", brokenUtf8 },
    };

    for (const auto& c : cases)
    {
        // What the window's settings ask before they keep a sound aside.
        EXPECT_FALSE (VuroTorvellaProcessor::takesState (c.block.getData(), c.block.getSize())) << c.what;
        // The processor is not reset between cases. Once a case changes something, the later ones
        // report a difference too, so the first failure is the one to look at.
        load (c.block);
        EXPECT_TRUE (sameEverything (before, everything())) << c.what;
    }
    // The counterpart to the loop: a takesState that refused everything would pass all the cases
    // above.
    EXPECT_TRUE (VuroTorvellaProcessor::takesState (good.getData(), good.getSize()));
    // A bare layer root is enough to be accepted, while the same root in lower case was refused
    // above, so the name is compared with its case.
    const auto layerState = blockOfText ("<VURO_TOLVANE/>");
    EXPECT_TRUE (VuroTorvellaProcessor::takesState (layerState.getData(), layerState.getSize()));

    // A null pointer and a negative size too.
    processor->setStateInformation (nullptr, 100);
    // The data is good here and the size alone is wrong. Cast to an unsigned type unchecked, -5
    // would become a huge length.
    processor->setStateInformation (good.getData(), -5);
    EXPECT_TRUE (sameEverything (before, everything()));

    EXPECT_EQ (midiMapFile().exists(), mapFileBefore);
    EXPECT_TRUE (playsFinite());
}

/** The bytes of `file` as the window's "Load a saved state..." reads them. */
juce::MemoryBlock fileBytes (const juce::File& file)
{
    // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot stand in a
    // function that returns a block.
    juce::MemoryBlock block;
    EXPECT_TRUE (file.loadFileAsData (block)) << file.getFullPathName();
    return block;
}

TEST_F (SavedStateMalformed, AFileThatIsNoStateSaysWhyOnTheStatusLineAndChangesNothing)
{
    const auto before = everything();
    const auto folder = home.folder().getChildFile ("chosen");
    ASSERT_TRUE (folder.createDirectory());

    // Files as a person picks them in the window's dialog: the program's own preset, one of
    // the layer product, an empty file, random bytes, a text, a state of another program.
    const auto preset = folder.getChildFile ("Warm.torvella");
    ASSERT_TRUE (vuro::torvella::presets::writePresetFile (preset, processor->makeStateTree()));
    const auto layerPreset = folder.getChildFile ("Wind.tolvane");
    // Plain XML text without the magic and length, so it has to be recognised as a preset by its
    // content.
    ASSERT_TRUE (layerPreset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VURO_TOLVANE/>\r\n"));
    const auto empty = folder.getChildFile ("empty.state");
    ASSERT_TRUE (empty.create());
    const auto noise = folder.getChildFile ("noise.state");
    {
        // mt19937 gives the same sequence for a seed on each platform, so the noise file is
        // identical from run to run.
        std::mt19937 random (65);
        juce::MemoryBlock block (4096);
        for (size_t i = 0; i < block.getSize(); ++i)
            block[i] = (char) (random() & 0xff);
        ASSERT_TRUE (noise.replaceWithData (block.getData(), block.getSize()));
    }
    const auto text = folder.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("a saved state, honest"));
    const auto other = folder.getChildFile ("other.state");
    {
        // The wrapper and the XML are sound and the parameter id is a real one; the root's name
        // alone marks it as foreign.
        const auto block = blockOfText ("<OTHER_SYNTH><PARAM id=\"cutoff\" value=\"1\"/></OTHER_SYNTH>");
        ASSERT_TRUE (other.replaceWithData (block.getData(), block.getSize()));
    }

    const juce::String notAState = "STATE  |  THAT FILE IS NOT A SAVED STATE VURO TORVELLA CAN READ  |  NOTHING CHANGED";
    const struct
    {
        juce::File file;
        juce::String line;
    } cases[] = {
        { preset, "STATE  |  THAT FILE IS A PRESET  |  OPEN IT FROM THE PRESET MENU" },
        { layerPreset, "STATE  |  THAT FILE IS A PRESET  |  OPEN IT FROM THE PRESET MENU" },
        { empty, "STATE  |  THAT FILE IS EMPTY  |  NOTHING CHANGED" },
        { noise, notAState },
        { text, notAState },
        { other, notAState },
    };

    // Each call takes one notice, so this empties what the setup may have queued. Otherwise the
    // first case could read an older line as its own.
    while (processor->takeWaitingNotice().isNotEmpty()) {}
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        load (fileBytes (c.file));
        EXPECT_EQ (processor->takeWaitingNotice(), c.line);
        EXPECT_TRUE (processor->takeWaitingNotice().isEmpty()) << "said once";
        EXPECT_TRUE (sameEverything (before, everything()));
    }

    // A state the program saved itself is taken without a word.
    const auto saved = folder.getChildFile ("mine.state");
    {
        const auto block = save();
        ASSERT_TRUE (saved.replaceWithData (block.getData(), block.getSize()));
    }
    // The loop's last check left the queue empty, so a notice found now would come from this load.
    load (fileBytes (saved));
    EXPECT_TRUE (processor->takeWaitingNotice().isEmpty());
}

TEST_F (SavedStateMalformed, ASoundTheWindowSettingsSetAsideIsToldOnceAtStart)
{
    // The sound stored at the last quit is a preset's bytes: the window's settings set it aside
    // and say so; the wrapper then finds no sound to hand the processor, which says nothing.
    const auto presetFile = home.folder().getChildFile ("Warm.torvella");
    ASSERT_TRUE (vuro::torvella::presets::writePresetFile (presetFile, processor->makeStateTree()));
    const auto settingsFile = home.folder().getChildFile ("VURO TORVELLA.settings");
    // toBase64Encoding writes JUCE's own format, with the size in front, which fromBase64Encoding
    // below reads back; ordinary Base64 would not do here.
    const auto text = vt::test::settingsText ({ { "windowX", "120" },
                                                { vuro::WindowSettings::soundKey, fileBytes (presetFile).toBase64Encoding().toStdString() } });
    ASSERT_TRUE (settingsFile.replaceWithData (text.data(), text.size()));

    VuroTorvellaProcessor started;
    while (started.takeWaitingNotice().isNotEmpty()) {}
    // The settings get the processor's own check as a function, so what they set aside is what
    // takesState refuses.
    vuro::WindowSettings settings (settingsFile, [] (const juce::MemoryBlock& state)
                                   { return VuroTorvellaProcessor::takesState (state.getData(), state.getSize()); });

    // As the wrapper loads the stored sound, then as the application tells the settings' lines.
    juce::MemoryBlock stored;
    // With the sound set aside there is nothing to decode and the processor is not called. If the
    // bytes were still here, its own notice would come first and the checks below would fail.
    if (stored.fromBase64Encoding (settings.properties().getValue (vuro::WindowSettings::soundKey)) && stored.getSize() > 0)
        started.setStateInformation (stored.getData(), (int) stored.getSize());
    for (const auto& line : settings.notices())
        started.tellInTurn (line);

    // Fatal, because the next lines index the first notice.
    ASSERT_EQ (settings.notices().size(), 1);
    EXPECT_TRUE (settings.notices()[0].startsWith ("STATE  |  THE SOUND SAVED AT THE LAST QUIT COULD NOT BE READ")) << settings.notices()[0];
    EXPECT_EQ (started.takeWaitingNotice(), settings.notices()[0]);
    EXPECT_TRUE (started.takeWaitingNotice().isEmpty());
}

TEST_F (SavedStateMalformed, AStateMissingItsChildrenFallsBackToDefaultsAndKeepsTheLinks)
{
    const auto links = processor->midiMap->getLinks();
    // The root is ours, so the load is taken, and whatever is missing counts as default instead of
    // keeping the old value.
    loadText ("<VURO_TORVELLA/>");

    EXPECT_TRUE (sameValues (plainValues(), vuro::torvella::makeDefaultParamSet()));
    EXPECT_TRUE (processor->rack == vuro::tolvane::makeDefaultRack());
    for (const auto& slot : processor->variations)
        EXPECT_FALSE (slot.has_value());
    for (const auto& shore : processor->shores)
        EXPECT_FALSE (shore.has_value());
    EXPECT_EQ (processor->midiChannel.load(), 0);
    EXPECT_EQ (processor->midiProgramChange.load(), true);
    EXPECT_EQ (processor->held.presetName, "INIT");

    // Links live in their own file: a state that carries none takes none away.
    EXPECT_EQ (processor->midiMap->getLinks(), links);
    EXPECT_FALSE (midiMapFile().exists());
    EXPECT_TRUE (playsFinite());
}

TEST_F (SavedStateMalformed, NoNumberInAParameterReachesTheParameters)
{
    // Each value goes into CUTOFF (20 .. 16000, default 1400) and into the pad's X axis.
    struct Case
    {
        // The value as text, the way it stands in the saved XML.
        const char* value;
        float cutoff;
    };

    // Not-a-number falls back to the row's default, infinities and oversized numbers go to the
    // nearest bound, and text without a number counts as 0, which the range lifts to 20. In "
    // 5000.5xyz" the leading space and the tail are ignored. 4294967297 is 2^32 + 1, so an
    // exponent kept in 32 bits would wrap to 1.
    const Case cases[] = {
        { "nan", 1400.0f }, { "-nan", 1400.0f }, { "NaN", 1400.0f }, { "inf", 16000.0f },   { "-inf", 20.0f },
        { "1e999", 16000.0f }, { "-1e999", 20.0f }, { "1e30", 16000.0f }, { "-3", 20.0f }, { "abc", 20.0f },
        { "", 20.0f }, { "5000", 5000.0f },
        // JUCE's own reader wraps the exponent around and reads 10; a number too large for the
        // row lands on its bound.
        { "1e4294967297", 16000.0f }, { "1e-4294967297", 20.0f }, { " 5000.5xyz", 5000.5f },
    };

    // The pad axes follow the main rows in the parameter list, so index numParams is the X axis.
    const float padDefault = processor->getParameters()[VuroTorvellaProcessor::numParams]->getDefaultValue();

    for (const auto& c : cases)
    {
        // Taken afresh for each case, so the two edited values are all that differs from what the
        // processor holds.
        auto tree = savedTree();
        paramOf (tree, row::cutoff).setProperty ("value", c.value, nullptr);
        tree.getChildWithProperty ("id", "padX").setProperty ("value", c.value, nullptr);
        loadTree (tree);

        EXPECT_FLOAT_EQ (plain (row::cutoff), c.cutoff) << c.value;
        EXPECT_TRUE (parametersFinite()) << c.value;
        // The pad's exact value is checked for not-a-number alone; for the other texts the test
        // asks no more than that it is finite.
        if (std::isnan (vuro::text::leadingNumber (juce::String (c.value))))
        {
            EXPECT_FLOAT_EQ (processor->getParameters()[VuroTorvellaProcessor::numParams]->getValue(), padDefault) << c.value;
        }
    }

    EXPECT_TRUE (playsFinite());
}

TEST_F (SavedStateMalformed, HostileValuesStringsLeaveEveryRowInItsRange)
{
    const juce::String hostile[] = {
        "=", "==", "= = =", "cutoff==", "cutoff=--5", "cutoff=1e", "cutoff=.e5", "cutoff=0x10",
        "cutoff=99999999999999999999999999999999999999999999", "cutoff=nan(123)", "cutoff=infinity",
        juce::String::repeatedString ("cutoff=5 ", 2000), juce::String::repeatedString (" ", 3000),
        juce::String::fromUTF8 ("cutoff=\xe2\x88\x9e \xc3\xb1=1"), "\x01\x02\x03",
    };

    for (const auto& values : hostile)
    {
        // The ampersand goes first. Done last, it would escape the others again and turn &quot;
        // into &amp;quot;.
        const auto escaped = values.replace ("&", "&amp;").replace ("\"", "&quot;").replace ("<", "&lt;");
        // The same text goes through a variation and a shore, as both store their rows in a values
        // string.
        loadText ("<VURO_TORVELLA><VARIATIONS><VARIATION index=\"1\" values=\"" + escaped
                  + "\"/></VARIATIONS><BALUNDA><SHORE index=\"1\" values=\"" + escaped + "\"/></BALUNDA></VURO_TORVELLA>");

        // An unreadable string must still give a stored shore. The check is fatal because the loop
        // below dereferences it.
        ASSERT_TRUE (processor->shores[1].has_value()) << values.substring (0, 40);
        for (int r = 0; r < VuroTorvellaProcessor::numParams; ++r)
        {
            const auto& spec = vuro::torvella::getParamSpec (r);
            const float v = processor->shores[1]->values[(size_t) r];
            // Written as "inside the range" on purpose: both comparisons are false for NaN, so it
            // fails here without a check of its own.
            ASSERT_TRUE (v >= spec.min && v <= spec.max) << values.substring (0, 40) << " row " << r << " " << v;
        }
        ASSERT_TRUE (processor->variations[1].has_value());
    }
    EXPECT_TRUE (playsFinite());
}

//==============================================================================
// A state of the layer product.

TEST_F (SavedStateMalformed, ALayerStateWithoutShoresOrSettingsChangesNothing)
{
    const auto before = everything();
    loadText ("<VURO_TOLVANE presetName=\"LAYER\"><PARAM id=\"cutoff\" value=\"99\"/><RACK/></VURO_TOLVANE>");

    EXPECT_TRUE (sameEverything (before, everything()));
    // This test makes no edit itself, so the steps stem from the fixture's setup, and a load that
    // cleared the history would leave 0.
    EXPECT_GT (undoSteps(), 0);   // the history stays too
}

TEST_F (SavedStateMalformed, ALayerStateSetsOnlyTheShoresSettingsAndLinksItCarries)
{
    const auto before = everything();
    // Carries a parameter that must be ignored next to three parts that must be taken. The
    // settings name a channel and nothing else.
    loadText ("<VURO_TOLVANE presetName=\"LAYER\"><PARAM id=\"cutoff\" value=\"99\"/>"
              "<MIDI_SETTINGS channel=\"2\"/>"
              "<BALUNDA><SHORE index=\"5\" name=\"FROM LAYER\" values=\"cutoff=800\"/></BALUNDA>"
              "<MIDI_MAP><LINK channel=\"4\" cc=\"9\" param=\"resonance\"/></MIDI_MAP></VURO_TOLVANE>");

    auto after = everything();
    EXPECT_EQ (after.channel, 2);
    EXPECT_EQ (after.programChange, true);   // the settings it carries, with their defaults
    EXPECT_EQ (after.outChannel, 1);
    ASSERT_TRUE (after.shores[5].has_value());
    EXPECT_EQ (after.shores[5]->name, "FROM LAYER");
    // The setup's KEEP ME is gone: the shores of the state replace the whole set and are not
    // merged into it.
    EXPECT_FALSE (after.shores[2].has_value());
    // The links are replaced as a set too; the setup's link on CC 21 does not remain beside the
    // new one.
    ASSERT_EQ (after.links.size(), 1u);
    EXPECT_EQ (after.links[0], (vuro::MidiMap::Link { 4, 9, row::resonance }));
    EXPECT_TRUE (midiMapFile().existsAsFile());

    // The sound itself stays.
    after.shores = before.shores;
    // Putting the old values back over the parts the state carried leaves the comparison with
    // parameters, held sound, pages, rack and variations. Cutoff 99 would show there.
    after.links = before.links;
    after.channel = before.channel;
    after.programChange = before.programChange;
    after.thru = before.thru;
    after.outChannel = before.outChannel;
    EXPECT_TRUE (sameEverything (before, after));
}

//==============================================================================
TEST_F (SavedStateMalformed, SeededCorruptionsOfAGoodStateNeverBreakTheProcessor)
{
    // A rich state to corrupt: every child kind present.
    std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> slots;
    slots[1] = shoreOf ("ONE", { { row::cutoff, 900.0f } });
    slots[7] = shoreOf ("SEVEN", { { row::resonance, 0.9f } });
    processor->putShores (slots);
    const auto good = save();
    const auto text = textOf (good);

    // The order matters: the edit that replaces a number draws from the first seven, "nan" to the
    // empty text, so new words belong behind them.
    const char* const words[] = { "nan", "inf", "-inf", "1e999", "-1", "99999999", "", "\"", "<", ">", "/>", "&amp;",
                                  "&#0;", "=", " ", "<RACK>", "</VURO_TORVELLA>", "<!ENTITY x \"y\">", "index=\"7\"" };

    // A fixed seed makes the rounds repeat. The processor is carried from round to round, so a
    // failure may depend on the loads before it.
    std::mt19937 rng (20240611u);
    // A number from 0 to n - 1, or 0 for n = 0, where the remainder would be undefined.
    auto below = [&rng] (size_t n) { return n == 0 ? (size_t) 0 : (size_t) (rng() % n); };

    constexpr int rounds = 2000;
    int parsed = 0;
    for (int round = 0; round < rounds; ++round)
    {
        // Edited as bytes, so that an edit may split a UTF-8 character.
        std::string body = text.toStdString();

        // One to four edits of the text: a flipped byte, a hostile word over a number or a
        // name, a cut, or a slice of the text repeated.
        const int edits = 1 + (int) below (4);
        // A cut can remove the whole text, and the edits below need at least one byte to point at.
        for (int e = 0; e < edits && ! body.empty(); ++e)
        {
            const size_t at = below (body.size());
            switch (below (5))
            {
                case 0: body[at] = (char) (rng() & 0xff); break;
                case 1: body.replace (at, std::min<size_t> (1 + below (8), body.size() - at), words[below (std::size (words))]); break;
                case 2:
                {
                    // A number inside an attribute becomes a hostile word.
                    const size_t digit = body.find_first_of ("0123456789", at);
                    // No digit from here to the end means that this edit does nothing.
                    if (digit != std::string::npos)
                    {
                        // Takes the number whole, exponent included: 1.5e-3 goes as one piece. A
                        // minus in front stays, so -0.25 can become -nan.
                        const size_t end = body.find_first_not_of ("0123456789.e-", digit);
                        body.replace (digit, (end == std::string::npos ? body.size() : end) - digit, words[below (7)]);
                    }
                    break;
                }
                case 3: body.erase (at, std::min<size_t> (1 + below (200), body.size() - at)); break;
                // Copies up to 299 bytes from some place to another, which gives doubled
                // attributes, children or half tags.
                default: body.insert (at, body.substr (below (body.size()), below (300))); break;
            }
        }

        // The length is written for the edited text, so the wrapper fits and the damage reaches
        // the XML reader.
        auto block = blockOfText (juce::String::fromUTF8 (body.data(), (int) body.size()));
        if (round % 10 == 0)
        {
            // Sometimes the wrapper itself: its length or magic.
            auto* raw = static_cast<juce::uint8*> (block.getData());
            // Flips a single bit in the 8 header bytes: offsets 0 to 3 hit the magic, 4 to 7 the
            // length.
            raw[below (8)] ^= (juce::uint8) (1u << below (8));
        }

        // Cleared as a marker. A load of our root sets a name, INIT if the state has none, while a
        // refused block leaves it empty.
        processor->held.presetName = {};
        load (block);
        parsed += processor->held.presetName.isNotEmpty() ? 1 : 0;   // a load of our own root took

        ASSERT_TRUE (parametersFinite()) << "round " << round;
        ASSERT_TRUE (playsFinite()) << "round " << round;

        for (const auto& shore : processor->shores)
        {
            if (! shore.has_value())
                continue;
            for (const float v : shore->values)
                ASSERT_TRUE (std::isfinite (v)) << "round " << round;
        }
    }

    // Keeps the test meaningful: more than 200 of the 2000 corrupted states must get past the XML
    // reader, or the rounds would show little beyond refusals.
    EXPECT_GT (parsed, rounds / 10);

    // After all that, a good state still loads whole.
    load (good);
    // Byte for byte, so nothing from the corrupted loads lingers in anything that a state stores.
    EXPECT_TRUE (save() == good);
}
} // namespace
