#include "presets/LayerSounds.h"

#include <array>

// The winds' own factory sounds in bank order. Each entry is one sound: the lambda writes the
// layer rows it changes (by id) and edits the rack one wind at a time (`layer`), with module
// ids counted per wind from 10 in the order of the adds.
//
// What the sounds write, all together:
// - every sound but INIT: NORTE's rows and SPACE; ECHO where a sound needs it; HOLD only in
//   "Granizo" (0). SUR only in "Nieve Sobre Volcan", "Ventisca Lenta", "Volcan Dormido",
//   "Dos Vientos" and "Norte Y Sur"; all four winds in "Cuatro Vientos".
// - modules and cables only in "Granizo", "Zumbido Ddi Razur", "Hielo Partido" and the eight
//   PATCH sounds (at most 14 modules in a patch); module parameters in those and in "Cuatro
//   Vientos" (the OUT module, id 9, at LEVEL 0 on ORIENTE and PONIENTE).
// - morph targets only in "Nieve Sobre Volcan", "Cave Bass", "Linterna", "Grito Lejano",
//   "Doblez", "Voz Del Viento", "Bits Viejos", "Rueda", "Cuatro Vientos", "Mano Que Abre" and
//   "Presion".
// - in the finished bank: 23 module additions, 38 cables, 10 removals, 49 module parameter
//   settings and 19 morph targets; the FM oscillator mode only in the two FM sounds.
//
// Levels were set by integrated loudness (ITU-R BS.1770) from renders of each sound playing
// its category's phrase and a three-note chord held a few seconds and held twenty (the bank's
// render tests): on all three, the sounds of a category lie within 3 LU of its middle, the
// middles of the categories lie within 6 LU of each other, and the chords stay below the
// output's soft clip. The drones swell in over a second or so, so that what a short chord
// hears is what a long one settles on; the two drums play one hit at a time, as a drum does,
// so that a chord struck on them does not pile three hits into one peak. "Doblez" alone keeps
// the table's levels, every value of it being fixed: it plays louder than the other PATCH
// sounds, and its folded chord bends in the soft clip. The bank's tests count the rack steps
// above.
namespace vuro::tolvane
{
namespace
{
// The default patch's modules, by id.
constexpr int kKeyboard = 1;
constexpr int kLfo = 2;
constexpr int kOsc = 3;
constexpr int kNoise = 4;
constexpr int kFilterEnv = 5;
constexpr int kFilter = 6;
constexpr int kAmpEnv = 7;
constexpr int kVca = 8;
constexpr int kOut = 9;

// MORPH groups as the layer table starts their sources.
constexpr int kWheel = 0;
constexpr int kVelocity = 1;
constexpr int kPressure = 2;

/** SPACE on with its type (0 HALL, 1 ROOM, 2 PLATE, 3 SPRING, 4 SHIMMER, 5 CLOUD). */
void space (B& b, int type, float size, float decay, float level)
{
    b.set ("spaceOn", 1).set ("spaceType", (float) type).set ("spaceSize", size);
    b.set ("spaceDecay", decay).set ("spaceLevel", level);
}

void dry (B& b)
{
    b.set ("spaceOn", 0);
}

constexpr std::array<LayerSound, 42> kSounds { {
    // INIT (0)
    { "INIT", "INIT", [] (B&)
      {
        // The layer table's defaults and the default rack: NORTE alone, as it starts.
      } },

    // PAD (1..5)
    { "Nieve Sobre Volcan", "PAD", [] (B& b)
      {
        // The volcano: a dark, driven saw with its sub octave, the filter drifting like heat.
        b.set ("l1Level", 0.32f).set ("l1Unison", 2).set ("l1UniDetune", 0.3f);
        b.set ("l1OscWave", 5).set ("l1OscShape", 0.6f);
        b.set ("l1Cutoff", 520).set ("l1Res", 0.25f).set ("l1FltDrive", 0.3f).set ("l1FltEnv", 0.25f).set ("l1FltKey", 0.3f);
        b.set ("l1FA", 1500).set ("l1FD", 3000).set ("l1FS", 0.6f).set ("l1FR", 2500);
        b.set ("l1AA", 700).set ("l1AD", 2000).set ("l1AS", 0.9f).set ("l1AR", 2500).set ("l1AVel", 0.2f);
        b.set ("l1LfoWave", 6).set ("l1LfoRate", 0.15f).set ("l1LfoDest", 2).set ("l1LfoAmount", 0.15f);

        // The snow: a bright table an octave up, scanned slowly, with a little white hiss.
        b.set ("l2On", 1).set ("l2Level", 0.23f).set ("l2Octave", 1);
        b.set ("l2OscMode", 1).set ("l2OscWave", 0).set ("l2OscShape", 0.7f).set ("l2OscDetune", 0.3f);
        b.set ("l2NoiseLevel", 0.12f).set ("l2NoiseColour", 0.1f);
        b.set ("l2FltType", 0).set ("l2Cutoff", 5000).set ("l2Res", 0.1f).set ("l2FltEnv", 0).set ("l2FltKey", 0.3f);
        b.set ("l2AA", 1200).set ("l2AD", 3000).set ("l2AS", 0.8f).set ("l2AR", 3000).set ("l2AVel", 0.2f);
        b.set ("l2LfoWave", 1).set ("l2LfoRate", 0.3f).set ("l2LfoDest", 3).set ("l2LfoAmount", 0.5f);
        space (b, 4, 0.8f, 6.0f, 0.3f);

        // The wheel: the volcano glows and the snow thickens.
        b.layer = 0;
        b.morphRole (roleFilter, kWheel, 1, 0.25f);
        b.layer = 1;
        b.morphRole (roleNoise, kWheel, 1, 0.3f);
      } },
    { "Cuarto Frio", "PAD", [] (B& b)
      {
        // A thin, hollow table scanned back and forth in a small bare room.
        b.set ("l1Level", 0.4f);
        b.set ("l1OscMode", 1).set ("l1OscWave", 1).set ("l1OscShape", 0.3f).set ("l1OscDetune", 0.4f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 1800).set ("l1Res", 0.3f).set ("l1FltEnv", 0.1f).set ("l1FltKey", 0.6f);
        b.set ("l1AA", 400).set ("l1AD", 1500).set ("l1AS", 0.75f).set ("l1AR", 1200).set ("l1AVel", 0.2f);
        b.set ("l1LfoWave", 1).set ("l1LfoRate", 0.2f).set ("l1LfoDest", 3).set ("l1LfoAmount", 0.4f);
        space (b, 1, 0.35f, 1.2f, 0.35f);
      } },
    { "Ventisca Lenta", "PAD", [] (B& b)
      {
        // NORTE: the blizzard's howl, noise in a resonant band that follows the key and gusts.
        b.set ("l1Level", 0.74f).set ("l1OscLevel", 0).set ("l1NoiseLevel", 0.9f).set ("l1NoiseColour", 0.2f);
        b.set ("l1FltType", 3).set ("l1Cutoff", 900).set ("l1Res", 0.7f).set ("l1FltEnv", 0).set ("l1FltKey", 0.8f);
        b.set ("l1AA", 1500).set ("l1AD", 3000).set ("l1AS", 0.9f).set ("l1AR", 3000);
        b.set ("l1LfoWave", 6).set ("l1LfoRate", 0.25f).set ("l1LfoDest", 2).set ("l1LfoAmount", 0.35f);

        // SUR: a soft supersaw bed under it, opening slowly.
        b.set ("l2On", 1).set ("l2Level", 0.44f).set ("l2OscWave", 7).set ("l2OscShape", 0.5f);
        b.set ("l2Cutoff", 900).set ("l2Res", 0.1f).set ("l2FltEnv", 0.2f);
        b.set ("l2FA", 2000).set ("l2FD", 4000).set ("l2FS", 0.5f);
        b.set ("l2AA", 1800).set ("l2AD", 3000).set ("l2AS", 0.85f).set ("l2AR", 3000);
        space (b, 0, 0.9f, 8.0f, 0.35f);
      } },
    { "Hielo Negro", "PAD", [] (B& b)
      {
        // A folded sine under a dark resonant filter: glassy, black, slowly turning.
        b.set ("l1Level", 0.3f).set ("l1Unison", 3).set ("l1UniDetune", 0.25f);
        b.set ("l1OscWave", 3).set ("l1OscShape", 0.7f);
        b.set ("l1Cutoff", 600).set ("l1Res", 0.55f).set ("l1FltEnv", 0.35f).set ("l1FltKey", 0.5f);
        b.set ("l1FA", 900).set ("l1FD", 2500).set ("l1FS", 0.2f).set ("l1FR", 2000);
        b.set ("l1AA", 500).set ("l1AD", 2500).set ("l1AS", 0.8f).set ("l1AR", 2000).set ("l1AVel", 0.2f);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 0.1f).set ("l1LfoDest", 3).set ("l1LfoAmount", 0.3f);
        space (b, 2, 0.6f, 4.0f, 0.3f);
      } },
    { "Alba Gris", "PAD", [] (B& b)
      {
        // Soft detuned saws whose filter rises slowly, like the light, with a little grey mist.
        b.set ("l1Level", 0.53f).set ("l1Unison", 2).set ("l1UniDetune", 0.35f);
        b.set ("l1OscWave", 0).set ("l1OscShape", 0.35f).set ("l1NoiseLevel", 0.05f).set ("l1NoiseColour", 0.6f);
        b.set ("l1Cutoff", 250).set ("l1Res", 0.15f).set ("l1FltEnv", 0.5f);
        b.set ("l1FA", 3000).set ("l1FD", 6000).set ("l1FS", 0.8f).set ("l1FR", 3000);
        b.set ("l1AA", 900).set ("l1AD", 3000).set ("l1AS", 0.9f).set ("l1AR", 2500).set ("l1AVel", 0.2f);
        space (b, 0, 0.7f, 5.0f, 0.25f);
      } },

    // BASS (6..10)
    { "Cave Bass", "BASS", [] (B& b)
      {
        b.set ("l1Level", 0.85f).set ("l1Pan", 0).set ("l1Octave", -1);
        b.set ("l1VoiceMode", 1).set ("l1Voices", 1).set ("l1Unison", 1).set ("l1UniDetune", 0.2f).set ("l1Glide", 40);
        b.set ("l1OscMode", 0).set ("l1OscWave", 0).set ("l1OscPitch", 0).set ("l1OscShape", 0.5f);
        b.set ("l1OscDetune", 0.15f).set ("l1OscMod", 0);
        b.set ("l1FltType", 2).set ("l1Cutoff", 180).set ("l1Res", 0.35f).set ("l1FltDrive", 0.5f);
        b.set ("l1FltEnv", 0.45f).set ("l1FltKey", 0.3f);
        b.set ("l1FA", 2).set ("l1FD", 260).set ("l1FS", 0.15f).set ("l1FR", 220);
        b.set ("l1AA", 2).set ("l1AD", 500).set ("l1AS", 0.85f).set ("l1AR", 180).set ("l1AVel", 0.3f);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 5).set ("l1LfoSync", 0).set ("l1LfoDest", 0).set ("l1LfoAmount", 0);
        b.set ("spaceOn", 0);

        b.layer = 0;
        b.morphRole (roleFilter, 1, 4, 0.2f);   // MORPH 2 (velocity) opens the filter's ENV
      } },
    { "Subsuelo", "BASS", [] (B& b)
      {
        // Under the floor: a sine an octave down, barely folded so that it carries on small speakers.
        b.set ("l1Level", 0.63f).set ("l1Octave", -1).set ("l1VoiceMode", 1).set ("l1Voices", 1).set ("l1Glide", 20);
        b.set ("l1OscWave", 3).set ("l1OscShape", 0.56f);
        b.set ("l1Cutoff", 400).set ("l1Res", 0).set ("l1FltEnv", 0.1f).set ("l1FltKey", 0.3f);
        b.set ("l1AA", 3).set ("l1AD", 800).set ("l1AS", 0.9f).set ("l1AR", 150).set ("l1AVel", 0.3f);
        b.set ("l1LfoDest", 0);
        dry (b);
      } },
    { "Motor Bajo", "BASS", [] (B& b)
      {
        // An engine: two squares an octave apart through a driven ladder, throbbing in
        // thirty-seconds.
        b.set ("l1Level", 0.97f).set ("l1VoiceMode", 1).set ("l1Voices", 1);
        b.set ("l1OscWave", 6).set ("l1OscShape", 0.5f);
        b.set ("l1FltType", 2).set ("l1Cutoff", 300).set ("l1Res", 0.3f).set ("l1FltDrive", 0.6f).set ("l1FltEnv", 0.4f);
        b.set ("l1FA", 2).set ("l1FD", 300).set ("l1FS", 0.3f).set ("l1FR", 150);
        b.set ("l1AA", 2).set ("l1AD", 400).set ("l1AS", 0.8f).set ("l1AR", 120);
        b.set ("l1LfoWave", 1).set ("l1LfoSync", 8).set ("l1LfoDest", 4).set ("l1LfoAmount", 0.5f);
        dry (b);
      } },
    { "Hoover Bajo", "BASS", [] (B& b)
      {
        // Seven detuned saws an octave down, gliding from note to note.
        b.set ("l1Level", 0.83f).set ("l1Octave", -1).set ("l1VoiceMode", 2).set ("l1Voices", 1).set ("l1Glide", 120);
        b.set ("l1Bend", 12).set ("l1OscWave", 7).set ("l1OscShape", 0.8f);
        b.set ("l1Cutoff", 700).set ("l1Res", 0.2f).set ("l1FltDrive", 0.3f).set ("l1FltEnv", 0.3f);
        b.set ("l1FA", 2).set ("l1FD", 600).set ("l1FS", 0.4f).set ("l1FR", 200);
        b.set ("l1AA", 5).set ("l1AD", 500).set ("l1AS", 0.9f).set ("l1AR", 200);
        b.set ("l1LfoDest", 0);
        dry (b);
      } },
    { "Pulso Bajo Di Razur", "BASS", [] (B& b)
      {
        // A narrow pulse whose width breathes, plucked by a fast filter envelope.
        b.set ("l1Level", 0.6f).set ("l1VoiceMode", 1).set ("l1Voices", 1);
        b.set ("l1OscWave", 1).set ("l1OscShape", 0.3f);
        b.set ("l1Cutoff", 350).set ("l1Res", 0.4f).set ("l1FltEnv", 0.55f).set ("l1FltVel", 0.4f);
        b.set ("l1FA", 1).set ("l1FD", 220).set ("l1FS", 0.1f).set ("l1FR", 150);
        b.set ("l1AA", 1).set ("l1AD", 300).set ("l1AS", 0.75f).set ("l1AR", 100);
        b.set ("l1LfoWave", 1).set ("l1LfoRate", 0.5f).set ("l1LfoDest", 3).set ("l1LfoAmount", 0.4f);
        dry (b);
      } },

    // LEAD (11..13)
    { "Linterna", "LEAD", [] (B& b)
      {
        // A warm triangle with a singer's vibrato, gliding; the wheel turns the flame up.
        b.set ("l1Level", 0.84f).set ("l1VoiceMode", 2).set ("l1Voices", 1).set ("l1Glide", 60);
        b.set ("l1OscWave", 2).set ("l1OscShape", 0.5f).set ("l1OscDetune", 0.2f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 3000).set ("l1Res", 0.15f).set ("l1FltEnv", 0.15f);
        b.set ("l1AA", 20).set ("l1AD", 800).set ("l1AS", 0.85f).set ("l1AR", 300);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 5.5f).set ("l1LfoDest", 1).set ("l1LfoAmount", 0.12f);
        space (b, 2, 0.5f, 2.0f, 0.2f);

        b.layer = 0;
        b.morphRole (roleOsc, kWheel, 4, 0.45f);
        b.morphRole (roleFilter, kWheel, 1, 0.15f);
      } },
    { "Grito Lejano", "LEAD", [] (B& b)
      {
        // A saw screaming through a driven, resonant ladder, far off in echoes and a hall.
        b.set ("l1Level", 0.67f).set ("l1VoiceMode", 2).set ("l1Voices", 1).set ("l1Glide", 90);
        b.set ("l1OscWave", 0);
        b.set ("l1FltType", 2).set ("l1Cutoff", 1200).set ("l1Res", 0.7f).set ("l1FltDrive", 0.7f).set ("l1FltEnv", 0.3f);
        b.set ("l1FA", 30).set ("l1FD", 600).set ("l1FS", 0.5f);
        b.set ("l1AA", 40).set ("l1AD", 1000).set ("l1AS", 0.9f).set ("l1AR", 600);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 6).set ("l1LfoDest", 1).set ("l1LfoAmount", 0.15f);
        b.set ("echoOn", 1).set ("echoType", 0).set ("echoTime", 8).set ("echoFeedback", 0.5f).set ("echoLevel", 0.35f);
        space (b, 0, 0.9f, 5.0f, 0.4f);

        b.layer = 0;
        b.morphRole (roleFilter, kWheel, 2, 0.25f);
        b.morphRole (roleFilter, kVelocity, 3, 0.3f);
      } },
    { "Hilo De Cobre", "LEAD", [] (B& b)
      {
        // A thin pulse, hard-synced: a bright metallic wire.
        b.set ("l1Level", 0.65f).set ("l1VoiceMode", 1).set ("l1Voices", 1).set ("l1Glide", 30);
        b.set ("l1OscWave", 1).set ("l1OscShape", 0.12f).set ("l1OscMod", 0.35f);
        b.set ("l1Cutoff", 4000).set ("l1Res", 0.25f).set ("l1FltEnv", 0.2f).set ("l1FltKey", 0.7f);
        b.set ("l1AA", 8).set ("l1AD", 600).set ("l1AS", 0.8f).set ("l1AR", 250);
        b.set ("l1LfoWave", 1).set ("l1LfoRate", 0.4f).set ("l1LfoDest", 3).set ("l1LfoAmount", 0.3f);
        space (b, 2, 0.4f, 1.5f, 0.15f);
      } },

    // KEYS (14..16)
    { "Piano De Escarcha", "KEYS", [] (B& b)
      {
        // Struck, folded sines that die away like a piano, bright and glassy as frost.
        b.set ("l1Level", 0.8f).set ("l1OscWave", 3).set ("l1OscShape", 0.7f).set ("l1OscDetune", 0.15f);
        b.set ("l1Cutoff", 1500).set ("l1Res", 0.1f).set ("l1FltEnv", 0.5f).set ("l1FltVel", 0.5f);
        b.set ("l1FA", 1).set ("l1FD", 900).set ("l1FS", 0.1f).set ("l1FR", 500);
        b.set ("l1AA", 1).set ("l1AD", 2200).set ("l1AS", 0).set ("l1AR", 600).set ("l1AVel", 0.6f);
        b.set ("l1LfoDest", 0);
        space (b, 2, 0.5f, 2.5f, 0.25f);
      } },
    { "Teclas De Ceniza", "KEYS", [] (B& b)
      {
        // The ash table, muffled and dusty, fading quickly.
        b.set ("l1Level", 0.8f).set ("l1OscLevel", 1).set ("l1OscMode", 1).set ("l1OscWave", 5).set ("l1OscShape", 0.5f);
        b.set ("l1NoiseLevel", 0.12f).set ("l1NoiseColour", 0.7f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 3000).set ("l1Res", 0.2f).set ("l1FltEnv", 0.3f);
        b.set ("l1FA", 1).set ("l1FD", 500).set ("l1FS", 0.2f);
        b.set ("l1AA", 2).set ("l1AD", 1400).set ("l1AS", 0.5f).set ("l1AR", 400).set ("l1AVel", 0.3f);
        b.set ("l1LfoDest", 0);
        space (b, 1, 0.4f, 1.0f, 0.2f);
      } },
    { "Organo Hueco", "KEYS", [] (B& b)
      {
        // Square and its sub octave, on and off like an organ, with a rotor's tremolo.
        b.set ("l1Level", 0.26f).set ("l1OscWave", 6).set ("l1OscShape", 0.5f).set ("l1OscDetune", 0.1f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 3500).set ("l1Res", 0).set ("l1FltEnv", 0);
        b.set ("l1AA", 4).set ("l1AD", 100).set ("l1AS", 1).set ("l1AR", 80).set ("l1AVel", 0);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 6.5f).set ("l1LfoDest", 4).set ("l1LfoAmount", 0.12f);
        space (b, 1, 0.5f, 1.5f, 0.25f);
      } },

    // ARP (17..19)
    { "Escalera Fria", "ARP", [] (B& b)
      {
        // Up two octaves in sixteenths, a cold plucked triangle.
        b.set ("l1Level", 1).set ("l1ArpOn", 1).set ("l1ArpMode", 0).set ("l1ArpRate", 3).set ("l1ArpOct", 2);
        b.set ("l1ArpGate", 0.5f);
        b.set ("l1OscWave", 2);
        b.set ("l1Cutoff", 2200).set ("l1Res", 0.3f).set ("l1FltEnv", 0.4f);
        b.set ("l1FA", 1).set ("l1FD", 250).set ("l1FS", 0.1f);
        b.set ("l1AA", 1).set ("l1AD", 300).set ("l1AS", 0.6f).set ("l1AR", 200);
        b.set ("l1LfoDest", 0);
        space (b, 0, 0.5f, 2.0f, 0.25f);
      } },
    { "Copos", "ARP", [] (B& b)
      {
        // Snowflakes: tiny bell plinks falling at random over three octaves, shimmering.
        b.set ("l1Level", 0.85f).set ("l1Octave", 1).set ("l1ArpOn", 1).set ("l1ArpMode", 3).set ("l1ArpRate", 4);
        b.set ("l1ArpOct", 3).set ("l1ArpGate", 0.25f);
        b.set ("l1OscWave", 3).set ("l1OscShape", 0.6f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 6000).set ("l1FltEnv", 0);
        b.set ("l1AA", 1).set ("l1AD", 250).set ("l1AS", 0).set ("l1AR", 300).set ("l1AVel", 0.6f);
        b.set ("l1LfoDest", 0);
        b.set ("echoOn", 1).set ("echoType", 1).set ("echoTime", 8).set ("echoFeedback", 0.4f).set ("echoLevel", 0.25f);
        space (b, 4, 0.7f, 5.0f, 0.35f);
      } },
    { "Molino", "ARP", [] (B& b)
      {
        // A mill wheel: up and down in eighths, a saw whose filter turns once a bar.
        b.set ("l1Level", 1).set ("l1Unison", 2).set ("l1UniDetune", 0.2f);
        b.set ("l1ArpOn", 1).set ("l1ArpMode", 2).set ("l1ArpRate", 1).set ("l1ArpOct", 1).set ("l1ArpGate", 0.7f);
        b.set ("l1OscWave", 0);
        b.set ("l1Cutoff", 800).set ("l1Res", 0.45f).set ("l1FltEnv", 0.5f);
        b.set ("l1FA", 2).set ("l1FD", 350).set ("l1FS", 0.2f);
        b.set ("l1AA", 2).set ("l1AD", 400).set ("l1AS", 0.5f).set ("l1AR", 200);
        b.set ("l1LfoWave", 0).set ("l1LfoSync", 3).set ("l1LfoDest", 2).set ("l1LfoAmount", 0.2f);
        space (b, 1, 0.4f, 1.2f, 0.2f);
      } },

    // TEXTURE (20..22)
    { "Respiracion", "TEXTURE", [] (B& b)
      {
        // Breath: noise in a soft band, swelling in and out about every four seconds.
        b.set ("l1Level", 0.34f).set ("l1OscLevel", 0).set ("l1NoiseLevel", 0.9f).set ("l1NoiseColour", 0.4f);
        b.set ("l1FltType", 3).set ("l1Cutoff", 1200).set ("l1Res", 0.45f).set ("l1FltEnv", 0).set ("l1FltKey", 0.3f);
        b.set ("l1AA", 800).set ("l1AD", 1000).set ("l1AS", 1).set ("l1AR", 1500);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 0.22f).set ("l1LfoDest", 4).set ("l1LfoAmount", 0.85f);
        space (b, 0, 0.4f, 1.5f, 0.2f);
      } },
    { "Estatica Blanca", "TEXTURE", [] (B& b)
      {
        // White static: high-passed white noise crackling at random.
        b.set ("l1Level", 0.2f).set ("l1OscLevel", 0).set ("l1NoiseLevel", 1).set ("l1NoiseColour", 0);
        b.set ("l1FltType", 4).set ("l1Cutoff", 2500).set ("l1Res", 0.2f).set ("l1FltEnv", 0);
        b.set ("l1AA", 5).set ("l1AD", 100).set ("l1AS", 1).set ("l1AR", 300);
        b.set ("l1LfoWave", 5).set ("l1LfoRate", 18).set ("l1LfoDest", 4).set ("l1LfoAmount", 0.7f);
        space (b, 1, 0.3f, 0.8f, 0.15f);
      } },
    { "Granizo", "TEXTURE", [] (B& b)
      {
        // Hail on a tin roof: noise in a low band, and at random moments a stone strikes,
        // opening the band high for a few milliseconds; the roof rings, each stone at its own
        // pitch.
        b.set ("hold", 0);
        b.set ("l1Level", 0.75f).set ("l1OscLevel", 0).set ("l1NoiseLevel", 1).set ("l1NoiseColour", 0.1f);
        b.set ("l1FltType", 3).set ("l1Cutoff", 1000).set ("l1Res", 0.3f).set ("l1FltEnv", 0.5f).set ("l1FltKey", 0.4f);
        b.set ("l1FA", 0.5f).set ("l1FD", 50).set ("l1FS", 0).set ("l1FR", 50);
        b.set ("l1AA", 20).set ("l1AD", 500).set ("l1AS", 1).set ("l1AR", 800);
        b.set ("l1LfoDest", 0);
        space (b, 1, 0.5f, 1.2f, 0.25f);

        b.layer = 0;
        const int chance = b.add (typeRandom, 1, 2);
        const int strike = b.add (typeAd, 2, 2);
        const int roof = b.add (typeComb, 4, 2);
        b.setParam (chance, 0, 2).setParam (chance, 1, 40);     // a new value forty times a second
        b.setParam (strike, 0, 0.5f).setParam (strike, 1, 80);  // the click of a stone
        b.wire (chance, 0, strike, 0, 1);                       // values above one half strike
        b.wire (strike, 0, kFilter, 2, 1);
        b.wire (chance, 0, kFilter, 1, 0.8f);
        b.unwire (kFilter, 0, kVca, 0);
        b.wire (kFilter, 0, roof, 0, 1).wire (roof, 0, kVca, 0, 1);
        b.wire (chance, 0, roof, 1, 0.5f);
      } },

    // DRONE (23..24)
    { "Volcan Dormido", "DRONE", [] (B& b)
      {
        // NORTE: a low driven saw and its sub, the ladder nearly shut and drifting.
        b.set ("l1Level", 0.5f).set ("l1Octave", -1).set ("l1OscWave", 5).set ("l1OscShape", 1);
        b.set ("l1FltType", 2).set ("l1Cutoff", 180).set ("l1Res", 0.5f).set ("l1FltDrive", 0.7f).set ("l1FltEnv", 0);
        b.set ("l1FltKey", 0.2f);
        b.set ("l1AA", 1000).set ("l1AD", 1000).set ("l1AS", 1).set ("l1AR", 4000);
        b.set ("l1LfoWave", 6).set ("l1LfoRate", 0.08f).set ("l1LfoDest", 2).set ("l1LfoAmount", 0.3f);

        // SUR: the rumble underground, dark noise surging.
        b.set ("l2On", 1).set ("l2Level", 0.5f).set ("l2OscLevel", 0).set ("l2NoiseLevel", 1).set ("l2NoiseColour", 1);
        b.set ("l2Cutoff", 150).set ("l2Res", 0.3f).set ("l2FltEnv", 0).set ("l2FltKey", 0);
        b.set ("l2AA", 1200).set ("l2AD", 1000).set ("l2AS", 1).set ("l2AR", 4000);
        b.set ("l2LfoWave", 6).set ("l2LfoRate", 0.3f).set ("l2LfoDest", 4).set ("l2LfoAmount", 0.6f);
        space (b, 0, 1.0f, 10.0f, 0.25f);
      } },
    { "Zumbido Ddi Razur", "DRONE", [] (B& b)
      {
        // A buzzing narrow pulse with two sines beating against it, through a warm tube.
        b.set ("l1Level", 0.28f).set ("l1OscWave", 1).set ("l1OscShape", 0.2f).set ("l1OscLevel", 0.6f);
        b.set ("l1Cutoff", 900).set ("l1Res", 0.35f).set ("l1FltEnv", 0).set ("l1FltKey", 0.3f);
        b.set ("l1AA", 800).set ("l1AD", 1000).set ("l1AS", 1).set ("l1AR", 3000);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 0.2f).set ("l1LfoDest", 3).set ("l1LfoAmount", 0.5f);
        space (b, 1, 0.5f, 1.5f, 0.15f);

        b.layer = 0;
        const int low = b.add (typeSine, 1, 2);
        const int fifth = b.add (typeSine, 2, 2);
        const int tube = b.add (typeDrive, 4, 2);
        b.setParam (low, 0, -12).setParam (low, 1, 4);         // an octave down, a few cents sharp
        b.setParam (fifth, 0, 7).setParam (fifth, 1, -3);      // a fifth up, a few cents flat
        b.setParam (tube, 0, 0.5f).setParam (tube, 1, 2);
        b.wire (low, 0, kFilter, 0, 1).wire (fifth, 0, kFilter, 0, 0.35f);
        b.unwire (kFilter, 0, kVca, 0);
        b.wire (kFilter, 0, tube, 0, 1).wire (tube, 0, kVca, 0, 1);
      } },

    // PERC (25..26)
    { "Golpe De Hielo", "PERC", [] (B& b)
      {
        // A blow on ice: a bright click of noise and folded harmonics that closes at once onto
        // a short, high, glassy ring.
        b.set ("l1Level", 0.9f).set ("l1VoiceMode", 1).set ("l1OscLevel", 1).set ("l1Octave", 2).set ("l1OscWave", 3).set ("l1OscShape", 0.8f);
        b.set ("l1NoiseLevel", 0.25f).set ("l1NoiseColour", 0);
        b.set ("l1FltType", 0).set ("l1Cutoff", 1200).set ("l1Res", 0.1f).set ("l1FltEnv", 0.6f).set ("l1FltKey", 0.5f);
        b.set ("l1FA", 0.5f).set ("l1FD", 60).set ("l1FS", 0).set ("l1FR", 60);
        b.set ("l1AA", 0.5f).set ("l1AD", 400).set ("l1AS", 0).set ("l1AR", 120).set ("l1AVel", 0.3f);
        b.set ("l1LfoDest", 0);
        space (b, 2, 0.3f, 1.0f, 0.2f);
      } },
    { "Hielo Partido", "PERC", [] (B& b)
      {
        // Ice cracking: a burst of white noise rings in a comb, hollow and glassy an octave above
        // the key, its pitch falling from an octave higher: the "pew" of a sheet of ice.
        b.set ("l1Level", 1.0f).set ("l1VoiceMode", 1).set ("l1NoiseLevel", 1).set ("l1NoiseColour", 0);
        b.set ("l1FltType", 3).set ("l1Cutoff", 20).set ("l1Res", 0.2f).set ("l1FltEnv", 1).set ("l1FltKey", 0);
        b.set ("l1FltVel", 0.5f).set ("l1FA", 0.5f).set ("l1FD", 100).set ("l1FS", 0).set ("l1FR", 20);
        b.set ("l1AA", 0.5f).set ("l1AD", 500).set ("l1AS", 0).set ("l1AR", 300).set ("l1AVel", 0.3f);
        b.set ("l1LfoDest", 0);
        space (b, 2, 0.3f, 0.8f, 0.15f);

        b.layer = 0;
        const int ring = b.add (typeComb, 4, 2);
        const int fall = b.add (typeAd, 3, 2);
        b.setParam (ring, 0, 24).setParam (ring, 1, -0.97f).setParam (ring, 2, 0.15f).setParam (ring, 3, 0.9f);
        b.setParam (fall, 0, 0.5f).setParam (fall, 1, 80);
        b.setParam (kOut, 0, 1.5f);
        b.unwire (kOsc, 0, kFilter, 0);     // the burst is noise alone
        b.unwire (kFilter, 0, kVca, 0);
        b.wire (kFilter, 0, ring, 0, 1).wire (ring, 0, kVca, 0, 1);
        b.wire (fall, 0, ring, 1, 1);
      } },

    // PATCH (27..34)
    { "Seis Pasos", "PATCH", [] (B& b)
      {
        // Six steps of a minor figure in sixteenths, each step plucking the filter.
        b.set ("l1Level", 0.46f).set ("l1OscWave", 0).set ("l1OscLevel", 1);
        b.set ("l1Cutoff", 900).set ("l1Res", 0.35f).set ("l1FltEnv", 0.5f);
        b.set ("l1FA", 1).set ("l1FD", 150).set ("l1FS", 0.1f).set ("l1FR", 100);
        b.set ("l1AA", 2).set ("l1AD", 500).set ("l1AS", 0.8f).set ("l1AR", 300);
        b.set ("l1LfoDest", 0);
        space (b, 1, 0.4f, 1.2f, 0.2f);

        b.layer = 0;
        const int steps = b.add (typeSteps, 1, 2);
        // Octaves above the key: root, minor third, fifth, seventh, octave, fifth.
        b.setParam (steps, 1, 3.0f / 12.0f).setParam (steps, 2, 7.0f / 12.0f).setParam (steps, 3, 10.0f / 12.0f);
        b.setParam (steps, 4, 1).setParam (steps, 5, 7.0f / 12.0f).setParam (steps, 8, 6);
        b.wire (steps, 0, kOsc, 0, 1).wire (steps, 1, kFilterEnv, 0, 1);
      } },
    { "Doblez", "PATCH", [] (B& b)
      {
        b.set ("l1OscMode", 0).set ("l1OscWave", 3).set ("l1OscPitch", 0).set ("l1OscShape", 0.5f);
        b.set ("l1OscDetune", 0).set ("l1OscMod", 0);
        b.set ("l1FltType", 1).set ("l1Cutoff", 2400).set ("l1Res", 0.2f).set ("l1FltDrive", 0);
        b.set ("l1FltEnv", 0.2f).set ("l1FltKey", 0.5f);
        b.set ("l1AA", 10).set ("l1AD", 900).set ("l1AS", 0.8f).set ("l1AR", 700).set ("l1AVel", 0.4f);
        b.set ("l1LfoWave", 1).set ("l1LfoRate", 0.25f).set ("l1LfoSync", 0).set ("l1LfoDest", 0).set ("l1LfoAmount", 0.6f);
        b.set ("spaceOn", 1).set ("spaceType", 2).set ("spaceSize", 0.5f).set ("spaceDecay", 2.5f).set ("spaceLevel", 0.2f);

        // A wavefolder between the oscillator and the filter, its depth swept by the LFO.
        b.layer = 0;
        const int fold = b.add (typeFold, 2, 2);
        b.setParam (fold, 0, 3).setParam (fold, 1, 0.1f);
        b.unwire (3, 0, 6, 0);
        b.wire (3, 0, fold, 0, 1).wire (fold, 0, 6, 0, 1).wire (2, 0, fold, 1, 0.8f);
        b.morphM (0, fold, 0, 0.4f);
      } },
    { "Voz Del Viento", "PATCH", [] (B& b)
      {
        // The wind given a voice: a sung saw and a breath of noise through three formants that
        // drift from vowel to vowel. The wheel moves the mouth; playing harder blows harder.
        b.set ("l1Level", 0.42f).set ("l1OscWave", 0).set ("l1OscLevel", 1);
        b.set ("l1NoiseLevel", 0.6f).set ("l1NoiseColour", 0.2f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 3000).set ("l1Res", 0.1f).set ("l1FltEnv", 0).set ("l1FltKey", 0.5f);
        b.set ("l1AA", 250).set ("l1AD", 1000).set ("l1AS", 0.9f).set ("l1AR", 900);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 5).set ("l1LfoDest", 1).set ("l1LfoAmount", 0.1f);
        space (b, 0, 0.6f, 3.0f, 0.3f);

        // The saw goes straight to the mouth; the noise is breath, softened by the filter.
        b.layer = 0;
        const int mouth = b.add (typeVowel, 4, 2);
        const int gust = b.add (typeRandom, 3, 3);
        b.setParam (mouth, 0, 0.4f).setParam (mouth, 1, 0.65f);   // E to I, drifting between A and O
        b.setParam (gust, 0, 1);
        b.unwire (kOsc, 0, kFilter, 0);
        b.unwire (kFilter, 0, kVca, 0);
        b.wire (kOsc, 0, mouth, 0, 1).wire (kFilter, 0, mouth, 0, 1).wire (mouth, 0, kVca, 0, 1);
        b.wire (gust, 0, mouth, 1, 0.8f);
        b.morphM (kWheel, mouth, 0, 0.5f);
        b.morphRole (roleNoise, kVelocity, 1, 0.25f);
      } },
    { "Bits Viejos", "PATCH", [] (B& b)
      {
        // An old machine's pulse, crushed to five bits at a quarter of the rate; the wheel
        // takes bits away.
        b.set ("l1Level", 0.38f).set ("l1OscWave", 1).set ("l1OscShape", 0.25f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 5000).set ("l1Res", 0.1f).set ("l1FltEnv", 0);
        b.set ("l1AA", 2).set ("l1AD", 400).set ("l1AS", 0.7f).set ("l1AR", 150);
        b.set ("l1LfoDest", 0);
        space (b, 1, 0.3f, 0.8f, 0.15f);

        b.layer = 0;
        const int bits = b.add (typeBits, 2, 2);
        b.setParam (bits, 0, 5).setParam (bits, 1, 4);
        b.unwire (kOsc, 0, kFilter, 0);
        b.wire (kOsc, 0, bits, 0, 1).wire (bits, 0, kFilter, 0, 1);
        b.morphM (kWheel, bits, 0, -0.2f);
      } },
    { "Rueda", "PATCH", [] (B& b)
      {
        // A rotating speaker: the horn's doppler (a short delay swept by one rotor) and the
        // drum's sweep round the room (the pan, by another). The wheel speeds both up, from
        // chorale to tremolo.
        b.set ("l1Level", 0.5f).set ("l1OscWave", 5).set ("l1OscShape", 1);
        b.set ("l1FltType", 0).set ("l1Cutoff", 4000).set ("l1Res", 0.1f).set ("l1FltEnv", 0.1f);
        b.set ("l1AA", 10).set ("l1AD", 500).set ("l1AS", 0.9f).set ("l1AR", 400);
        b.set ("l1LfoDest", 0);
        space (b, 1, 0.5f, 1.5f, 0.2f);

        b.layer = 0;
        const int doppler = b.add (typeDelay, 6, 2);
        const int horn = b.add (typeLfo, 5, 3);
        const int drum = b.add (typeLfo, 6, 3);
        b.setParam (doppler, 0, 2.5f).setParam (doppler, 3, 0.85f);
        b.setParam (kOut, 0, 1.5f);
        b.setParam (horn, 1, 1.2f).setParam (horn, 3, 0.2f);
        b.setParam (drum, 1, 0.9f).setParam (drum, 3, 0.7f);
        b.unwire (kVca, 0, kOut, 0);
        b.wire (kVca, 0, doppler, 0, 1).wire (doppler, 0, kOut, 0, 1);
        b.wire (horn, 0, doppler, 1, 1).wire (drum, 0, kOut, 2, 1);
        b.morphM (kWheel, horn, 1, 0.2f);
        b.morphM (kWheel, drum, 1, 0.2f);
      } },
    { "Eco Corto", "PATCH", [] (B& b)
      {
        // A plucked pulse with two short echoes, one on each side.
        b.set ("l1Level", 0.54f).set ("l1OscLevel", 1).set ("l1OscWave", 1).set ("l1OscShape", 0.5f);
        b.set ("l1Cutoff", 1800).set ("l1Res", 0.3f).set ("l1FltEnv", 0.45f);
        b.set ("l1FA", 1).set ("l1FD", 250).set ("l1FS", 0.1f);
        b.set ("l1AA", 1).set ("l1AD", 600).set ("l1AS", 0.5f).set ("l1AR", 250);
        b.set ("l1LfoDest", 0);
        space (b, 1, 0.3f, 0.8f, 0.1f);

        b.layer = 0;
        const int left = b.add (typeDelay, 6, 2);
        const int right = b.add (typeDelay, 6, 3);
        b.setParam (left, 0, 45).setParam (left, 1, 0.5f);
        b.setParam (right, 0, 75).setParam (right, 1, 0.45f);
        b.unwire (kVca, 0, kOut, 0);
        b.wire (kVca, 0, left, 0, 1).wire (left, 0, kOut, 0, 1);
        b.wire (kVca, 0, right, 0, 1).wire (right, 0, kOut, 1, 1);
      } },
    { "Logica", "PATCH", [] (B& b)
      {
        // Two clocks, eighths and eighth triplets, joined by XOR: the filter is plucked
        // wherever exactly one of them is high.
        b.set ("l1Level", 0.46f).set ("l1OscLevel", 0.9f).set ("l1OscWave", 0);
        b.set ("l1Cutoff", 400).set ("l1Res", 0.5f).set ("l1FltEnv", 0.6f);
        b.set ("l1FA", 1).set ("l1FD", 120).set ("l1FS", 0).set ("l1FR", 80);
        b.set ("l1AA", 5).set ("l1AD", 500).set ("l1AS", 0.9f).set ("l1AR", 300);
        b.set ("l1LfoDest", 0);
        space (b, 1, 0.4f, 1.0f, 0.2f);

        b.layer = 0;
        const int eighths = b.add (typeClock, 1, 2);
        const int triplets = b.add (typeClock, 1, 3);
        const int either = b.add (typeLogic, 2, 2);
        b.setParam (eighths, 0, 3).setParam (triplets, 0, 7).setParam (either, 0, 2);
        b.wire (eighths, 0, either, 0, 1).wire (triplets, 0, either, 1, 1);
        b.wire (either, 0, kFilterEnv, 0, 1);
      } },
    { "Cada Nota Su Viento", "PATCH", [] (B& b)
      {
        // Every note draws its own wind: its own brightness and place in the stereo field, and
        // its own slow gusts on the filter.
        b.set ("l1Level", 0.46f).set ("l1OscLevel", 1).set ("l1OscWave", 5).set ("l1OscShape", 0.7f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 2500).set ("l1Res", 0.3f).set ("l1FltEnv", 0.3f);
        b.set ("l1AA", 30).set ("l1AD", 800).set ("l1AS", 0.9f).set ("l1AR", 450);
        b.set ("l1LfoDest", 0);
        space (b, 0, 0.6f, 2.5f, 0.25f);

        b.layer = 0;
        const int note = b.add (typeRandom, 1, 2);
        const int gusts = b.add (typeRandom, 1, 3);
        b.setParam (gusts, 0, 1).setParam (gusts, 1, 0.6f).setParam (gusts, 2, 0.5f);
        b.wire (note, 0, kFilter, 1, 1).wire (note, 0, kOut, 2, 0.6f);
        b.wire (gusts, 0, kFilter, 1, 1);
      } },

    // WINDS (35..37)
    { "Dos Vientos", "WINDS", [] (B& b)
      {
        // Two winds side by side: detuned saws on the left, a narrow table an octave up on the right.
        b.set ("l1Level", 0.25f).set ("l1Pan", -0.45f).set ("l1Unison", 2).set ("l1UniDetune", 0.3f);
        b.set ("l1Cutoff", 1500).set ("l1Res", 0.2f).set ("l1FltEnv", 0.2f);
        b.set ("l1AA", 200).set ("l1AD", 1000).set ("l1AS", 0.85f).set ("l1AR", 800);
        b.set ("l1LfoDest", 0);

        b.set ("l2On", 1).set ("l2Level", 0.22f).set ("l2Pan", 0.45f).set ("l2Octave", 1);
        b.set ("l2OscMode", 1).set ("l2OscWave", 3).set ("l2OscShape", 0.4f);
        b.set ("l2FltType", 0).set ("l2Cutoff", 4000).set ("l2FltEnv", 0);
        b.set ("l2AA", 400).set ("l2AD", 1000).set ("l2AS", 0.85f).set ("l2AR", 1000);
        b.set ("l2LfoWave", 1).set ("l2LfoRate", 0.5f).set ("l2LfoDest", 3).set ("l2LfoAmount", 0.4f);
        space (b, 0, 0.7f, 3.0f, 0.25f);
      } },
    { "Cuatro Vientos", "WINDS", [] (B& b)
      {
        // North high and bright, south low and dark; east and west wait silent at the sides
        // until the wheel lets them in.
        b.set ("l1Level", 0.25f).set ("l1Octave", 1).set ("l1OscMode", 1).set ("l1OscWave", 0).set ("l1OscShape", 0.6f);
        b.set ("l1FltType", 0).set ("l1Cutoff", 5000).set ("l1FltEnv", 0);
        b.set ("l1AA", 300).set ("l1AD", 1000).set ("l1AS", 0.85f).set ("l1AR", 900);
        b.set ("l1LfoDest", 0);

        b.set ("l2On", 1).set ("l2Level", 0.29f).set ("l2Octave", -1).set ("l2OscWave", 5).set ("l2OscShape", 0.8f);
        b.set ("l2Cutoff", 500).set ("l2Res", 0.3f).set ("l2FltEnv", 0.2f);
        b.set ("l2AA", 300).set ("l2AD", 1000).set ("l2AS", 0.9f).set ("l2AR", 900);
        b.set ("l2LfoDest", 0);

        b.set ("l3On", 1).set ("l3Level", 0.34f).set ("l3Pan", 0.7f).set ("l3OscWave", 2);
        b.set ("l3Cutoff", 3000).set ("l3FltEnv", 0);
        b.set ("l3AA", 300).set ("l3AS", 0.85f).set ("l3AR", 900);
        b.set ("l3LfoWave", 0).set ("l3LfoRate", 5).set ("l3LfoDest", 1).set ("l3LfoAmount", 0.1f);

        b.set ("l4On", 1).set ("l4Level", 0.44f).set ("l4Pan", -0.7f).set ("l4OscLevel", 0).set ("l4NoiseLevel", 0.9f);
        b.set ("l4NoiseColour", 0.3f).set ("l4FltType", 3).set ("l4Cutoff", 1000).set ("l4Res", 0.7f).set ("l4FltEnv", 0);
        b.set ("l4FltKey", 0.9f).set ("l4AA", 300).set ("l4AS", 0.9f).set ("l4AR", 900);
        b.set ("l4LfoDest", 0);
        space (b, 0, 0.7f, 3.5f, 0.25f);

        for (int wind : { 2, 3 })
        {
            b.layer = wind;
            b.setParam (kOut, 0, 0);
            b.morphM (kWheel, kOut, 0, 0.6f);
        }
      } },
    { "Norte Y Sur", "WINDS", [] (B& b)
      {
        // The keyboard split in two: north a bright pulse above middle C, south a round bass below it.
        b.set ("l1Level", 0.27f).set ("l1KeyLow", 60).set ("l1OscWave", 1).set ("l1OscShape", 0.35f);
        b.set ("l1Cutoff", 3000).set ("l1Res", 0.25f).set ("l1FltEnv", 0.3f);
        b.set ("l1FA", 1).set ("l1FD", 400).set ("l1FS", 0.4f);
        b.set ("l1AA", 5).set ("l1AD", 700).set ("l1AS", 0.7f).set ("l1AR", 500);
        b.set ("l1LfoDest", 0);

        b.set ("l2On", 1).set ("l2Level", 0.35f).set ("l2KeyHigh", 59).set ("l2OscWave", 0);
        b.set ("l2Cutoff", 350).set ("l2Res", 0.3f).set ("l2FltEnv", 0.35f).set ("l2FltDrive", 0.3f);
        b.set ("l2FA", 2).set ("l2FD", 300).set ("l2FS", 0.3f);
        b.set ("l2AA", 3).set ("l2AD", 600).set ("l2AS", 0.8f).set ("l2AR", 250);
        b.set ("l2LfoDest", 0);
        space (b, 1, 0.5f, 1.5f, 0.2f);
      } },

    // MORPH (38..39)
    { "Mano Que Abre", "MORPH", [] (B& b)
      {
        // A closed, muffled saw chord; the wheel is a hand that opens it and makes it sing.
        b.set ("l1Level", 0.5f).set ("l1Unison", 2).set ("l1UniDetune", 0.25f).set ("l1OscWave", 5).set ("l1OscShape", 0.6f);
        b.set ("l1Cutoff", 250).set ("l1Res", 0.3f).set ("l1FltEnv", 0.1f);
        b.set ("l1AA", 60).set ("l1AD", 1000).set ("l1AS", 0.9f).set ("l1AR", 600);
        b.set ("l1LfoDest", 0);
        space (b, 0, 0.6f, 2.5f, 0.25f);

        b.layer = 0;
        b.morphRole (roleFilter, kWheel, 1, 0.45f);
        b.morphRole (roleFilter, kWheel, 2, 0.3f);
      } },
    { "Presion", "MORPH", [] (B& b)
      {
        // A brassy throat table: pressing into the keys opens it and brings the vibrato in.
        b.set ("l1Level", 0.82f).set ("l1OscMode", 1).set ("l1OscWave", 2).set ("l1OscShape", 0.4f);
        b.set ("l1Cutoff", 700).set ("l1Res", 0.25f).set ("l1FltEnv", 0.2f);
        b.set ("l1AA", 80).set ("l1AD", 1000).set ("l1AS", 0.9f).set ("l1AR", 400);
        b.set ("l1LfoWave", 0).set ("l1LfoRate", 5.5f).set ("l1LfoDest", 1).set ("l1LfoAmount", 0);
        space (b, 2, 0.5f, 2.0f, 0.2f);

        b.layer = 0;
        b.morphRole (roleFilter, kPressure, 1, 0.3f);
        b.morphRole (roleLfo, kPressure, 3, 0.5f);
      } },

    // FM (40..41)
    { "FM Bajo Seco", "FM", [] (B& b)
      {
        // Two operators at one to one, a touch of feedback, the filter plucking it; no room.
        b.set ("l1Level", 0.85f).set ("l1Octave", -1).set ("l1VoiceMode", 1).set ("l1Voices", 1);
        b.set ("l1OscMode", 3).set ("l1OscWave", 1).set ("l1OscMod", 0.45f).set ("l1OscShape", 0.6f);
        b.set ("l1Cutoff", 600).set ("l1Res", 0.1f).set ("l1FltEnv", 0.5f);
        b.set ("l1FA", 1).set ("l1FD", 180).set ("l1FS", 0.2f).set ("l1FR", 100);
        b.set ("l1AA", 1).set ("l1AD", 400).set ("l1AS", 0.6f).set ("l1AR", 100);
        b.set ("l1LfoDest", 0);
        dry (b);
      } },
    { "FM Hierro", "FM", [] (B& b)
      {
        // Iron struck: a modulator seven times the carrier and a little sharp of it, so that
        // the partials clash, ringing down like a bell and darkening as it goes, onto a ring
        // that lasts while the key is held.
        b.set ("l1Level", 0.6f).set ("l1OscMode", 3).set ("l1OscWave", 6).set ("l1OscMod", 0.5f);
        b.set ("l1OscShape", 0.5f).set ("l1OscDetune", 1);
        b.set ("l1Cutoff", 5000).set ("l1Res", 0.1f).set ("l1FltEnv", 0.35f).set ("l1FltKey", 0.6f);
        b.set ("l1FA", 0.5f).set ("l1FD", 1500).set ("l1FS", 0).set ("l1FR", 1200);
        b.set ("l1AA", 1).set ("l1AD", 2200).set ("l1AS", 0.4f).set ("l1AR", 1500).set ("l1AVel", 0.5f);
        b.set ("l1LfoDest", 0);
        space (b, 2, 0.5f, 2.5f, 0.25f);
      } },
} };
} // namespace

std::span<const LayerSound> getLayerSounds()
{
    return kSounds;
}
} // namespace vuro::tolvane
