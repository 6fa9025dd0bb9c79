#include "rack/VoiceEnd.h"

#include "rack/ModuleGroups.h"

// The rules by which a released wind voice ends.
namespace vuro::tolvane
{
namespace
{
/** An envelope that no longer moves: idle, or an ENV whose release has all but ended. */
bool envelopesIdle (const Engine::Voice& voice, const CompiledLayer& layer, int count) noexcept
{
    for (int m = 0; m < count; ++m)
    {
        const int type = layer.modules[(size_t) m].type;
        if (type != typeEnv && type != typeAd)
            continue;

        const auto& st = voice.mods[(size_t) m];
        const bool idle = st.stage == stageIdle || (type == typeEnv && st.stage == stageRelease && st.s[0] < 0.0001f);
        if (! idle)
            return false;
    }
    return true;
}
} // namespace

void endVoice (Engine::Voice& voice, const CompiledLayer& layer, int count, double sampleRate) noexcept
{
    voice.fresh = false;

    if (! voice.active || voice.gate || voice.killed)
        return;

    if (! layer.hasEnvelope)
        voice.killed = true;
    else if (envelopesIdle (voice, layer, count))
        voice.active = false;
    else if (voice.silentSamples > (int) (0.1 * sampleRate))
        voice.active = false;
}
} // namespace vuro::tolvane
