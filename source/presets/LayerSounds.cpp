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
// A body marked "to be voiced" has not been designed yet: the sound plays the layer table's
// start until it is. Its name, category and place in the bank are final.
namespace vuro::tolvane
{
namespace
{
constexpr std::array<LayerSound, 42> kSounds { {
    // INIT (0)
    { "INIT", "INIT", [] (B&)
      {
        // The layer table's defaults and the default rack: NORTE alone, as it starts.
      } },

    // PAD (1..5)
    { "Nieve Sobre Volcan", "PAD", [] (B&) { /* to be voiced */ } },
    { "Cuarto Frio", "PAD", [] (B&) { /* to be voiced */ } },
    { "Ventisca Lenta", "PAD", [] (B&) { /* to be voiced */ } },
    { "Hielo Negro", "PAD", [] (B&) { /* to be voiced */ } },
    { "Alba Gris", "PAD", [] (B&) { /* to be voiced */ } },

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
    { "Subsuelo", "BASS", [] (B&) { /* to be voiced */ } },
    { "Motor Bajo", "BASS", [] (B&) { /* to be voiced */ } },
    { "Hoover Bajo", "BASS", [] (B&) { /* to be voiced */ } },
    { "Pulso Bajo Di Razur", "BASS", [] (B&) { /* to be voiced */ } },

    // LEAD (11..13)
    { "Linterna", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Grito Lejano", "LEAD", [] (B&) { /* to be voiced */ } },
    { "Hilo De Cobre", "LEAD", [] (B&) { /* to be voiced */ } },

    // KEYS (14..16)
    { "Piano De Escarcha", "KEYS", [] (B&) { /* to be voiced */ } },
    { "Teclas De Ceniza", "KEYS", [] (B&) { /* to be voiced */ } },
    { "Organo Hueco", "KEYS", [] (B&) { /* to be voiced */ } },

    // ARP (17..19)
    { "Escalera Fria", "ARP", [] (B&) { /* to be voiced */ } },
    { "Copos", "ARP", [] (B&) { /* to be voiced */ } },
    { "Molino", "ARP", [] (B&) { /* to be voiced */ } },

    // TEXTURE (20..22)
    { "Respiracion", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Estatica Blanca", "TEXTURE", [] (B&) { /* to be voiced */ } },
    { "Granizo", "TEXTURE", [] (B&) { /* to be voiced */ } },

    // DRONE (23..24)
    { "Volcan Dormido", "DRONE", [] (B&) { /* to be voiced */ } },
    { "Zumbido Ddi Razur", "DRONE", [] (B&) { /* to be voiced */ } },

    // PERC (25..26)
    { "Golpe De Hielo", "PERC", [] (B&) { /* to be voiced */ } },
    { "Hielo Partido", "PERC", [] (B&) { /* to be voiced */ } },

    // PATCH (27..34)
    { "Seis Pasos", "PATCH", [] (B&) { /* to be voiced */ } },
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
    { "Voz Del Viento", "PATCH", [] (B&) { /* to be voiced */ } },
    { "Bits Viejos", "PATCH", [] (B&) { /* to be voiced */ } },
    { "Rueda", "PATCH", [] (B&) { /* to be voiced */ } },
    { "Eco Corto", "PATCH", [] (B&) { /* to be voiced */ } },
    { "Logica", "PATCH", [] (B&) { /* to be voiced */ } },
    { "Cada Nota Su Viento", "PATCH", [] (B&) { /* to be voiced */ } },

    // WINDS (35..37)
    { "Dos Vientos", "WINDS", [] (B&) { /* to be voiced */ } },
    { "Cuatro Vientos", "WINDS", [] (B&) { /* to be voiced */ } },
    { "Norte Y Sur", "WINDS", [] (B&) { /* to be voiced */ } },

    // MORPH (38..39)
    { "Mano Que Abre", "MORPH", [] (B&) { /* to be voiced */ } },
    { "Presion", "MORPH", [] (B&) { /* to be voiced */ } },

    // FM (40..41)
    { "FM Bajo Seco", "FM", [] (B&) { /* to be voiced */ } },
    { "FM Hierro", "FM", [] (B&) { /* to be voiced */ } },
} };
} // namespace

std::span<const LayerSound> getLayerSounds()
{
    return kSounds;
}
} // namespace vuro::tolvane
