/*
 * Builds the XML fuzz inputs in memory and writes the audio ones to disk. One processor is taken
 * through three stages: untouched, filled, then loaded with awkward texts. Its state, preset, MIDI
 * map and rack are written out between those stages, so the order of the steps decides what a seed
 * contains. Damaged texts built around the root name of a format join the intact ones. The audio
 * half writes tones through JUCE's writers, then reads one file back and alters its header.
 */
#include "Seeds.h"

#include "pad/FactoryTemplates.h"
#include "pad/TemplateFile.h"
#include "params/MainParams.h"
#include "platform/XmlWriter.h"
#include "presets/FactoryBank.h"
#include "processor/MidiMap.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rack/RackTree.h"
#include "support/HardTexts.h"
#include "support/SettingsTexts.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vt::fuzz
{
namespace
{
using vt::test::bytesOf;

/** The smallest texts of the XML faults, around `root`. */
void addXmlFaults (std::vector<Seed>& seeds, const std::string& root)
{
    seeds.push_back ({ "fault-loop.xml", "<" + root + "><?p?>x</" + root + ">" });
    // Opened 300 times and never closed, so a reader that recurses per element goes that deep
    // before the text runs out. They follow a tag with a stray third quote after an empty
    // attribute value.
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<N>";
    seeds.push_back ({ "fault-quote.xml", "<" + root + "><A b=\"\"\" x>" + nested });
    // Ends inside a hexadecimal character reference, before any digit, semicolon or closing tag.
    seeds.push_back ({ "fault-entity.xml", "<" + root + ">&#x" });
    // Numbers at the limits: an exponent of 2^32 + 1, which would wrap to 1 in 32 bits, the
    // smallest 32-bit int, and a byte count of -1 in the "base64:" form JUCE uses for binary
    // properties.
    seeds.push_back ({ "fault-numbers.xml", "<" + root + " a=\"1e4294967297\" b=\"-2147483648\" base64:c=\"-1.AA\"/>" });
}

/** The program's own text of `xml`, as its writer makes it. */
std::string written (const juce::XmlElement& xml, vuro::xml::Layout layout)
{
    std::string text;
    vuro::xml::toText (xml, layout, vuro::xml::kMaxBytes, text);
    return text;
}

std::string writtenTree (const juce::ValueTree& tree, vuro::xml::Layout layout = vuro::xml::Layout::lines)
{
    // createXml returns null for an invalid tree, so the tree must be valid. The temporary element
    // lives until written has returned its text.
    return written (*tree.createXml(), layout);
}

/** The XML text of the processor's state block. */
std::string stateText (VuroTorvellaProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // Eight bytes in front of the text and one behind it are dropped, so a block of 109 bytes
    // yields 100. Anything shorter than 9 would make the unsigned subtraction below wrap.
    if (block.getSize() < 9)
        return {};
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

/** A processor holding a bit of everything a state carries. */
void fillSomething (VuroTorvellaProcessor& processor, const juce::File& sampleFile)
{
    const auto& bank = vuro::torvella::getFactoryPresets();
    processor.loadFactoryPreset ((int) bank.size() - 1);
    // Taken after the preset is loaded, so the edits below are made on top of that preset's rack
    // and go back through changeRack.
    auto rack = processor.rack;
    rack.patches[1].sample = sampleFile.getFullPathName();
    rack.morphs.push_back ({ 0, 3, 0, 2, 0.5f });
    processor.changeRack (rack, "SEED");
    processor.selectVariation (3);

    // Only slot 2 gets a value; the others stay empty optionals, so the state covers both cases.
    std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> shores;
    shores[2] = VuroTorvellaProcessor::Shore { "SEED", vuro::torvella::makeDefaultParamSet() };
    processor.putShores (shores);

    // One link names a parameter and the other an action number, so both kinds of target appear in
    // the map seed.
    juce::ValueTree map ("MIDI_MAP");
    map.appendChild (juce::ValueTree ("LINK").setProperty ("channel", 2, nullptr).setProperty ("cc", 74, nullptr)
                         .setProperty ("param", "cutoff", nullptr), nullptr);
    map.appendChild (juce::ValueTree ("LINK").setProperty ("channel", 1, nullptr).setProperty ("cc", 20, nullptr)
                         .setProperty ("action", 3, nullptr), nullptr);
    processor.midiMap->fromTree (map, false);
}

/** The texts a user's files can hand the state: the held name, a shore's name, a sample's path. */
void fillHardTexts (VuroTorvellaProcessor& processor)
{
    const auto texts = vt::test::hardTexts();
    processor.held.presetName = texts.front();

    auto rack = processor.rack;
    // Uses the second text, so hardTexts must supply at least two.
    rack.patches[0].sample = "/samples/" + texts[1];
    processor.changeRack (rack, "SEED");

    std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> shores;
    // Shore i takes text i and slot 0 stays empty. The loop stops at whichever list is shorter.
    for (size_t i = 1; i < shores.size() && i < texts.size(); ++i)
        shores[i] = VuroTorvellaProcessor::Shore { texts[i], vuro::torvella::makeDefaultParamSet() };
    processor.putShores (shores);
}

std::vector<vuro::pad::Template> hardTemplates()
{
    std::vector<vuro::pad::Template> list;
    for (const auto& text : vt::test::hardTexts())
    {
        vuro::pad::Template t;
        t.name = text;
        // The awkward text sits among ordinary ids, at a different position in each of the two
        // lists.
        t.t = { "cutoff", text, "", "heat" };
        t.c = { text, "", "bits", "" };
        t.d = { true, false, true, false };
        list.push_back (t);
    }
    return list;
}

bool writeAudio (juce::AudioFormat& format, const juce::File& file, int channels, int frames, int bits, int quality = 0)
{
    // A FileOutputStream on an existing file starts at its end, so an old file has to go first or
    // the new audio would be appended to it.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 44100.0, (unsigned int) channels, bits, {}, quality));
    if (writer == nullptr)
        return false;
    juce::AudioBuffer<float> tone (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            tone.setSample (c, i, 0.5f * std::sin (0.03f * (float) (i * (c + 1))));
    // The writer is destroyed on return, which finishes the file, so a caller can read it back
    // straight away.
    return writer->writeFromAudioSampleBuffer (tone, 0, frames);
}
} // namespace

std::map<std::string, std::vector<Seed>> xmlSeeds (const juce::File& sampleFile)
{
    std::map<std::string, std::vector<Seed>> seeds;

    {
        VuroTorvellaProcessor processor;
        // Inserting into a std::map leaves references to its values valid, so state and preset can
        // still be appended to after other keys are added.
        auto& state = seeds["state"];
        state.push_back ({ "default.xml", stateText (processor) });
        fillSomething (processor, sampleFile);
        state.push_back ({ "filled.xml", stateText (processor) });
        addXmlFaults (state, "VURO_TORVELLA");

        auto& preset = seeds["preset"];
        preset.push_back ({ "preset.torvella", bytesOf (processor.makeStateTree().toXmlString()) });
        preset.push_back ({ "layer.torvella", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VURO_TOLVANE presetName=\"L\">"
                                              "<PARAM id=\"wind0Level\" value=\"0.5\"/><RACK/></VURO_TOLVANE>" });
        addXmlFaults (preset, "VURO_TORVELLA");

        auto& map = seeds["midi_map"];
        map.push_back ({ "map.xml", bytesOf (processor.midiMap->toTree().toXmlString()) });
        addXmlFaults (map, "MIDI_MAP");

        // Must come after the filled seeds above are taken, since it replaces the held name, a
        // sample path and the shores in the same processor.
        fillHardTexts (processor);
        state.push_back ({ "hard-texts.xml", stateText (processor) });
        preset.push_back ({ "hard-texts.torvella", writtenTree (processor.makeStateTree()) });
        seeds["rack"].push_back ({ "hard-texts.xml", writtenTree (vuro::tolvane::rackToTree (processor.rack)) });
    }

    auto& templates = seeds["pad_templates"];
    templates.push_back ({ "templates.xml", bytesOf (vuro::pad::templatesToXml (vuro::pad::padTemplates())->toString()) });
    templates.push_back ({ "hard-texts.xml", written (*vuro::pad::templatesToXml (hardTemplates()), vuro::xml::Layout::lines) });
    addXmlFaults (templates, "PADTEMPLATES");

    auto& settings = seeds["settings"];
    for (const auto& [name, text] : vt::test::settingsSeeds())
        settings.push_back ({ name, text });
    {
        // The window's file as the program writes it, with the processor's own sound, and the
        // editor's holding every hard text.
        VuroTorvellaProcessor processor;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        juce::XmlElement window ("PROPERTIES");
        const std::pair<const char*, juce::String> values[] = {
            { "filterState", state.toBase64Encoding() },
            { "audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>" },
            { "windowX", "40" },
        };
        // The VALUE elements with name and val follow the layout of JUCE's PropertiesFile. The
        // audioSetup value is itself XML, so its brackets and quotes have to be escaped inside the
        // attribute.
        for (const auto& [key, value] : values)
        {
            auto* element = window.createNewChildElement ("VALUE");
            element->setAttribute ("name", key);
            element->setAttribute ("val", value);
        }
        settings.push_back ({ "window-written.settings", written (window, vuro::xml::Layout::lines) });

        juce::XmlElement editor ("PROPERTIES");
        int n = 0;
        for (const auto& text : vt::test::hardTexts())
        {
            auto* element = editor.createNewChildElement ("VALUE");
            // The running number keeps the names distinct, so no entry can replace another when
            // the file is read by name.
            element->setAttribute ("name", "hard " + juce::String (n++));
            element->setAttribute ("val", text);
        }
        settings.push_back ({ "hard-texts.settings", written (editor, vuro::xml::Layout::lines) });
    }
    addXmlFaults (settings, "PROPERTIES");

    auto& racks = seeds["rack"];
    racks.push_back ({ "default.xml", bytesOf (vuro::tolvane::rackToTree (vuro::tolvane::makeDefaultRack()).toXmlString()) });
    const auto& bank = vuro::torvella::getFactoryPresets();
    // Samples the bank evenly: 64 presets give a step of 10 and the racks 0, 10 and so on up to
    // 60. The step relies on the bank holding at least six presets.
    for (size_t i = 0; i < bank.size(); i += bank.size() / 6)
        racks.push_back ({ "factory" + juce::String ((int) i) + ".xml", bytesOf (vuro::tolvane::rackToTree (bank[i].rack).toXmlString()) });
    addXmlFaults (racks, "RACK");
    return seeds;
}

void writeSamples (const juce::File& folder)
{
    folder.createDirectory();
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    writeAudio (wav, folder.getChildFile ("mono16.wav"), 1, 64, 16);
    writeAudio (wav, folder.getChildFile ("stereo24.wav"), 2, 200, 24);
    writeAudio (wav, folder.getChildFile ("float.wav"), 1, 100, 32);
    writeAudio (wav, folder.getChildFile ("six.wav"), 6, 40, 16);
    writeAudio (aiff, folder.getChildFile ("mono.aiff"), 1, 100, 16);
    writeAudio (aiff, folder.getChildFile ("stereo24.aiff"), 2, 100, 24);
    writeAudio (flac, folder.getChildFile ("mono.flac"), 1, 300, 16);
    // Eight channels is the most FLAC allows. This file must be written before it is read back
    // below.
    writeAudio (flac, folder.getChildFile ("wide.flac"), 8, 300, 24);
    writeAudio (ogg, folder.getChildFile ("stereo.ogg"), 2, 2000, 16, 2);

    // A FLAC whose frames carry more channels than its header declares.
    juce::MemoryBlock wide;
    folder.getChildFile ("wide.flac").loadFileAsData (wide);
    if (wide.getSize() > 20)
    {
        // In a FLAC stream, bits 1 to 3 of byte 20 hold the channel count minus one. Eight
        // channels are stored as 7, so clearing them declares one channel. At 44100 Hz and 24 bits
        // the byte goes from 0x4f to 0x41, leaving the sample rate and bit depth as they were.
        static_cast<char*> (wide.getData())[20] &= ~0x0e;
        folder.getChildFile ("wide-in-mono-header.flac").replaceWithData (wide.getData(), wide.getSize());
    }
}
} // namespace vt::fuzz
