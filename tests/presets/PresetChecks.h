#pragma once

#include "params/MainParams.h"
#include "params/MainRows.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Helpers shared by the bank tests of both tables: sets written row by row (each row's id
// checked on the way), row-by-row comparisons that name the row that differs, and the winds'
// factory sounds as their bank lists them.
namespace vt::test
{
/** One written row: its index, the id the table must give it, and the value. */
struct SpotRow
{
    int row;
    const char* id;
    float value;
};

/** `values` with the listed rows written, each row's id checked against `spec` on the way. */
template <typename ParamSet, typename Spec>
ParamSet withRows (ParamSet values, Spec&& spec, std::initializer_list<SpotRow> rows)
{
    for (const auto& r : rows)
    {
        EXPECT_EQ (spec (r.row).id, juce::String (r.id)) << "row " << r.row;
        values[(size_t) r.row] = r.value;
    }
    return values;
}

/** Every row of `actual` against `expected`: exactly, or to a few units in the last place. */
template <typename ParamSet, typename Spec>
void expectSameRows (const ParamSet& actual, const ParamSet& expected, Spec&& spec, const std::string& where,
                     bool exact = false)
{
    for (size_t k = 0; k < actual.size(); ++k)
    {
        if (exact)
            EXPECT_EQ (actual[k], expected[k]) << where << ", row " << k << " (" << spec ((int) k).id << ")";
        else
            EXPECT_FLOAT_EQ (actual[k], expected[k]) << where << ", row " << k << " (" << spec ((int) k).id << ")";
    }
}

/** Lane 1 as a sound that should not sequence leaves it: DEST OFF, AMOUNT 0.5 and every step
    value 0. */
inline void silenceLaneOne (vuro::torvella::ParamSet& values)
{
    namespace row = vuro::torvella::row;
    values[(size_t) row::laneDest (0)] = 0.0f;
    values[(size_t) row::laneAmount (0)] = 0.5f;
    for (int step = 0; step < row::numSteps; ++step)
        values[(size_t) row::stepValue (0, step)] = 0.0f;
}

/** A factory sound's name and category. */
struct SoundEntry
{
    const char* name;
    const char* category;
};

/** The winds' factory sounds in their bank's order. */
inline constexpr SoundEntry kWindSounds[] = {
    { "INIT", "INIT" },
    { "Nieve Sobre Volcan", "PAD" },
    { "Cuarto Frio", "PAD" },
    { "Ventisca Lenta", "PAD" },
    { "Hielo Negro", "PAD" },
    { "Alba Gris", "PAD" },
    { "Cave Bass", "BASS" },
    { "Subsuelo", "BASS" },
    { "Motor Bajo", "BASS" },
    { "Hoover Bajo", "BASS" },
    { "Pulso Bajo Di Razur", "BASS" },
    { "Linterna", "LEAD" },
    { "Grito Lejano", "LEAD" },
    { "Hilo De Cobre", "LEAD" },
    { "Piano De Escarcha", "KEYS" },
    { "Teclas De Ceniza", "KEYS" },
    { "Organo Hueco", "KEYS" },
    { "Escalera Fria", "ARP" },
    { "Copos", "ARP" },
    { "Molino", "ARP" },
    { "Respiracion", "TEXTURE" },
    { "Estatica Blanca", "TEXTURE" },
    { "Granizo", "TEXTURE" },
    { "Volcan Dormido", "DRONE" },
    { "Zumbido Ddi Razur", "DRONE" },
    { "Golpe De Hielo", "PERC" },
    { "Hielo Partido", "PERC" },
    { "Seis Pasos", "PATCH" },
    { "Doblez", "PATCH" },
    { "Voz Del Viento", "PATCH" },
    { "Bits Viejos", "PATCH" },
    { "Rueda", "PATCH" },
    { "Eco Corto", "PATCH" },
    { "Logica", "PATCH" },
    { "Cada Nota Su Viento", "PATCH" },
    { "Dos Vientos", "WINDS" },
    { "Cuatro Vientos", "WINDS" },
    { "Norte Y Sur", "WINDS" },
    { "Mano Que Abre", "MORPH" },
    { "Presion", "MORPH" },
    { "FM Bajo Seco", "FM" },
    { "FM Hierro", "FM" },
};
} // namespace vt::test
