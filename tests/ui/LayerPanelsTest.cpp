/*
 * Drives the editor's wind pages through its own members and checks what the user and the
 * processor see of it. A typical test acts by a click or a direct call, then reads three results:
 * the editor's state, the line in `statusText` and the labels in the undo history. The order
 * matters: parameter changes are flushed and the history cleared before an action, so that the
 * steps counted afterwards are its own. The first tests check the lists, rows and words of the
 * controls; later ones cover pages, variations, morph groups and samples, and the last checks the
 * text functions alone.
 */
#include "EditorFixture.h"
#include "params/MainRows.h"
#include "platform/JuceAdapter.h"
#include "processor/HistoryNames.h"
#include "rack/CompiledRack.h"
#include "support/CraftedFlac.h"
#include "support/TempFolder.h"
#include "ui/editor/LayerTexts.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <set>

using namespace vt::test;
namespace layers = vuro::torvella::ui::layers;
namespace property = vuro::torvella::property;
namespace row = vuro::torvella::row;
using vuro::torvella::HistoryNames;

namespace
{
// Every test starts with an open editor and an empty undo history. The editor is a member of this
// class, so it is destroyed before anything the base fixture holds.
class LayerPanels : public EditorFixture
{
protected:
    LayerPanels()
    {
        editor = openEditor();
        // Flushed before the history is cleared: a parameter change still waiting from the opening
        // would otherwise arrive later and count as a step of the test.
        flush();
        processor->undoManager.clearUndoHistory();
    }

    // AudioProcessorValueTreeState carries parameter changes into its tree, and so to the undo
    // manager, from a timer. This does it at once, so a test need not wait.
    void flush() { vuro::compat::flushParameterState (processor->apvts); }

    // The labels of the steps that can be undone, newest first. Pending parameter changes are
    // flushed first so that they count, and labelOf takes the shown label out of the stored name.
    juce::StringArray undoLabels()
    {
        flush();
        juce::StringArray labels;
        for (const auto& name : processor->undoManager.getUndoDescriptions())
            labels.add (HistoryNames::labelOf (name));
        return labels;
    }

    // A component without the property gives 0 here, and an empty string from `style`, since a
    // missing property reads as a void var.
    int midiTarget (const juce::Component& c) const { return (int) c.getProperties()[property::midiTarget]; }
    juce::String style (const juce::Component& c) const { return c.getProperties()[property::style].toString(); }

    std::unique_ptr<VuroTorvellaEditor> editor;
};

// Looks for the component itself, by address. A template because the lists differ in type.
template <typename Container>
bool holds (const Container& list, const juce::Component* c)
{
    return std::find (list.begin(), list.end(), c) != list.end();
}
} // namespace

TEST_F (LayerPanels, TheWindListHoldsEveryWindPageComponentInChildOrder)
{
    auto& e = *editor;
    // Builds the whole list by hand in the order the editor must keep: the single components, the
    // cards, the fronts, the morph block and the variations.
    std::vector<const juce::Component*> expected { &e.frontTab, &e.rackTab, &e.rackViewport, &e.tolvaneView, &e.keysStrip };
    for (auto& card : e.windCards)
        for (const juce::Component* c : { (juce::Component*) &card.pan, (juce::Component*) &card.octave, (juce::Component*) &card.keyLow,
                                          (juce::Component*) &card.keyHigh })
            expected.push_back (c);
    for (auto& front : e.fronts)
        for (auto* c : front.all)
            expected.push_back (c);
    // Button and source box alternate group by group; all buttons followed by all boxes would fail
    // the comparison below.
    for (size_t g = 0; g < 8; ++g)
    {
        expected.push_back (&e.morphButtons[g]);
        expected.push_back (&e.sourceBoxes[g]);
    }
    // The casts give the braced list one element type; buttons and knobs together would not let
    // the compiler deduce one.
    for (const juce::Component* c : { (juce::Component*) &e.morphEditButton, (juce::Component*) &e.morphClearButton,
                                      (juce::Component*) &e.macroKnobs[0], (juce::Component*) &e.macroKnobs[1] })
        expected.push_back (c);
    for (auto& b : e.variationButtons)
        expected.push_back (&b);

    // Both sizes are asserted first because the loop below indexes `windControls` by the length of
    // `expected`.
    ASSERT_EQ (e.windControls.size(), 225u);
    ASSERT_EQ (expected.size(), 225u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (e.windControls[i], expected[i]) << i;
    // The index must rise strictly, so a component listed twice fails, as does any after the first
    // that is not a child of `content`, whose index would be -1.
    for (size_t i = 1; i < e.windControls.size(); ++i)
        EXPECT_LT (e.content.getIndexOfChildComponent (e.windControls[i - 1]), e.content.getIndexOfChildComponent (e.windControls[i]));

    // The chips are in neither list; TEMPO and HOLD are THE TORVELLA's, ECHO and the ferry every page's.
    for (auto& chip : e.layerChips)
        for (const juce::Component* c : { (juce::Component*) &chip.chip, (juce::Component*) &chip.on, (juce::Component*) &chip.level })
        {
            EXPECT_FALSE (holds (e.windControls, c));
            EXPECT_FALSE (holds (e.torvellaControls, c));
        }
    EXPECT_TRUE (holds (e.torvellaControls, &e.tempo));
    EXPECT_TRUE (holds (e.torvellaControls, &e.hold));
    EXPECT_FALSE (holds (e.torvellaControls, &e.echoOn));
    EXPECT_FALSE (holds (e.torvellaControls, &e.balundaStrip));
}

TEST_F (LayerPanels, MorphKnobsAreTheTwentyFiveBoundFrontKnobsOfEachWind)
{
    auto& e = *editor;
    ASSERT_EQ (e.morphKnobs.size(), 100u);
    // Offsets within a wind's block of 48 rows, the first of which begins at 413. Row 475, for
    // example, is 62 past it: 62 / 48 = 1, the second wind, and 62 % 48 = 14, which is in the set.
    const std::set<int> bound { 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39, 42 };
    for (size_t i = 0; i < e.morphKnobs.size(); ++i)
    {
        const auto [slider, r] = e.morphKnobs[i];
        // The list must be grouped by wind, 25 knobs each, so place 30 has to hold a row of the
        // second wind, 461 to 508.
        EXPECT_EQ ((r - 413) / 48, (int) i / 25);
        EXPECT_TRUE (bound.count ((r - 413) % 48)) << r;
        EXPECT_EQ (midiTarget (*slider), r);
    }
    for (auto& card : e.windCards)
        for (auto* c : card.parts)
            EXPECT_FALSE (std::any_of (e.morphKnobs.begin(), e.morphKnobs.end(), [c] (auto& m) { return m.first == c; }));
    for (auto& chip : e.layerChips)
        EXPECT_FALSE (std::any_of (e.morphKnobs.begin(), e.morphKnobs.end(), [&chip] (auto& m) { return m.first == &chip.level; }));
}

TEST_F (LayerPanels, ChipsCardsMorphBlockAndVariationsCarryTheirWordsRowsAndStyles)
{
    auto& e = *editor;
    // A wind's ON and LEVEL are the first two rows of its block: 413 + 48 * 2 = 509 and 510 for
    // ORIENTE. THE TORVELLA's pair lies before the blocks.
    const struct { int chip; const char* name; int on, level; } chips[] = {
        { 0, "THE TORVELLA", 409, 410 }, { 1, "NORTE", 413, 414 }, { 2, "SUR", 461, 462 }, { 3, "ORIENTE", 509, 510 }, { 4, "PONIENTE", 557, 558 },
    };
    for (const auto& c : chips)
    {
        auto& chip = e.layerChips[(size_t) c.chip];
        EXPECT_EQ (chip.chip.getButtonText(), c.name);
        EXPECT_EQ (style (chip.chip), "tab");
        EXPECT_EQ (chip.chip.getTooltip(), layers::chipTip (c.chip));
        EXPECT_EQ (midiTarget (chip.on), c.on);
        EXPECT_EQ (style (chip.on), "light");
        EXPECT_EQ (midiTarget (chip.level), c.level);
        EXPECT_EQ (chip.level.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (chip.level.getTooltip(), juce::String (c.name) + " LEVEL");
        EXPECT_TRUE (holds (std::vector<juce::Slider*> { &chip.level }, &chip.level));
    }
    EXPECT_EQ (e.layerChips[0].on.getTooltip(), "THE TORVELLA ON: the layer plays (off keeps every setting)");
    EXPECT_EQ (e.layerChips[1].on.getTooltip(), "NORTE ON: the layer plays (off keeps every setting and its patch)");
    EXPECT_EQ (layers::chipTip (1), "NORTE: the north wind. Click: its page (FRONT, DI RAZUR). ctrl-1");
    EXPECT_EQ (layers::chipTip (0), "THE TORVELLA: TORVELLA's own voice (four oscillators, DID ADURO). Click: its page. ctrl-0");
    EXPECT_EQ (layers::chipTip (4), "PONIENTE: the west wind. Click: its page. ctrl-4");

    // A chip's click shows its page and never flips the chip by itself.
    e.layerChips[3].chip.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (e.page, 2);
    EXPECT_TRUE (e.layerChips[3].chip.getToggleState());
    e.layerChips[3].chip.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (e.layerChips[3].chip.getToggleState());

    // The cards: rows 2..5 of each wind, captions, bipolar PAN and OCT.
    const struct { int field; int k; const char* caption; const char* tip; bool bipolar; } cards[] = {
        { 0, 2, "PAN", "SUR PAN", true },
        { 1, 3, "OCT", "SUR OCTAVE: the whole layer up or down (-3 .. +3)", true },
        { 2, 4, "LOW", "SUR KEY LOW: the lowest key the wind takes (THE KEYS below shows every layer's)", false },
        { 3, 5, "HIGH", "SUR KEY HIGH: the highest key the wind takes", false },
    };
    // Card 1 is SUR, whose block starts at row 461, so PAN is 463 and HIGH 466. `parts` must keep
    // the order pan, octave, low, high for the indices in the table to fit.
    auto& card = e.windCards[1];
    ASSERT_EQ (card.parts.size(), 4u);
    for (const auto& c : cards)
    {
        auto* knob = dynamic_cast<juce::Slider*> (card.parts[(size_t) c.field]);
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (midiTarget (*knob), 461 + c.k);
        EXPECT_EQ (knob->getTooltip(), c.tip);
        EXPECT_EQ ((bool) knob->getProperties()[property::bipolar], c.bipolar);
        const auto caption = std::find_if (e.captions.begin(), e.captions.end(), [knob] (auto& p) { return p.first == knob; });
        ASSERT_NE (caption, e.captions.end());
        EXPECT_EQ (caption->second, c.caption);
    }

    for (int g = 0; g < 8; ++g)
    {
        EXPECT_EQ (e.morphButtons[(size_t) g].getButtonText(), juce::String (g + 1));
        EXPECT_EQ (style (e.morphButtons[(size_t) g]), "light");
        // A click must not flip a group's light by itself; EDIT, checked below, is the one that
        // toggles.
        EXPECT_FALSE (e.morphButtons[(size_t) g].getClickingTogglesState());
        EXPECT_EQ (midiTarget (e.sourceBoxes[(size_t) g]), 607 + g);
        EXPECT_EQ (e.sourceBoxes[(size_t) g].getNumItems(), 8);
        EXPECT_EQ (e.variationButtons[(size_t) g].getButtonText(), juce::String (g + 1));
        EXPECT_EQ (e.variationButtons[(size_t) g].getTooltip(), layers::variationTip (g));
    }
    EXPECT_EQ (e.morphButtons[2].getTooltip(),
               "MORPH 3: pick this group. With EDIT on, turn any wind knob (here or in DI RAZUR) to set how far its SOURCE moves it");
    EXPECT_TRUE (e.morphEditButton.getClickingTogglesState());
    EXPECT_EQ (style (e.morphClearButton), "pill");
    EXPECT_EQ (midiTarget (e.macroKnobs[0]), 605);
    EXPECT_EQ (midiTarget (e.macroKnobs[1]), 606);
    EXPECT_EQ (e.frontTab.getTooltip(), layers::frontTabTip);
}

TEST_F (LayerPanels, TheTabsSwitchBetweenFrontAndDiRazurAndOnlyEnteringSpeaks)
{
    auto& e = *editor;
    e.showPage (1);
    // The status line is emptied before each click so that what is read afterwards can only come
    // from that click; showPage may have left words of its own.
    e.statusText.clear();
    e.rackTab.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (e.rackMode);
    EXPECT_TRUE (e.statusText.startsWith ("DI RAZUR  |  SUR  |  "));
    e.statusText.clear();
    e.frontTab.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (e.rackMode);
    EXPECT_TRUE (e.statusText.isEmpty());

    // A crack of the picture opens DI RAZUR the same way.
    e.tolvaneView.openRack();
    EXPECT_TRUE (e.rackMode);
}

TEST_F (LayerPanels, VariationsAndMorphGroupsAreChosen)
{
    auto& e = *editor;
    // Variations count from 0 in the code and from 1 in the texts. Picking the one already chosen
    // adds no undo step but says its line again, so the user still gets an answer.
    e.pickVariation (2);
    EXPECT_EQ (processor->currentVariation, 2);
    EXPECT_EQ (undoLabels(), juce::StringArray { "VARIATION 3" });
    EXPECT_EQ (e.statusText, "VARIATION 3  |  UNDO TAKES YOU BACK");
    e.statusText.clear();
    e.pickVariation (2);
    EXPECT_EQ (undoLabels().size(), 1);
    EXPECT_EQ (e.statusText, "VARIATION 3  |  UNDO TAKES YOU BACK");

    e.statusText.clear();
    // Choosing a group changes only the editor: no line and no further undo step. The rack view is
    // told -1, no group, until EDIT is on.
    e.morphButtons[4].triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (e.morphGroup, 4);
    EXPECT_TRUE (e.statusText.isEmpty());
    EXPECT_EQ (undoLabels().size(), 1);
    EXPECT_EQ (e.rackView.morphGroup(), -1);   // EDIT is off
}

TEST_F (LayerPanels, EditLetsTheBoundKnobsPassClicksAndSpeaksTheSource)
{
    auto& e = *editor;
    e.showPage (0);
    // The plain value 4 selects MACRO 1 as the source of group 2, which the EDIT line has to name.
    // The change is flushed and cleared away so that the check for an empty history below sees
    // only EDIT.
    setPlain (row::morphSource (2), 4.0f);   // MACRO 1
    flush();
    processor->undoManager.clearUndoHistory();
    e.pickMorphGroup (2);

    // The synchronous notification runs the editor's handler before the call returns, so unlike
    // after triggerClick no message loop is needed.
    e.morphEditButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (e.morphEdit);
    EXPECT_EQ (e.statusText, "MORPH 3  |  EDIT  |  TURN A KNOB: HOW FAR MACRO 1 TAKES IT");
    EXPECT_EQ (e.rackView.morphGroup(), 2);

    // Tells whether the component itself takes clicks; the answer for its children is asked for
    // only because the call returns both. While EDIT is on, a bound knob lets the mouse through to
    // what lies beneath it.
    const auto takesClicks = [] (juce::Component& c) {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        return self;
    };
    for (auto& [slider, r] : e.morphKnobs)
        EXPECT_FALSE (takesClicks (*slider)) << r;
    // Card knobs, chip levels and macro knobs are not bound to morphing and must go on turning as
    // usual during EDIT.
    for (auto* c : e.windCards[0].parts)
        EXPECT_TRUE (takesClicks (*c));
    EXPECT_TRUE (takesClicks (e.layerChips[1].level));
    EXPECT_TRUE (takesClicks (e.macroKnobs[0]));
    EXPECT_TRUE (undoLabels().isEmpty());

    e.morphEditButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (e.morphEdit);
    EXPECT_EQ (e.statusText, "MORPH  |  EDIT OFF  |  THE KNOBS TURN AS USUAL");
    for (auto& [slider, r] : e.morphKnobs)
        EXPECT_TRUE (takesClicks (*slider)) << r;

    // Going to THE TORVELLA page switches EDIT off through the same action.
    e.morphEditButton.setToggleState (true, juce::sendNotificationSync);
    e.showPage (-1);
    EXPECT_FALSE (e.morphEdit);
    EXPECT_EQ (e.statusText, "MORPH  |  EDIT OFF  |  THE KNOBS TURN AS USUAL");
}

TEST_F (LayerPanels, ClearTakesTheGroupOffEveryWindAsOneStep)
{
    auto& e = *editor;
    auto rack = processor->rack;
    const int osc = rack.patches[0].modules[2].id;
    // Each entry begins with its wind and module id, and its fourth number is the group. Clearing
    // group 2 must therefore drop the entries of winds 0 and 3 and keep the one of wind 1, which
    // belongs to group 0.
    rack.morphs = { { 0, osc, 1, 2, 0.5f }, { 3, rack.patches[3].modules[2].id, 2, 2, -0.3f }, { 1, rack.patches[1].modules[2].id, 0, 0, 0.2f } };
    processor->changeRack (rack, "SET UP");
    processor->undoManager.clearUndoHistory();

    e.pickMorphGroup (2);
    e.morphClearButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (processor->rack.morphs.size(), 1u);
    EXPECT_EQ (processor->rack.morphs[0].group, 0);
    EXPECT_EQ (undoLabels(), juce::StringArray { "MORPH 3  CLEAR" });
    EXPECT_EQ (e.statusText, "MORPH 3  |  CLEAR  |  UNDO BRINGS IT BACK");

    // One undo must bring back both removed entries, though they sit on different winds.
    processor->undoManager.undo();
    EXPECT_EQ (processor->rack, rack);

    // An empty group: no step, the line all the same.
    e.pickMorphGroup (5);
    e.statusText.clear();
    e.clearMorphGroup();
    EXPECT_EQ (processor->rack, rack);
    EXPECT_EQ (e.statusText, "MORPH 6  |  CLEAR  |  UNDO BRINGS IT BACK");
    EXPECT_FALSE (processor->undoManager.canUndo());
}

namespace
{
/** A second of a 440 Hz tone written in `format` to `file`. */
void writeTone (juce::AudioFormat& format, const juce::File& file, int frames)
{
    juce::AudioBuffer<float> tone (1, frames);
    for (int i = 0; i < frames; ++i)
        tone.setSample (0, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) i / 44100.0f));
    // A JUCE file stream opens an existing file at its end, so an old file has to go first or the
    // new sound would be appended to it.
    file.deleteFile();
    auto stream = std::unique_ptr<juce::OutputStream> (file.createOutputStream());
    ASSERT_NE (stream, nullptr);
    // Not every format offers 16 bits; one that does not is written in the first depth it lists.
    const int bits = format.getPossibleBitDepths().contains (16) ? 16 : format.getPossibleBitDepths()[0];
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 44100.0, 1, bits, {}, 5));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream once it has been created. Releasing it earlier would leak it when
    // no writer is made, and not releasing it would delete it twice.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (tone, 0, frames));
}
} // namespace

TEST_F (LayerPanels, LoadPutsASoundFileOnTheWindOrSaysWhyNot)
{
    auto& e = *editor;
    TempFolder folder;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;
    // Four formats on four different winds. The shown name is the file's name in capitals without
    // its extension, spaces kept.
    const struct { juce::AudioFormat* format; const char* file; int wind; const char* name; } sounds[] = {
        { &wav, "kick.wav", 2, "KICK" },
        { &aiff, "Long Pad.aiff", 0, "LONG PAD" },
        { &flac, "bell.flac", 3, "BELL" },
        { &ogg, "wind.ogg", 1, "WIND" },
    };
    for (const auto& s : sounds)
    {
        SCOPED_TRACE (s.file);
        const auto file = folder.folder().getChildFile (s.file);
        writeTone (*s.format, file, 44100);
        const auto before = processor->rack;
        processor->undoManager.clearUndoHistory();

        e.loadSample (s.wind, file);
        const auto path = file.getFullPathName();
        EXPECT_EQ (processor->rack.patches[(size_t) s.wind].sample, path);
        EXPECT_TRUE (processor->samples.holds (path));
        // Chip names count THE TORVELLA as 0, so wind 0 is chip 1, NORTE.
        const auto windName = layers::chipName (s.wind + 1);
        EXPECT_EQ (undoLabels(), juce::StringArray { windName + "  SAMPLE  " + s.name });
        EXPECT_EQ (e.statusText, "SAMPLE  |  " + windName + "  |  " + s.name);
        // The wind plays it: the newest compiled rack carries the file's second of sound.
        ASSERT_FALSE (processor->compiled.empty());
        const auto& played = processor->compiled.back()->layers[(size_t) s.wind].sample;
        ASSERT_NE (played, nullptr);
        // Length is compared in seconds, samples over the stored rate, with a twentieth of a
        // second to spare.
        EXPECT_NEAR ((double) played->data.size() / played->sampleRate, 1.0, 0.05);

        // The undo both proves the load was a single step and gives the next sound the same rack
        // to start from.
        processor->undoManager.undo();
        EXPECT_EQ (processor->rack, before);
    }

    // No audio, no file: the wind keeps its sound and the line says why.
    const auto text = folder.folder().getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("these are words, not a sound"));
    // Three ways to fail: a file whose extension promises sound but whose contents are words, a
    // file that does not exist, and a folder. Each must leave rack, cache and history as they were
    // and give the same line.
    const juce::File cases[] = { text, folder.folder().getChildFile ("gone.flac"), folder.folder() };
    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.getFileName());
        const auto before = processor->rack;
        processor->undoManager.clearUndoHistory();
        e.statusText.clear();
        e.loadSample (1, file);
        EXPECT_EQ (processor->rack, before);
        EXPECT_FALSE (processor->samples.holds (file.getFullPathName()));
        EXPECT_EQ (e.statusText, layers::unreadableSaid);
        EXPECT_FALSE (processor->undoManager.canUndo());
    }

    // A dialog closed without a file: nothing at all.
    e.statusText.clear();
    e.loadSample (1, juce::File());
    EXPECT_TRUE (e.statusText.isEmpty());

    // The same file again: read anew into the cache, no step, the line all the same.
    const auto kick = folder.folder().getChildFile ("kick.wav");
    e.loadSample (2, kick);
    // Kept to compare with what the cache gives after the second load: a different result shows
    // that the file was read again. The rack already names this path, so no undo step follows.
    const auto first = processor->samples.get (kick.getFullPathName());
    processor->undoManager.clearUndoHistory();
    e.statusText.clear();
    e.loadSample (2, kick);
    EXPECT_NE (processor->samples.get (kick.getFullPathName()), first);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_EQ (e.statusText, "SAMPLE  |  ORIENTE  |  KICK");
}

TEST_F (LayerPanels, LoadSaysWhenAFileIsTooLargeForTheSamplesMemoryAndKeepsTheWindsSound)
{
    auto& e = *editor;
    TempFolder folder;

    // Two files of a minute at 768 kHz, 184 MB each: the first fits the samples' memory, the
    // second not beside it.
    juce::File files[2];
    // A minute at 768 kHz is 46,080,000 samples, about 184 MB at four bytes each. Two together
    // need some 368 MB, more than the 256 MB shared by all samples.
    for (int i = 0; i < 2; ++i)
    {
        files[i] = folder.folder().getChildFile (i == 0 ? "first.flac" : "Second Take.flac");
        const auto bytes = constantFlac (18000, 768000, 1000000000);
        ASSERT_TRUE (files[i].replaceWithData (bytes.data(), bytes.size()));
    }

    // Must succeed before the rest means anything: the second file is refused only because this
    // one already holds its share.
    e.loadSample (0, files[0]);
    ASSERT_EQ (processor->rack.patches[0].sample, files[0].getFullPathName());

    const auto before = processor->rack;
    processor->undoManager.clearUndoHistory();
    e.loadSample (1, files[1]);
    // The refusal happens before the rack is touched, so the wind keeps its sound and there is
    // nothing to undo. The line names the file that was refused, not the wind.
    EXPECT_EQ (processor->rack, before);
    EXPECT_FALSE (processor->undoManager.canUndo());
    EXPECT_FALSE (processor->samples.holds (files[1].getFullPathName()));
    EXPECT_EQ (e.statusText, "SAMPLE  |  SECOND TAKE  |  TOO LARGE FOR THE 256 MB ALL SAMPLES SHARE");
    EXPECT_LE (processor->samples.bytes(), vuro::SampleCache::kBudgetBytes);
}

TEST_F (LayerPanels, SnowGivesTheWindTheBuiltInSampleBack)
{
    auto& e = *editor;
    auto rack = processor->rack;
    // The path need not exist. The test only needs a wind whose sample is not empty, since an
    // empty path is what stands for the built-in sound.
    rack.patches[3].sample = "/nowhere/voice.wav";
    processor->changeRack (rack, "SET UP");
    processor->undoManager.clearUndoHistory();

    e.snowSample (3);
    EXPECT_TRUE (processor->rack.patches[3].sample.isEmpty());
    EXPECT_EQ (undoLabels(), juce::StringArray { "PONIENTE  SAMPLE  THE SNOW" });
    EXPECT_EQ (e.statusText, "SAMPLE  |  PONIENTE  |  THE SNOW");

    e.statusText.clear();
    // The wind already has the built-in sample, so the history stays at one step, yet the line is
    // said again.
    e.snowSample (3);
    EXPECT_EQ (undoLabels().size(), 1);
    EXPECT_EQ (e.statusText, "SAMPLE  |  PONIENTE  |  THE SNOW");
}

TEST (LayerTexts, ActionLinesAndLabels)
{
    // The source value loses its fraction: 7.9 names source 7, SUSTAIN, and -0.5 becomes 0, WHEEL.
    // 8 and NaN name nothing, which leaves two spaces in the line. In file names only the last
    // extension goes, so my.drum.take.flac keeps its inner dots; control characters are dropped,
    // and capitals work beyond ASCII too.
    const struct { juce::String got; const char* expected; } cases[] = {
        { layers::morphEditSaid (true, 2, 4.0f), "MORPH 3  |  EDIT  |  TURN A KNOB: HOW FAR MACRO 1 TAKES IT" },
        { layers::morphEditSaid (true, 0, 7.9f), "MORPH 1  |  EDIT  |  TURN A KNOB: HOW FAR SUSTAIN TAKES IT" },
        { layers::morphEditSaid (true, 7, 8.0f), "MORPH 8  |  EDIT  |  TURN A KNOB: HOW FAR  TAKES IT" },
        { layers::morphEditSaid (true, 7, -0.5f), "MORPH 8  |  EDIT  |  TURN A KNOB: HOW FAR WHEEL TAKES IT" },
        { layers::morphEditSaid (true, 1, std::nanf ("")), "MORPH 2  |  EDIT  |  TURN A KNOB: HOW FAR  TAKES IT" },
        { layers::morphEditSaid (false, 4, 1.0f), "MORPH  |  EDIT OFF  |  THE KNOBS TURN AS USUAL" },
        { layers::morphClearLabel (2), "MORPH 3  CLEAR" },
        { layers::loadLabel (2, juce::File ("/tmp/kick.wav")), "ORIENTE  SAMPLE  KICK" },
        { layers::loadSaid (0, juce::File ("/tmp/my.drum.take.flac")), "SAMPLE  |  NORTE  |  MY.DRUM.TAKE" },
        { layers::sampleName (juce::File (juce::String ("/tmp/a") + juce::String::charToString (0x1f) + "b.wav")), "AB" },
        { layers::sampleName (juce::File (juce::CharPointer_UTF8 ("/tmp/\xc3\xa5se.wav"))), "\xc3\x85SE" },
        { layers::loadTitle (3), "A sound for PONIENTE" },
        { layers::snowLabel (1), "SUR  SAMPLE  THE SNOW" },
    };
    // The expected text is read as UTF-8 explicitly, because a juce::String made from a plain char
    // pointer expects ASCII and one case holds an accented letter.
    for (const auto& c : cases)
        EXPECT_EQ (c.got, juce::String (juce::CharPointer_UTF8 (c.expected)));
}
