/*
 * Maps a module's type number to the code that evaluates it. Both switches answer null for a type
 * they don't list, so a caller has to test the result before calling it. runModule does that test
 * itself, which lets Render::runOver hand it each voice's view directly.
 */
#include "rack/ModuleGroups.h"
#include "rack/ModuleInterpreter.h"

// Which function runs a module of each type, one voice at a time or side by side, and how many
// outputs each type has: the tables the plan and the interpreter look a module's type up in.
namespace vuro::tolvane
{
ModuleFunction moduleFunctionOf (int type) noexcept
{
    switch (type)
    {
        case typeOsc:        return runOsc;
        case typeNoise:      return runNoise;
        case typeSine:       return runSine;
        case typeKeyboard:   return runKeyboard;
        case typeControls:   return runControls;
        case typeConstant:   return runConstant;
        case typeEnv:        return runEnv;
        case typeAd:         return runAd;
        case typeLfo:        return runLfo;
        case typeRandom:     return runRandom;
        case typeSampleHold: return runSampleHold;
        case typeSlew:       return runSlew;
        case typeSteps:      return runSteps;
        case typeFollow:     return runFollow;
        case typeOut:        return runOut;
        case typeFilter:     return runFilter;
        case typeComb:       return runComb;
        case typeVowel:      return runVowel;
        case typeDelay:      return runDelay;
        case typeVca:        return runVca;
        case typeMix:        return runMix;
        case typeXfade:      return runXfade;
        case typeRing:       return runRing;
        case typeFold:       return runFold;
        case typeDrive:      return runDrive;
        case typeBits:       return runBits;
        case typeClock:      return runClock;
        case typeScale:      return runScale;
        case typeMath:       return runMath;
        case typeQuantize:   return runQuantize;
        case typeCompare:    return runCompare;
        case typeLogic:      return runLogic;
        case typeDivide:     return runDivide;
        default:             return nullptr;
    }
}

// A function found here may still decline a group by returning false with nothing done, as FILTER
// does when its voices differ in TYPE. A non-null result therefore doesn't promise that the run
// was made.
LanesFunction lanesFunctionOf (int type) noexcept
{
    switch (type)
    {
        case typeFilter:   return runFilterLanes;
        case typeEnv:      return runEnvLanes;
        case typeOsc:      return runOscLanes;
        case typeLfo:      return runLfoLanes;
        case typeNoise:    return runNoiseLanes;
        case typeKeyboard: return runKeyboardLanes;
        case typeVca:      return runVcaLanes;
        case typeOut:      return runOutLanes;
        default:           return nullptr;
    }
}

// With no function for the type, the view, the module's state and its output samples stay as they
// were.
[[gnu::noinline]] void runModule (ModuleRun& m) noexcept
{
    if (const auto function = moduleFunctionOf (m.module->type))
        function (m);
}

const std::array<int, kNumModuleTypes>& getOutsOf()
{
    // Built on the first call and shared by reference afterwards; the language makes that first
    // initialisation happen once even when threads race to it.
    static const std::array<int, kNumModuleTypes> kOutsOf = [] {
        std::array<int, kNumModuleTypes> outs {};
        for (int t = 0; t < kNumModuleTypes; ++t)
            outs[(size_t) t] = getModuleSpec (t).numOutputs;
        // Set after the loop so that it replaces the catalogue's count: OUT's ports 0, 1 and 2
        // carry left, right and pan, which the voice's mix reads.
        outs[typeOut] = 3;
        return outs;
    }();
    return kOutsOf;
}
} // namespace vuro::tolvane
