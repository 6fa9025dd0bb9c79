#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The fixed catalogue of the module types a wind's patch is built from: names, ports,
// parameters with their ranges and knob centres, and the floor width of each type. The knob
// mapping of these parameters is the parameter model's (params/ModuleKnobs.h). Built once
// on first use and never changed afterwards, so it is read without locks from any thread.
namespace vuro::tolvane
{
inline constexpr int kNumModuleTypes = 33;
inline constexpr int kMaxPorts = 4;
inline constexpr int kMaxModuleParams = 12;

/** A module type; the value is the type's index in the catalogue and is what a stored patch
    keeps, so the order never changes. */
enum ModuleType : int
{
    typeOsc = 0,
    typeNoise = 1,
    typeSine = 2,
    typeKeyboard = 3,
    typeControls = 4,
    typeConstant = 5,
    typeEnv = 6,
    typeAd = 7,
    typeLfo = 8,
    typeRandom = 9,
    typeSampleHold = 10,
    typeSlew = 11,
    typeClock = 12,
    typeSteps = 13,
    typeFilter = 14,
    typeComb = 15,
    typeVowel = 16,
    typeVca = 17,
    typeMix = 18,
    typeXfade = 19,
    typeRing = 20,
    typeFold = 21,
    typeDrive = 22,
    typeBits = 23,
    typeScale = 24,
    typeMath = 25,
    typeQuantize = 26,
    typeCompare = 27,
    typeLogic = 28,
    typeDivide = 29,
    typeFollow = 30,
    typeDelay = 31,
    typeOut = 32
};

/** The groups of the rack editor's add menu, in menu order. */
enum Category : int
{
    categorySources = 0,
    categoryModulation = 1,
    categoryFilters = 2,
    categoryShapers = 3,
    categoryLogic = 4,
    categoryInOut = 5
};

inline constexpr int kNumCategories = 6;

/** The front-panel function a module plays in its wind; at most one module of a patch holds
    each role. */
enum Role : int
{
    roleNone = -1,
    roleKeyboard = 0,
    roleOsc = 1,
    roleNoise = 2,
    roleFilter = 3,
    roleFilterEnv = 4,
    roleAmpEnv = 5,
    roleVca = 6,
    roleLfo = 7,
    roleOut = 8
};

inline constexpr int kNumRoles = 9;

/** One input or output slot. The kind only labels the jack: any output may feed any input. */
struct Port
{
    enum Kind : int
    {
        audio = 0,
        pitch = 1,
        control = 2,
        gate = 3
    };

    const char* name = "";
    int kind = audio;
};

/** One parameter slot. Note the kind numbers: 1 is choice and 3 is integer here, the other
    way round from the parameter tables' rows. */
struct ModuleParam
{
    enum Kind : int
    {
        continuous = 0,
        choice = 1,
        toggle = 2,
        integer = 3
    };

    const char* name = "";
    float min = 0.0f;
    float max = 1.0f;
    float def = 0.0f;      // for a choice, the index of the default word
    float centre = 0.0f;   // the value at the knob's middle; 0 where the knob is linear
    int kind = continuous;
    const char* choices = "";   // a choice's words joined by '|'
    const char* unit = "";
    const char* help = "";
};

/** The catalogue entry of one module type. Only the first numInputs, numOutputs and numParams
    slots are used; the others hold empty slots. */
struct ModuleSpec
{
    const char* name = "";
    Category category = categorySources;
    const char* help = "";
    int numInputs = 0;
    int numOutputs = 0;
    int numParams = 0;
    std::array<Port, kMaxPorts> inputs {};
    std::array<Port, kMaxPorts> outputs {};
    std::array<ModuleParam, kMaxModuleParams> params {};
    int width = 1;   // floor cells side by side in the rack editor
};

/** The operator ratios of the OSC's FM mode, chosen by its WAVE 0..7. */
inline constexpr std::array<float, 8> kFmRatios { 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 7.0f, 9.0f };

/** The entry of a type (clamped to 0..32), valid for the life of the program. */
const ModuleSpec& getModuleSpec (int type);

/** A parameter's words (type clamped to 0..32, param to 0..11); empty when it has none. */
juce::StringArray getChoices (int type, int param);

/** What the OSC's WAVE, SHAPE and MOD are called in each MODE (mode clamped to 0..3). */
juce::StringArray getOscWaveNames (int mode);
juce::String getOscShapeName (int mode);
juce::String getOscModName (int mode);

/** The role's name, the role clamped to 0..8 (so roleNone reads as "KEYBOARD": test it first). */
const char* getRoleName (Role role);

/** The category's name, the category clamped to 0..5. */
const char* getCategoryName (Category category);
} // namespace vuro::tolvane
