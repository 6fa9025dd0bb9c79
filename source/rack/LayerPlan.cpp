/*
 * Works out, ahead of rendering, how a voice's modules are to be run from a compiled layer's
 * cables. planLayer first turns each input port's cables into a checked range and, where one plain
 * cable suffices, a buffer offset to read directly. From those ranges planGroups finds the modules
 * that must alternate sample by sample, and planProgram then writes a flat list of steps if no
 * module has to. The order matters: each stage reads what the earlier ones left in the plan.
 */
#include "rack/CompiledRack.h"
#include "rack/ModuleGroups.h"
#include "rack/ModuleInterpreter.h"

#include <algorithm>
#include <atomic>

namespace vuro::tolvane
{
// True when the cable source is a module below `count`, of a known type, and `port` is an output
// that type has. The type is checked before it indexes the outputs table.
bool writesOutput (const CompiledLayer& layer, int count, int module, int port) noexcept
{
    if (module < 0 || module >= count)
        return false;
    const int type = layer.modules[(size_t) module].type;
    return type >= 0 && type < kNumModuleTypes && port >= 0 && port < getOutsOf()[(size_t) type];
}

namespace
{
// Splits the modules into consecutive groups. A cable from a module's own output or a later one
// forces sample-by-sample turns, since a whole run of the reader would need samples not yet made.
void planGroups (const CompiledLayer& layer, int count, LayerPlan& plan) noexcept
{
    // reach[m]: the last module that has to take turns with m sample by sample; m itself
    // when it has to on its own, -1 when it can run the whole run at once.
    std::array<int, kMaxModules> reach {};
    int firstNoise = -1, lastNoise = -1;

    for (int m = 0; m < count; ++m)
    {
        reach[(size_t) m] = -1;
        if (layer.modules[(size_t) m].type == typeNoise)
        {
            firstNoise = firstNoise < 0 ? m : firstNoise;
            lastNoise = m;
        }

        for (const auto& port : plan.inputs[(size_t) m])
        {
            for (int j = port.first; j < port.last; ++j)
            {
                const int source = layer.inputs[(size_t) j].module;
                // Equality counts too: a module feeding itself gets its own index as reach and
                // forms a by-sample group of one.
                if (source >= m && source < count)
                    reach[(size_t) m] = std::max (reach[(size_t) m], source);
            }
        }
    }

    // Two or more noise modules tie together everything from the first to the last, even with no
    // cable between them; a single one does not.
    if (lastNoise > firstNoise)
        reach[(size_t) firstNoise] = std::max (reach[(size_t) firstNoise], lastNoise);

    // Overlapping stretches join into one group.
    for (int start = 0; start < count;)
    {
        int end = start + 1;
        bool bySample = false;
        // `end` can grow while this loop walks toward it, so chains are followed. With reach[1] =
        // 3 and reach[2] = 5, the group starting at 1 ends at 6 and takes in modules 1 to 5.
        for (int m = start; m < end; ++m)
        {
            if (reach[(size_t) m] >= 0)
            {
                bySample = true;
                end = std::max (end, reach[(size_t) m] + 1);
            }
        }

        for (int m = start; m < end; ++m)
            plan.groups[(size_t) m] = { end, bySample };
        start = end;
    }
}

/** The plan of a layer whose modules all take whole runs as a list of steps, one per module,
    each with the ports some cable reaches and how each is read. */
void planProgram (const CompiledLayer& layer, int count, LayerPlan& plan) noexcept
{
    plan.steps = 0;
    // Past this point every type is known, so it can index the tables, and every source inside the
    // layer comes before its reader.
    if (! plan.sideBySide)
        return;

    for (int m = 0; m < count; ++m)
    {
        const auto& shape = plan.modules[(size_t) m];
        auto& step = plan.program[(size_t) plan.steps++];
        const int type = layer.modules[(size_t) m].type;
        step = {};
        step.index = (std::int8_t) m;
        step.type = (std::int8_t) type;
        step.inputs = shape.inputs;
        step.outputs = shape.outputs;
        step.knob = (std::int8_t) silencingKnob (type);
        step.read = shape.read;
        // Ports the type has but no cable reaches. With 3 inputs and wired = 101 in binary, this
        // is 111 & ~101 = 010.
        step.unwired = (std::uint8_t) (((1u << shape.inputs) - 1u) & ~(unsigned) shape.wired);
        step.run = moduleFunctionOf (type);
        step.lanes = lanesFunctionOf (type);

        for (int port = 0; port < shape.inputs; ++port)
        {
            if ((shape.wired >> port & 1u) == 0)
                continue;

            const auto& input = plan.inputs[(size_t) m][(size_t) port];
            auto& read = step.reads[(size_t) step.ports++];
            read.port = (std::int8_t) port;
            read.direct = input.direct >= 0 && input.directFrom >= 0;
            read.from = (std::int8_t) (input.directFrom >= 0 ? input.directFrom / kMaxPorts : 0);
            read.output = (std::int8_t) (input.directFrom >= 0 ? input.directFrom % kMaxPorts : 0);
            read.frontsOnly = ! input.ordinary;
            read.fronts = input.fronts;

            // The lone ordinary cable can be read straight from its source row if it has amount 1,
            // with the front cables handled apart through `fronts`.
            if (! read.direct && input.checked)
            {
                // One ordinary cable among front cables.
                int ordinary = 0;
                const CompiledInput* plain = nullptr;
                for (int j = input.first; j < input.last; ++j)
                {
                    const auto& entry = layer.inputs[(size_t) j];
                    ordinary += entry.front < 0 ? 1 : 0;
                    plain = entry.front < 0 ? &entry : plain;
                }
                // The count is tested first because `plain` stays null when there is no ordinary
                // cable.
                if (ordinary == 1 && plain->amount == 1.0f && plain->module < m)
                {
                    read.lone = true;
                    read.from = (std::int8_t) plain->module;
                    read.output = (std::int8_t) plain->port;
                }
            }
            // Offset of the source row's first sample of the run, past the lead. Row 5 gives 5 ×
            // 20 + 4 = 104. It means something only when `direct` or `lone` is set; otherwise
            // `from` and `output` are just 0.
            read.row = (std::int16_t) ((read.from * kMaxPorts + read.output) * RunBuffers::stride + RunBuffers::lead);
        }
    }

    for (int m = 0; m < plan.steps; ++m)
    {
        auto& step = plan.program[(size_t) m];
        if (step.type == typeOut)
            step.readAsIs = (std::uint8_t) ((1u << kMaxPorts) - 1u);
        for (int r = 0; r < step.ports; ++r)
        {
            const auto& read = step.reads[(size_t) r];
            // Step m is module m, so `from` also picks the step whose output is marked.
            if (read.direct || read.lone)
                plan.program[(size_t) read.from].readAsIs |= (std::uint8_t) (1u << read.output);
        }
    }
}
} // namespace

void planLayer (const CompiledLayer& layer, LayerPlan& plan) noexcept
{
    static std::atomic<std::uint64_t> plansMade { 0 };
    // Each plan made gets its own number, from 1 up, even when layers are planned on several
    // threads.
    plan.stamp = ++plansMade;
    const int count = std::clamp ((int) layer.count, 0, kMaxModules);
    const int size = (int) layer.inputs.size();

    plan.refreshed = 0;

    for (int m = 0; m < count; ++m)
    {
        const auto& module = layer.modules[(size_t) m];
        const bool known = module.type >= 0 && module.type < kNumModuleTypes;
        // Outputs of -1 mark an unknown type, which later rules out the side-by-side program.
        plan.modules[(size_t) m] = { (std::int8_t) (known ? getModuleSpec (module.type).numInputs : 0),
                                     (std::int8_t) (known ? getOutsOf()[(size_t) module.type] : -1) };

        if (takesCoefficients (module.type))
            plan.refresh[(size_t) plan.refreshed++] = (std::int8_t) m;

        for (int port = 0; port < kMaxPorts; ++port)
        {
            const int start = module.inputStart[(size_t) port];
            const int entries = module.inputCount[(size_t) port];
            auto& input = plan.inputs[(size_t) m][(size_t) port];
            input.first = std::clamp (start, 0, size);
            // The range stays inside the list: with 10 cables, a start of 8 and 5 entries give 8
            // to 10.
            input.last = input.first + std::clamp (entries, 0, size - input.first);
            input.direct = -1;
            input.directFrom = -1;
            input.checked = true;

            input.ordinary = false;
            input.fronts = 0;
            for (int j = input.first; j < input.last; ++j)
            {
                const auto& entry = layer.inputs[(size_t) j];
                // One bad source clears `checked` for the whole port, and with it both `direct`
                // and `lone`.
                input.checked = input.checked && writesOutput (layer, count, entry.module, entry.port);
                if (entry.front < 0)
                    input.ordinary = true;
                else if (isFrontDest (entry.front))
                    input.fronts = (std::uint8_t) (input.fronts | (1u << entry.front));
            }

            if (input.last > input.first && port < plan.modules[(size_t) m].inputs)
                plan.modules[(size_t) m].wired |= (std::uint8_t) (1u << port);

            if (input.last - input.first == 1 && input.checked)
            {
                const auto& entry = layer.inputs[(size_t) input.first];
                if (entry.front < 0 && entry.amount == 1.0f)
                {
                    // A source later in the order, in a feedback loop, gives its previous sample.
                    const int back = entry.module >= m ? 1 : 0;
                    // Stepping back one makes the first sample read lead - 1, the value kept from
                    // before the run.
                    input.direct = (entry.module * kMaxPorts + entry.port) * RunBuffers::stride + RunBuffers::lead - back;
                    input.directFrom = back != 0 ? -1 : entry.module * kMaxPorts + entry.port;
                }
            }
        }
    }

    // The outputs something reads: the rest matter only at the run's last sample, which the
    // module keeps.
    for (int m = 0; m < count; ++m)
        for (const auto& port : plan.inputs[(size_t) m])
            for (int j = port.first; j < port.last; ++j)
            {
                const auto& entry = layer.inputs[(size_t) j];
                // These bounds keep the index and the shift valid; unlike writesOutput, they don't
                // ask whether the type has that output.
                if (entry.module >= 0 && entry.module < count && entry.port >= 0 && entry.port < kMaxPorts)
                    plan.modules[(size_t) entry.module].read |= (std::uint8_t) (1u << entry.port);
            }
    for (int m = 0; m < count; ++m)
        if (layer.modules[(size_t) m].type == typeOut)
            plan.modules[(size_t) m].read = (1u << kMaxPorts) - 1u;

    planGroups (layer, count, plan);

    plan.sideBySide = true;
    // One by-sample group or unknown type is enough to leave the layer without a program.
    for (int m = 0; m < count; ++m)
        plan.sideBySide = plan.sideBySide && ! plan.groups[(size_t) m].bySample && plan.modules[(size_t) m].outputs >= 0;
    planProgram (layer, count, plan);
    plan.made = true;
}
} // namespace vuro::tolvane
