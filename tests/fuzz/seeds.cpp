#include "pad/FactoryTemplates.h"
#include "pad/TemplateFile.h"
#include "params/MainParams.h"
#include "platform/SafeXml.h"
#include "platform/SettingsFile.h"
#include "platform/WindowSettings.h"
#include "presets/FactoryBank.h"
#include "processor/MidiMap.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rack/RackTree.h"
#include "support/SettingsTexts.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>

// Writes the fuzzers' first corpus, one folder per target, from the same sources the tests
// use: the processor's own state and preset text, its MIDI map, the factory templates and
// racks, audio files written by JUCE's writers, settings files, and the smallest inputs of the
// faults the readers were hardened against.
//   fuzz_seeds <corpus folder>
namespace
{
void write (const juce::File& folder, const juce::String& name, const void* data, size_t size)
{
    folder.createDirectory();
    folder.getChildFile (name).replaceWithData (data, size);
}

void writeText (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    write (folder, name, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** The smallest texts of the XML faults, around `root`. */
void writeXmlFaults (const juce::File& folder, const juce::String& root)
{
    writeText (folder, "fault-loop.xml", "<" + root + "><?p?>x</" + root + ">");
    writeText (folder, "fault-quote.xml", "<" + root + "><A b=\"\"\" x>" + juce::String::repeatedString ("<N>", 300));
    writeText (folder, "fault-entity.xml", "<" + root + ">&#x");
    writeText (folder, "fault-numbers.xml", "<" + root + " a=\"1e4294967297\" b=\"-2147483648\" base64:c=\"-1.AA\"/>");
}

juce::String stateText (VuroTorvellaProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
}

/** A processor holding a bit of everything a state carries. */
void fillSomething (VuroTorvellaProcessor& processor, const juce::File& sampleFile)
{
    const auto& bank = vuro::torvella::getFactoryPresets();
    processor.loadFactoryPreset ((int) bank.size() - 1);
    auto rack = processor.rack;
    rack.patches[1].sample = sampleFile.getFullPathName();
    rack.morphs.push_back ({ 0, 3, 0, 2, 0.5f });
    processor.changeRack (rack, "SEED");
    processor.selectVariation (3);

    std::array<std::optional<VuroTorvellaProcessor::Shore>, VuroTorvellaProcessor::numShores> shores;
    shores[2] = VuroTorvellaProcessor::Shore { "SEED", vuro::torvella::makeDefaultParamSet() };
    processor.putShores (shores);

    juce::ValueTree map ("MIDI_MAP");
    map.appendChild (juce::ValueTree ("LINK").setProperty ("channel", 2, nullptr).setProperty ("cc", 74, nullptr)
                         .setProperty ("param", "cutoff", nullptr), nullptr);
    map.appendChild (juce::ValueTree ("LINK").setProperty ("channel", 1, nullptr).setProperty ("cc", 20, nullptr)
                         .setProperty ("action", 3, nullptr), nullptr);
    processor.midiMap->fromTree (map, false);
}

bool writeAudio (juce::AudioFormat& format, const juce::File& file, int channels, int frames, int bits, int quality = 0)
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), 44100.0, (unsigned int) channels, bits, {}, quality));
    if (writer == nullptr)
        return false;
    juce::AudioBuffer<float> tone (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            tone.setSample (c, i, 0.5f * std::sin (0.03f * (float) (i * (c + 1))));
    return writer->writeFromAudioSampleBuffer (tone, 0, frames);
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
    writeAudio (flac, folder.getChildFile ("wide.flac"), 8, 300, 24);
    writeAudio (ogg, folder.getChildFile ("stereo.ogg"), 2, 2000, 16, 2);

    // A FLAC whose frames carry more channels than its header declares.
    juce::MemoryBlock wide;
    folder.getChildFile ("wide.flac").loadFileAsData (wide);
    if (wide.getSize() > 20)
    {
        static_cast<char*> (wide.getData())[20] &= ~0x0e;
        write (folder, "wide-in-mono-header.flac", wide.getData(), wide.getSize());
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    writeSamples (corpus.getChildFile ("sample"));

    {
        VuroTorvellaProcessor processor;
        const auto state = corpus.getChildFile ("state");
        writeText (state, "default.xml", stateText (processor));
        fillSomething (processor, corpus.getChildFile ("sample").getChildFile ("stereo24.wav"));
        writeText (state, "filled.xml", stateText (processor));
        writeXmlFaults (state, "VURO_TORVELLA");

        const auto preset = corpus.getChildFile ("preset");
        writeText (preset, "preset.torvella", processor.makeStateTree().toXmlString());
        writeText (preset, "layer.torvella", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VURO_TOLVANE presetName=\"L\">"
                                             "<PARAM id=\"wind0Level\" value=\"0.5\"/><RACK/></VURO_TOLVANE>");
        writeXmlFaults (preset, "VURO_TORVELLA");

        const auto map = corpus.getChildFile ("midi_map");
        writeText (map, "map.xml", processor.midiMap->toTree().toXmlString());
        writeXmlFaults (map, "MIDI_MAP");
    }

    const auto settings = corpus.getChildFile ("settings");
    for (const auto& [name, text] : vt::test::settingsSeeds())
        write (settings, name, text.data(), text.size());
    writeXmlFaults (settings, "PROPERTIES");
    {
        // The window's file as the program writes it, holding the processor's own sound.
        VuroTorvellaProcessor processor;
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto file = settings.getChildFile ("window-written.settings");
        vuro::SettingsFile written (file, -1, vuro::WindowSettings::kMaxBytes);
        written.setValue ("filterState", state.toBase64Encoding());
        written.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>");
        written.setValue ("windowX", 40);
        written.save();
    }

    const auto templates = corpus.getChildFile ("pad_templates");
    writeText (templates, "templates.xml", vuro::pad::templatesToXml (vuro::pad::padTemplates())->toString());
    writeXmlFaults (templates, "PADTEMPLATES");

    const auto racks = corpus.getChildFile ("rack");
    writeText (racks, "default.xml", vuro::tolvane::rackToTree (vuro::tolvane::makeDefaultRack()).toXmlString());
    const auto& bank = vuro::torvella::getFactoryPresets();
    for (size_t i = 0; i < bank.size(); i += bank.size() / 6)
        writeText (racks, "factory" + juce::String ((int) i) + ".xml", vuro::tolvane::rackToTree (bank[i].rack).toXmlString());
    writeXmlFaults (racks, "RACK");
    return 0;
}
