/*
 * Plays sounds through the program's own processor and turns the audio into figures that can be
 * compared. A Sound from one of the bank lists and a Phrase with times in seconds go into render,
 * which sends the phrase as MIDI and returns a stereo buffer. From that buffer hear derives
 * Measures for reading and a Fingerprint for comparing. The span, spread and pair functions then
 * work on whole vectors of these results, where an index stands for the same sound throughout.
 * Each render builds and discards its own processor.
 */
#include "audition/Audition.h"

#include "dsp/Fft.h"
#include "dsp/Saturation.h"
#include "presets/FactoryBank.h"
#include "presets/LayerBank.h"
#include "presets/WindConversion.h"
#include "processor/VuroTorvellaProcessor.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace vuro::audition
{
namespace
{
constexpr int kHostBlock = 512;   // samples per host block, as a host at 48 kHz commonly asks for

Key key (double on, double off, int note, float velocity = 0.8f)
{
    return { on, off, note, velocity };
}

/** Mean power of both channels over 10 ms (or `frameMs`) frames. */
std::vector<double> framePower (const juce::AudioBuffer<float>& audio, double sampleRate, double frameMs)
{
    // At least one sample, since a frame of zero would keep the loop below from advancing.
    const int frame = std::max (1, (int) std::lround (sampleRate * frameMs * 0.001));
    const int n = audio.getNumSamples();
    std::vector<double> power;
    for (int start = 0; start < n; start += frame)
    {
        const int len = std::min (frame, n - start);
        double sum = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            const float* x = audio.getReadPointer (ch, start);
            for (int i = 0; i < len; ++i)
                sum += (double) x[i] * x[i];
        }
        // A last frame cut short is divided by its own length, so a partial frame is not read as a
        // fall in level.
        power.push_back (sum / (double) (len * std::max (1, audio.getNumChannels())));
    }
    return power;
}

// At 48 kHz the bins lie about 11.7 Hz apart, which limits how finely the lowest bands can be told
// apart.
constexpr int kFftSize = 4096;

/** The render's mean power spectrum (mono sum, Hann windows, half-overlapping). */
std::vector<double> powerSpectrum (const juce::AudioBuffer<float>& audio)
{
    std::vector<double> power (kFftSize / 2, 0.0);
    std::vector<std::complex<double>> data (kFftSize);
    const int n = audio.getNumSamples();
    const int channels = audio.getNumChannels();

    // Audio shorter than one window still gets a single pass, padded with zeros. Otherwise only
    // full windows count: 10000 samples give starts at 0, 2048 and 4096, and the samples from 8192
    // on are left out.
    for (int start = 0; start + kFftSize <= std::max (n, kFftSize); start += kFftSize / 2)
    {
        for (int i = 0; i < kFftSize; ++i)
        {
            const int at = start + i;
            double x = 0.0;
            if (at < n)
                for (int ch = 0; ch < channels; ++ch)
                    x += audio.getSample (ch, at);
            const double window = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / kFftSize);
            data[(size_t) i] = { x * window / std::max (1, channels), 0.0 };
        }
        vuro::fft (data, false);
        // Powers add up over the windows without a division by their number. The callers use
        // ratios of bins or levels relative to the strongest band, where a common factor cancels.
        for (int k = 0; k < kFftSize / 2; ++k)
            power[(size_t) k] += std::norm (data[(size_t) k]);
        if (start + kFftSize >= n)
            break;
    }
    return power;
}

// A MIDI message with its position in samples from the start of the phrase; render turns that into
// an offset within a block.
struct Event
{
    int at;
    juce::MidiMessage message;
};

/** The phrase's keys and moves as MIDI, in time order (sample positions from the start). */
std::vector<Event> eventsOf (const Phrase& phrase, double sampleRate)
{
    const auto at = [sampleRate] (double seconds) { return (int) std::lround (seconds * sampleRate); };
    std::vector<Event> events;
    for (const auto& k : phrase.keys)
    {
        // The lower limit is 1 because MIDI reads a note-on of velocity 0 as a note-off. The
        // default 0.8 becomes 102.
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, (int) std::lround (k.velocity * 127.0f));
        events.push_back ({ at (k.on), juce::MidiMessage::noteOn (1, k.note, velocity) });
        events.push_back ({ at (k.off), juce::MidiMessage::noteOff (1, k.note) });
    }
    for (const auto& m : phrase.moves)
    {
        const int value = juce::jlimit (0, 127, m.value);
        events.push_back ({ at (m.at), m.pressure ? juce::MidiMessage::channelPressureChange (1, value)
                                                  : juce::MidiMessage::controllerEvent (1, 1, value) });
    }
    // The sort has to be stable: events at the same sample keep the order in which they were
    // added, so a chord's notes arrive in the order of the key list, and keys come before moves.
    std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.at < b.at; });
    return events;
}

// Takes power, not amplitude, hence the factor 10. Silence comes out as −200 dB instead of minus
// infinity, so later differences stay finite.
double toDb (double power)
{
    return 10.0 * std::log10 (std::max (power, 1.0e-20));
}
} // namespace

// Builds the phrase from fractions of its length, so that it scales with the seconds asked for,
// though some categories use fixed key lengths. Held keys are let go before the end, which leaves
// room for the release to be heard and measured. A category without a branch of its own gets one
// held middle C.
Phrase phraseFor (const juce::String& category, double seconds)
{
    Phrase p;
    p.seconds = seconds;
    const double s = seconds;

    if (category == "BASS")
    {
        // A line in eighths at 120 BPM, its last note held.
        const int notes[] = { 36, 36, 48, 39, 36, 43, 34 };
        double t = 0.0;
        for (int note : notes)
        {
            // Short phrases drop eighths so that the held note always starts by 0.55 of the
            // length, before its release at 0.85. With 4 s all seven fit and the held note starts
            // at 1.75 s; with 1 s only two do, and it starts at 0.5 s.
            if (t + 0.25 > s * 0.55)
                break;
            p.keys.push_back (key (t, t + 0.2, note, 0.85f));
            t += 0.25;
        }
        p.keys.push_back (key (t, s * 0.85, 36, 0.85f));
    }
    else if (category == "PAD" || category == "EVOLVE" || category == "ARP")
    {
        for (int note : { 48, 55, 60, 63 })
            p.keys.push_back (key (0.0, s * 0.75, note, 0.7f));
    }
    else if (category == "DRONE")
    {
        for (int note : { 36, 43 })
            p.keys.push_back (key (0.0, s * 0.85, note, 0.8f));
    }
    else if (category == "SEQUENCE")
    {
        p.keys.push_back (key (0.0, s * 0.9, 48, 0.8f));
    }
    else if (category == "TEXTURE")
    {
        p.keys.push_back (key (0.0, s * 0.8, 60, 0.8f));
    }
    else if (category == "LEAD")
    {
        // Overlapping keys, so that legato and glide show.
        const int notes[] = { 60, 63, 67, 70, 67 };
        double t = 0.0;
        // Below 2.5 s the step shrinks with the phrase. At 1 s it is 0.12 s, so the fifth key
        // starts at 0.48 s and still has time to be held until 0.85 s.
        const double step = std::min (0.3, s * 0.12);
        for (size_t i = 0; i < std::size (notes); ++i)
        {
            const bool last = i + 1 == std::size (notes);
            p.keys.push_back (key (t, last ? s * 0.85 : t + step + 0.05, notes[i], 0.8f));
            t += step;
        }
    }
    else if (category == "PERC")
    {
        const float velocities[] = { 1.0f, 0.6f, 0.9f, 0.75f };
        for (int i = 0; i < 4; ++i)
        {
            const double t = s * 0.25 * i;
            p.keys.push_back (key (t, t + 0.08, 48, velocities[i]));
        }
    }
    else if (category == "PLUCK")
    {
        const int notes[] = { 60, 67, 72, 63 };
        for (int i = 0; i < 4; ++i)
        {
            // The keys start within the first three eighths of the phrase, which leaves the rest
            // for the plucks to ring out.
            const double t = s * 0.125 * i;
            p.keys.push_back (key (t, t + 0.12, notes[i], 0.85f));
        }
    }
    else if (category == "KEYS")
    {
        for (int note : { 60, 64, 67 })
            p.keys.push_back (key (0.0, s * 0.35, note, 0.8f));
        for (int note : { 57, 62, 65 })
            p.keys.push_back (key (s * 0.4, s * 0.75, note, 0.7f));
    }
    else if (category == "PATCH")
    {
        // Short notes show what each note does, the held one what runs while a key is down.
        const int notes[] = { 60, 67, 63, 55 };
        for (int i = 0; i < 4; ++i)
        {
            const double t = s * 0.1 * i;
            p.keys.push_back (key (t, t + s * 0.08, notes[i], 0.8f));
        }
        p.keys.push_back (key (s * 0.4, s * 0.85, 60, 0.8f));
    }
    else if (category == "WINDS")
    {
        for (int note : { 36, 48, 55, 67, 72 })
            p.keys.push_back (key (0.0, s * 0.75, note, 0.75f));
    }
    else if (category == "MORPH")
    {
        for (int note : { 48, 60, 67 })
            p.keys.push_back (key (0.0, s * 0.8, note, 0.75f));
        // Sweeps the mod wheel and channel pressure together from 0 to full, between 0.1 and 0.6
        // of the length, while the chord is held. Seventeen steps of 8 would end at 128, so the
        // last is limited to 127.
        for (int i = 0; i <= 16; ++i)
        {
            const double t = s * (0.1 + 0.5 * i / 16.0);
            const int value = std::min (127, 8 * i);
            p.moves.push_back ({ t, value, false });
            p.moves.push_back ({ t, value, true });
        }
    }
    else
    {
        p.keys.push_back (key (0.0, s * 0.75, 60, 0.8f));
    }
    return p;
}

// Holds all notes for three quarters of the length: 20 s gives 15 s of chord and 5 s of release.
// The notes are sorted so that they reach the processor from the lowest up, whatever order the
// caller gave. The velocity comes out as MIDI 100.
Phrase heldChord (double seconds, const std::vector<int>& notes)
{
    Phrase p;
    p.seconds = seconds;
    auto rising = notes;
    std::sort (rising.begin(), rising.end());
    for (int note : rising)
        p.keys.push_back (key (0.0, seconds * 0.75, note, 100.0f / 127.0f));
    return p;
}

// Reports a transport that is always running at a fixed tempo in 4/4, at the place moveTo last
// set. The position in quarter notes follows from the seconds: 2 s at 120 BPM is 4.
juce::Optional<juce::AudioPlayHead::PositionInfo> PlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (samples);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (seconds * tempo / 60.0);
    info.setIsPlaying (true);
    return info;
}

void PlayHead::moveTo (juce::int64 sample, double sampleRate) noexcept
{
    samples = sample;
    seconds = sampleRate > 0.0 ? (double) sample / sampleRate : 0.0;
}

// Fills in the values and the rack alone. The preset index, by which render chooses how to load
// the sound, keeps the default of Sound.
Sound soundOf (const torvella::ParamSet& values, const tolvane::Rack& rack)
{
    Sound sound;
    sound.values = values;
    sound.rack = rack;
    return sound;
}

// Starts at 1 and so leaves out the first entry of the bank. Here a sound's preset index and its
// printed number are the same.
std::vector<Sound> mainSounds()
{
    const auto& bank = torvella::getFactoryPresets();
    std::vector<Sound> sounds;
    for (int i = 1; i < torvella::kNumMainSounds; ++i)
    {
        const auto& p = bank[(size_t) i];
        sounds.push_back ({ p.name, p.category, i, i, p.values, p.rack });
    }
    return sounds;
}

// Lists the winds' bank in its own order, taking a sound from the main bank where it was converted
// into it. Those get a preset index and load as factory presets; the others carry −1, so that
// render sets their values and rack directly. The number is the place in the winds' bank in both
// cases.
std::vector<Sound> windSounds()
{
    const auto& mainBank = torvella::getFactoryPresets();
    const auto& windBank = tolvane::getFactoryPresets();
    int converted = torvella::kNumMainSounds;

    std::vector<Sound> sounds;
    for (size_t i = 1; i < windBank.size(); ++i)
    {
        const auto& wind = windBank[i];
        // The counter moves only when a wind converts, so this relies on the main bank holding the
        // converted winds after its main sounds, in the same order. If the first and third convert
        // and the second does not, they take the first and second of those places.
        if (torvella::convertWindPreset (wind).has_value() && (size_t) converted < mainBank.size())
        {
            const auto& p = mainBank[(size_t) converted];
            sounds.push_back ({ p.name, p.category, converted, (int) i, p.values, p.rack });
            ++converted;
        }
        else
        {
            sounds.push_back ({ wind.name, wind.category, -1, (int) i, torvella::windValues (wind), wind.rack });
        }
    }
    return sounds;
}

// Loads the sound, prepares the processor, then runs the phrase through it block by block at the
// given rate, as a host would. The result has two channels and at least one sample. Events at or
// past the end of the phrase are not sent.
juce::AudioBuffer<float> render (const Sound& sound, const Phrase& phrase, double sampleRate)
{
    auto processor = std::make_unique<VuroTorvellaProcessor>();

    if (sound.preset >= 0)
    {
        processor->loadFactoryPreset (sound.preset);
    }
    else
    {
        processor->setValues (sound.values, "AUDITION");
        processor->changeRack (sound.rack, "AUDITION");
    }

    processor->setRateAndBufferSizeDetails (sampleRate, kHostBlock);
    processor->prepareToPlay (sampleRate, kHostBlock);

    PlayHead head (phrase.bpm);
    processor->setPlayHead (&head);

    const auto events = eventsOf (phrase, sampleRate);
    const int total = std::max (1, (int) std::lround (phrase.seconds * sampleRate));
    juce::AudioBuffer<float> out (2, total);
    out.clear();
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int start = 0; start < total; start += kHostBlock)
    {
        // The last block may be shorter: 4 s at 44.1 kHz are 344 full blocks and one of 272
        // samples.
        const int n = std::min (kHostBlock, total - start);
        midi.clear();
        // The index runs on across blocks, which works because the events are in time order. An
        // event at sample 600 goes into the second block at offset 88.
        for (; next < events.size() && events[next].at < start + n; ++next)
            midi.addEvent (events[next].message, std::max (0, events[next].at - start));

        // The play head has to move before the block is processed, or the processor would read the
        // previous block's position.
        head.moveTo (start, sampleRate);
        // This buffer refers to a stretch of the output rather than owning memory, so the
        // processor writes its result straight into place.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, n);
        processor->processBlock (block, midi);
    }

    // The play head is a local declared after the processor and is destroyed before it, so the
    // processor must let go of the pointer first.
    processor->setPlayHead (nullptr);
    processor->releaseResources();
    return out;
}

juce::AudioBuffer<float> render (const torvella::ParamSet& values, const tolvane::Rack& rack, const Phrase& phrase,
                                 double sampleRate)
{
    return render (soundOf (values, rack), phrase, sampleRate);
}

// Applies to the whole process, so it is called once before rendering starts. A 4 s stereo buffer
// at 48 kHz takes about 1.5 MB, and without these settings such blocks may be returned to the
// system and mapped afresh for each render. Without glibc it does nothing.
void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks up to the largest threshold come from the heap rather than fresh mappings, and
    // the heap is never trimmed back.
    mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt (M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

// Works in stages and returns early when a later one would have no meaning, leaving the remaining
// fields at their defaults: after the sample scan if any value is not finite, and after the
// envelope if the audio is silent.
Measures measure (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    Measures m;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const float* x = audio.getReadPointer (ch);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            if (! std::isfinite (x[i]))
                m.finite = false;
            else
                m.peak = std::max (m.peak, (double) std::abs (x[i]));
            // Counts samples of both channels, so a moment where left and right both pass the knee
            // counts twice.
            if (std::abs (x[i]) > kSoftClipKnee)
                ++m.pastKnee;
        }
    }
    if (! m.finite)
        return m;

    const auto loudness = loudnessOf (audio, sampleRate);
    m.lufs = loudness.integrated;
    m.lra = loudness.range;
    m.truePeakDb = loudness.truePeakDb;

    if (audio.getNumChannels() >= 2)
    {
        double side = 0.0, all = 0.0;
        const float* l = audio.getReadPointer (0);
        const float* r = audio.getReadPointer (1);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // Half the difference is the side signal, and mid and side power add up to the mean
            // power of left and right. Equal channels give 0, opposite ones 1, and a sound in one
            // channel only 0.5.
            const double d = 0.5 * ((double) l[i] - r[i]);
            side += d * d;
            all += 0.5 * ((double) l[i] * l[i] + (double) r[i] * r[i]);
        }
        m.sideShare = all > 0.0 ? side / all : 0.0;
    }

    const auto env = framePower (audio, sampleRate, 5.0);
    const double envMax = env.empty() ? 0.0 : *std::max_element (env.begin(), env.end());
    if (envMax <= 0.0)
        return m;

    // The onset is the first frame within 50 dB of the loudest, which skips silence and very faint
    // noise before the sound.
    size_t onset = 0;
    while (onset < env.size() && env[onset] < envMax * 1.0e-5)
        ++onset;
    // The attack of the first sound: its region ends where the level (over 20 ms) first falls
    // 10 dB below the highest it has reached, so that a later, louder key does not count.
    std::vector<double> smooth (env.size(), 0.0);
    // Averages each frame with up to three after it. Single 5 ms frames would follow the waveform
    // itself on low notes: one cycle of note 36 lasts about 15 ms.
    for (size_t i = 0; i < env.size(); ++i)
    {
        const size_t last = std::min (env.size(), i + 4);
        for (size_t k = i; k < last; ++k)
            smooth[i] += env[k] / (double) (last - i);
    }
    size_t end = onset;
    double regionMax = 0.0;
    while (end < smooth.size() && smooth[end] >= regionMax * 0.1)
        regionMax = std::max (regionMax, smooth[end++]);
    // The attack ends at the first frame with half the region's highest power, 3 dB below it.
    // Smoothed powers of 0.1, 0.3, 0.6, 1.0 and 0.05 end the region before the last and reach half
    // at the third, which gives 10 ms.
    size_t top = onset;
    while (top < end && smooth[top] < regionMax * 0.5)
        ++top;
    m.attackMs = 5.0 * (double) (top - onset);

    // The decay runs from the loudest frame to the first one 20 dB lower, so it includes the time
    // a key is still held. If the level never falls that far, it runs to the end of the audio.
    const size_t loudestAt = (size_t) (std::max_element (env.begin(), env.end()) - env.begin());
    size_t fall = loudestAt;
    while (fall < env.size() && env[fall] > envMax * 0.01)
        ++fall;
    m.decayMs = 5.0 * (double) (fall - loudestAt);

    const auto spectrum = powerSpectrum (audio);
    double total = 0.0, weighted = 0.0, low = 0.0;
    // Bin 0 is left out, so that a constant offset pulls neither the centroid nor the low share.
    for (size_t k = 1; k < spectrum.size(); ++k)
    {
        const double f = (double) k * sampleRate / kFftSize;
        total += spectrum[k];
        weighted += f * spectrum[k];
        if (f < 150.0)
            low += spectrum[k];
    }
    m.centroidHz = total > 0.0 ? weighted / total : 0.0;
    m.lowShare = total > 0.0 ? low / total : 0.0;
    return m;
}

// Describes a sound by its shape alone: 28 third-octave bands from 31.5 Hz to about 16 kHz, and
// the level over 20 equal stretches of time.
Fingerprint fingerprint (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    Fingerprint f;
    const auto spectrum = powerSpectrum (audio);
    for (int b = 0; b < 28; ++b)
    {
        const double centre = 31.5 * std::pow (2.0, b / 3.0);
        const double lo = centre * std::pow (2.0, -1.0 / 6.0), hi = centre * std::pow (2.0, 1.0 / 6.0);
        double sum = 0.0;
        for (size_t k = 1; k < spectrum.size(); ++k)
        {
            const double freq = (double) k * sampleRate / kFftSize;
            if (freq >= lo && freq < hi)
                sum += spectrum[k];
        }
        f.bands.push_back ((float) toDb (sum));
    }

    const auto frames = framePower (audio, sampleRate, 1000.0 * audio.getNumSamples() / sampleRate / 20.0);
    for (double p : frames)
        f.envelope.push_back ((float) toDb (p));
    // Rounding the frame length can give a frame too many or too few. 192005 samples make 20
    // frames of 9600 and one of 5, which is cut off; missing ones are filled with the level of
    // silence.
    f.envelope.resize (20, -200.0f);

    for (auto* list : { &f.bands, &f.envelope })
    {
        // Levels become relative to the strongest entry, so loudness alone does not set two sounds
        // apart. The floor keeps differences between nearly silent parts from dominating: −20, −35
        // and −95 become 0, −15 and −60.
        const float top = *std::max_element (list->begin(), list->end());
        for (auto& v : *list)
            v = std::max (v - top, -60.0f);
    }
    return f;
}

// Adds the RMS difference of the bands in dB and half that of the envelopes, so tone colour weighs
// more than the course over time. Bands 3 dB apart throughout and envelopes 2 dB apart give 4.
double distance (const Fingerprint& a, const Fingerprint& b)
{
    auto rmsDifference = [] (const std::vector<float>& x, const std::vector<float>& y)
    {
        double sum = 0.0;
        const size_t n = std::min (x.size(), y.size());
        for (size_t i = 0; i < n; ++i)
            sum += (double) (x[i] - y[i]) * (x[i] - y[i]);
        return n > 0 ? std::sqrt (sum / (double) n) : 0.0;
    };
    return rmsDifference (a.bands, b.bands) + 0.5 * rmsDifference (a.envelope, b.envelope);
}

Heard hear (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    return { measure (audio, sampleRate), fingerprint (audio, sampleRate) };
}

// Pairs sounds and results by index, so both vectors must be in the same order. With an even
// number the median is the mean of the middle two: −20, −18, −15 and −11 give −16.5.
std::map<juce::String, LoudnessSpan> loudnessSpans (const std::vector<Sound>& sounds, const std::vector<Heard>& heard)
{
    std::map<juce::String, std::vector<double>> byCategory;
    for (size_t i = 0; i < std::min (sounds.size(), heard.size()); ++i)
        byCategory[sounds[i].category].push_back (heard[i].measures.lufs);

    std::map<juce::String, LoudnessSpan> spans;
    for (auto& [category, list] : byCategory)
    {
        std::sort (list.begin(), list.end());
        const size_t half = list.size() / 2;
        const double median = list.size() % 2 == 1 ? list[half] : 0.5 * (list[half - 1] + list[half]);
        spans[category] = { list.front(), median, list.back() };
    }
    return spans;
}

// The pointers refer to entries of the caller's map, so the loop must bind them by reference and
// not copy them. With one category the spread is 0; with none the result keeps its defaults.
MedianSpread medianSpread (const std::map<juce::String, LoudnessSpan>& spans)
{
    MedianSpread spread;
    const LoudnessSpan* quietest = nullptr;
    const LoudnessSpan* loudest = nullptr;
    for (const auto& [category, span] : spans)
    {
        if (quietest == nullptr || span.median < quietest->median)
        {
            quietest = &span;
            spread.quietest = category;
        }
        if (loudest == nullptr || span.median > loudest->median)
        {
            loudest = &span;
            spread.loudest = category;
        }
    }
    if (quietest != nullptr)
        spread.lu = loudest->median - quietest->median;
    return spread;
}

// Compares each pair once, so the work grows with the square of the number of sounds: 100 make
// 4950 comparisons. On a tie the earlier pair stays, and with fewer than two sounds the result
// keeps its defaults.
ClosestPair closestPair (const std::vector<Heard>& heard)
{
    ClosestPair closest;
    for (size_t i = 0; i < heard.size(); ++i)
        for (size_t j = i + 1; j < heard.size(); ++j)
        {
            const double d = distance (heard[i].print, heard[j].print);
            if (closest.a < 0 || d < closest.distance)
                closest = { (int) i, (int) j, d };
        }
    return closest;
}
} // namespace vuro::audition
