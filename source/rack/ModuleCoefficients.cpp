#include "rack/ModuleGroups.h"

#include <algorithm>
#include <cmath>

// The coefficient refresh before each render: the time constants of ENV, AD, SLEW, FOLLOW and
// STEPS and the tone of DRIVE and DELAY, worked out from a voice's current module values (after
// its morphs) and kept in the module's state until those values change.
namespace vuro::tolvane
{
namespace
{
/** The one-pole coefficient that closes 1 - 1/e of the distance in `seconds`. */
double coefficientFor (double seconds, double sampleRate) noexcept
{
    return 1.0 - std::exp (-1.0 / (seconds * sampleRate));
}

/** A rise or fall time of SLEW, FOLLOW and STEPS, in ms: 1 (no slowing) at 0.01 ms or less. */
float slewCoefficient (float ms, double sampleRate) noexcept
{
    if (! (ms > 0.01f))
        return 1.0f;
    return 1.0f - std::exp (-1.0f / (ms * 0.001f * (float) sampleRate));
}

/** The ENV and AD time constants; the attack aims at 1.3 so that it reaches 1 after its time,
    decay and release settle to about 2 % of their distance after theirs. */
float envAttack (float ms, double sampleRate) noexcept
{
    return (float) coefficientFor (std::max ((double) ms, 0.05) * 0.001 / 1.466, sampleRate);
}

float envFall (float ms, double sampleRate) noexcept
{
    return (float) coefficientFor (std::max ((double) ms, 0.05) * 0.001 * 0.25, sampleRate);
}

/** Whether the coefficients in `c` were made from these parameter values, kept from `c`[key]
    on. Values that are not numbers never match, so they are always worked out afresh. */
template <size_t N>
bool keptFor (const float* c, int key, const float (&values)[N]) noexcept
{
    if (c[11] != kCoefficientsKept)
        return false;
    for (size_t i = 0; i < N; ++i)
        if (c[(size_t) key + i] != values[i])
            return false;
    return true;
}

template <size_t N>
void keep (float* c, int key, const float (&values)[N]) noexcept
{
    for (size_t i = 0; i < N; ++i)
        c[(size_t) key + i] = values[i];
    c[11] = kCoefficientsKept;
}
} // namespace

void followRate (Engine::Voice& voice, double sampleRate) noexcept
{
    if (voice.coefficientRate == sampleRate)
        return;

    for (auto& st : voice.mods)
        st.c[11] = 0.0f;
    voice.coefficientRate = sampleRate;
}

void Engine::refreshCoefficients (Voice& voice, const CompiledLayer& layer) noexcept
{
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);
    followRate (voice, sampleRate);

    // The modules that take coefficients: listed in the plan, or found here in a layer that
    // was not compiled.
    const auto& plan = layer.plan;
    const int listed = plan.made ? std::clamp ((int) plan.refreshed, 0, count) : count;

    // Each type's coefficients are worked out again only when the values they come from have
    // changed since the last render: between morphs and knob moves they mostly stay put, and
    // the exponentials are the costly part of a refresh.
    for (int entry = 0; entry < listed; ++entry)
    {
        const int m = plan.made ? plan.refresh[(size_t) entry] : entry;
        const float* p = voice.moduleValues[m];
        float* c = voice.mods[(size_t) m].c;

        switch (layer.modules[(size_t) m].type)
        {
            case typeEnv:
            {
                const float times[] { p[0], p[1], p[3] };
                if (keptFor (c, 3, times))
                    break;
                c[0] = envAttack (p[0], sampleRate);
                c[1] = envFall (p[1], sampleRate);
                c[2] = envFall (p[3], sampleRate);
                keep (c, 3, times);
                break;
            }
            case typeAd:
            {
                const float times[] { p[0], p[1] };
                if (keptFor (c, 2, times))
                    break;
                c[0] = envAttack (p[0], sampleRate);
                c[1] = envFall (p[1], sampleRate);
                keep (c, 2, times);
                break;
            }
            case typeSlew:
            case typeFollow:
            {
                const float times[] { p[0], p[1] };
                if (keptFor (c, 2, times))
                    break;
                c[0] = slewCoefficient (p[0], sampleRate);
                c[1] = slewCoefficient (p[1], sampleRate);
                keep (c, 2, times);
                break;
            }
            case typeSteps:
            {
                const float slide[] { p[10] };
                if (keptFor (c, 1, slide))
                    break;
                c[0] = p[10] > 0.001f ? slewCoefficient (200.0f * p[10], sampleRate) : 1.0f;
                keep (c, 1, slide);
                break;
            }
            case typeDrive:
            case typeDelay:
            {
                const float tone[] { p[2] };   // TONE
                if (keptFor (c, 1, tone))
                    break;
                c[0] = toneCoefficient (p[2], sampleRate);
                keep (c, 1, tone);
                break;
            }
            default:
                break;
        }
    }
}
} // namespace vuro::tolvane
