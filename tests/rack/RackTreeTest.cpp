/*
 * Checks that racks survive being written to a ValueTree and read back, and that the reader turns
 * malformed trees into valid racks. Seeded generators build valid racks, which go through the
 * plain tree, XML text and JUCE's binary form before being compared with the original.
 * Hand-written XML cases then pin down each rule for dropping, clamping or defaulting a value, and
 * one tree built in memory covers typed values that XML cannot carry. Last, mutate applies random
 * edits to thousands of valid trees; each result must pass expectValidRack and stay stable when
 * written and read again.
 */
#include "rack/RackTree.h"

#include "RackChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace vuro::tolvane;

namespace
{
//==============================================================================
// Racks that keep every invariant, made at random (seeded), for round trips and as the start
// of the corrupted trees.

float randomIn (juce::Random& r, float low, float high)
{
    return low + (high - low) * r.nextFloat();
}

// A value of a parameter. `storable` keeps to values that six decimals hold exactly once
// narrowed back to float: multiples of 1/64, the ends of the range, whole steps.
float randomValue (juce::Random& r, const ModuleParam& p, bool storable)
{
    // Stepped parameters take whole steps from the bottom, and the added 1 makes the top
    // reachable: a range of 0 to 3 draws from nextInt (4), giving 0, 1, 2 or 3.
    if (p.kind != ModuleParam::continuous)
        return p.min + (float) r.nextInt ((int) (p.max - p.min) + 1);

    // One draw in eight lands on an end of the range, which a plain random draw would hardly ever
    // hit.
    if (r.nextInt (8) == 0)
        return r.nextBool() ? p.min : p.max;

    const float v = randomIn (r, p.min, p.max);
    // 1/64 is 0.015625, exactly six decimals, so a multiple is written without loss: 0.3 becomes
    // 19/64, or 0.296875. Rounding can step just outside the range, hence the limit afterwards.
    return storable ? juce::jlimit (p.min, p.max, std::round (v * 64.0f) / 64.0f) : v;
}

// Covers what XML must escape (quotes, angle brackets, ampersand), backslashes, UTF-8 text and
// blanks at both ends. The fourth literal is split because the letter after \x91 is itself a hex
// digit and would be taken into the escape.
const char* const kSamplePaths[] = { "", "/Users/ana/Samples/kick.wav", "C:\\Sounds\\Pad \"Warm\" <1> & more.aif",
                                     "/tmp/\xc3\x91" "and\xc3\xba \xe2\x98\x83.flac", "  spaced  " };

// Builds a patch that already keeps the rules the reader enforces, so reading it back has nothing
// to drop or clamp. With storable set, positions and parameter values are also limited to ones
// that survive writing exactly.
Patch randomPatch (juce::Random& r, bool storable)
{
    Patch patch;
    patch.next = 1 + r.nextInt (3);
    patch.sample = juce::String::fromUTF8 (kSamplePaths[r.nextInt ((int) std::size (kSamplePaths))]);

    // The added 1 lets a patch be completely full; zero modules is possible as well.
    const int count = r.nextInt (kMaxModules + 1);
    for (int i = 0; i < count; ++i)
    {
        patch.next += r.nextInt (3);   // gaps in the ids, as deleting modules leaves them
        const auto type = (ModuleType) r.nextInt (kNumModuleTypes);

        // A role may be held by one module per patch. If the drawn role is taken, the new module
        // simply goes without instead of drawing again.
        Role role = roleNone;
        const auto candidate = (Role) r.nextInt (kNumRoles);
        bool held = false;
        for (const auto& m : patch.modules)
            held = held || m.role == candidate;
        if (! held && r.nextInt (3) == 0)
            role = candidate;

        // Whole numbers from 0 to 40 and halves from 0 to 20 are exact both as floats and as short
        // decimal text.
        const float x = storable ? (float) r.nextInt (41) : randomIn (r, 0.0f, kFloorSize);
        const float y = storable ? (float) r.nextInt (41) * 0.5f : randomIn (r, 0.0f, kFloorSize);
        // makeModule takes the id from patch.next and bumps it but does not insert, so the module
        // is added below once its values are set.
        Module m = makeModule (patch, type, x, y, role);

        // About half of the parameters keep their defaults. Slots past numParams are left at zero,
        // since the reader ignores values beyond the type's count and they would not come back.
        const ModuleSpec& spec = getModuleSpec (type);
        for (int k = 0; k < spec.numParams; ++k)
            if (r.nextBool())
                m.p[(size_t) k] = randomValue (r, spec.params[(size_t) k], storable);

        patch.modules.push_back (m);
    }

    // Without this the picker below would call nextInt with 0, which has no valid result.
    if (patch.modules.empty())
        return patch;

    const auto randomModule = [&] { return patch.modules[(size_t) r.nextInt ((int) patch.modules.size())]; };

    // These are attempts, not cables: up to three per module, and those that find no ports or
    // would repeat a cable are given up.
    for (int tries = r.nextInt (3 * count + 1); --tries >= 0;)
    {
        const Module source = randomModule(), dest = randomModule();
        // A KEYBOARD has no inputs and an OUT no outputs, and drawing a port from a count of zero
        // is not possible.
        const int outs = getModuleSpec (source.type).numOutputs, ins = getModuleSpec (dest.type).numInputs;
        if (outs == 0 || ins == 0)
            continue;

        Cable c;
        c.a = source.id;
        c.ap = r.nextInt (outs);
        c.b = dest.id;
        c.bp = r.nextInt (ins);
        // Amounts need no rounding even when storable is set, because they are stored as doubles
        // and not in the six-decimal text used for parameters.
        c.amount = r.nextInt (4) == 0 ? 1.0f : randomIn (r, -4.0f, 4.0f);
        c.muted = r.nextInt (5) == 0;
        c.front = r.nextInt (4) == 0 ? 1 + r.nextInt (5) : (int) frontNone;

        // Front cables may repeat, so they skip the check; their ports are valid from the way they
        // were drawn. An ordinary cable that repeats another would be dropped by the reader and
        // spoil the round trip.
        if (c.front > 0 || canConnect (patch, c.a, c.ap, c.b, c.bp))
            patch.cables.push_back (c);
    }

    return patch;
}

// Fills the four layers, about one in five with the default patch, then adds morph targets that
// point at modules which exist.
Rack randomRack (juce::Random& r, bool storable)
{
    Rack rack;
    for (auto& patch : rack.patches)
        patch = r.nextInt (5) == 0 ? makeDefaultPatch() : randomPatch (r, storable);

    for (int tries = r.nextInt (24); --tries >= 0;)
    {
        MorphTarget t;
        t.layer = r.nextInt (kNumLayers);
        const Patch& patch = rack.patches[(size_t) t.layer];
        if (patch.modules.empty())
            continue;
        t.module = patch.modules[(size_t) r.nextInt ((int) patch.modules.size())].id;
        // Any of the twelve slots is allowed, even beyond the type's own parameters, because the
        // reader does not check a target against the type's count.
        t.param = r.nextInt (kMaxModuleParams);
        t.group = r.nextInt (kNumMorphGroups);
        // The size stays between 0.01 and 1: a range of zero is dropped on reading and a larger
        // one is clamped.
        t.range = r.nextBool() ? randomIn (r, 0.01f, 1.0f) : -randomIn (r, 0.01f, 1.0f);

        // Layer, module, parameter and group together identify a target. The reader keeps the
        // first of two that share all four, whatever their ranges, so a second one must not be
        // made here.
        bool taken = false;
        for (const auto& other : rack.morphs)
            taken = taken || (other.layer == t.layer && other.module == t.module && other.param == t.param && other.group == t.group);
        if (! taken)
            rack.morphs.push_back (t);
    }

    return rack;
}

//==============================================================================
// The ways a tree reaches the reader: as it is, as XML text (how state and presets are
// stored) and as JUCE's binary form.

juce::ValueTree throughXml (const juce::ValueTree& tree)
{
    // Going through text turns every property into a string, so this also tests that the reader
    // converts numbers and flags back. A failed parse gives an invalid tree, which reads as the
    // default rack.
    const auto xml = tree.createXml();
    const auto parsed = juce::parseXML (xml->toString());
    return parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree();
}

// Unlike XML, the binary form keeps the type of each property, so integers and doubles arrive as
// such.
juce::ValueTree throughBinary (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return juce::ValueTree::readFromData (out.getData(), out.getDataSize());
}

// Parses and reads in one step. Text that is not well-formed XML would read as the default rack,
// so a typing error in a case can look like a rack that was reset.
Rack readXml (const juce::String& xml)
{
    const auto parsed = juce::parseXML (xml);
    return rackFromTree (parsed != nullptr ? juce::ValueTree::fromXml (*parsed) : juce::ValueTree());
}

// Names come back in stored order, so comparing lists also fixes the order in which the writer
// sets properties.
juce::StringArray propertyNames (const juce::ValueTree& node)
{
    juce::StringArray names;
    for (int i = 0; i < node.getNumProperties(); ++i)
        names.add (node.getPropertyName (i).toString());
    return names;
}
} // namespace

//==============================================================================
TEST (RackTree, WritesTheDefaultRack)
{
    Rack rack = makeDefaultRack();
    // The three changes go to different layers, so the loop below can see each optional item once
    // and its absence elsewhere.
    rack.patches[1].cables[2].muted = true;
    rack.patches[2].sample = "/x/y.wav";
    rack.morphs.push_back ({ 0, 6, 1, 3, -0.5f });

    const juce::ValueTree tree = rackToTree (rack);
    ASSERT_TRUE (tree.hasType ("RACK"));
    EXPECT_EQ (propertyNames (tree), juce::StringArray ({ "version" }));
    EXPECT_TRUE (tree["version"].isInt());
    EXPECT_EQ ((int) tree["version"], 1);
    // Four patches in layer order, followed by the single morph target.
    ASSERT_EQ (tree.getNumChildren(), 5);

    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        const auto patch = tree.getChild (layer);
        ASSERT_TRUE (patch.hasType ("PATCH"));
        EXPECT_EQ (propertyNames (patch), juce::StringArray ({ "layer", "next", "sample" }));
        EXPECT_EQ ((int) patch["layer"], layer);
        EXPECT_EQ ((int) patch["next"], 10);
        EXPECT_EQ (patch["sample"].toString(), layer == 2 ? "/x/y.wav" : "");
        ASSERT_EQ (patch.getNumChildren(), 9 + 12) << "modules first, then cables";

        for (int i = 0; i < 9; ++i)
        {
            const auto m = patch.getChild (i);
            ASSERT_TRUE (m.hasType ("M"));
            EXPECT_EQ (propertyNames (m), juce::StringArray ({ "id", "type", "x", "y", "role", "p" }));
            EXPECT_EQ ((int) m["id"], i + 1);
            EXPECT_TRUE (m["x"].isDouble());
            EXPECT_TRUE (m["y"].isDouble());
        }

        const auto filterEnv = patch.getChild (4);
        EXPECT_EQ ((int) filterEnv["type"], (int) typeEnv);
        EXPECT_EQ ((double) filterEnv["x"], 3.0);
        EXPECT_EQ ((int) filterEnv["role"], (int) roleFilterEnv);
        // Five values for an ENV and no padding up to twelve: only the parameters the type has are
        // written.
        EXPECT_EQ (filterEnv["p"].toString(), "2.000000 500.000000 0.300000 400.000000 0.200000");
        EXPECT_EQ (patch.getChild (2)["p"].toString(),
                   "0.000000 0.000000 0.000000 0.000000 0.500000 0.000000 0.000000 0.800000") << "OSC";
        EXPECT_EQ (patch.getChild (0)["p"].toString(), "") << "KEYBOARD has no parameters";

        for (int i = 0; i < 12; ++i)
        {
            const auto c = patch.getChild (9 + i);
            ASSERT_TRUE (c.hasType ("C"));
            // muted and front are written only when set. Of the twelve default cables, 0 to 6 are
            // ordinary and 7 to 11 go to the front, so the latter carry the extra property.
            juce::StringArray expected { "a", "ap", "b", "bp", "amount" };
            if (layer == 1 && i == 2)
                expected.add ("muted");
            if (i >= 7)
                expected.add ("front");
            EXPECT_EQ (propertyNames (c), expected) << "layer " << layer << " cable " << i;
            EXPECT_TRUE (c["amount"].isDouble());
        }
        EXPECT_EQ ((int) patch.getChild (9 + 11)["front"], 5);
    }

    EXPECT_TRUE ((bool) tree.getChild (1).getChild (9 + 2)["muted"]);

    const auto morph = tree.getChild (4);
    ASSERT_TRUE (morph.hasType ("MORPH"));
    EXPECT_EQ (propertyNames (morph), juce::StringArray ({ "layer", "module", "param", "group", "range" }));
    EXPECT_EQ ((int) morph["module"], 6);
    EXPECT_EQ ((int) morph["group"], 3);
    EXPECT_EQ ((double) morph["range"], -0.5);
}

TEST (RackTree, ParameterValuesKeepSixDecimals)
{
    Rack rack = makeDefaultRack();
    Module& filter = rack.patches[0].modules[5];
    // The nearest float to this is about 1234.567871, so the digits written below are those of the
    // stored float, not of the literal.
    filter.p[1] = 1234.56789f;
    filter.p[4] = -0.1234567f;
    // Far below the sixth decimal, so it is written as 0.000000 and comes back as exactly zero.
    filter.p[5] = 1.0e-9f;

    const auto written = rackToTree (rack).getChild (0).getChild (5)["p"].toString();
    EXPECT_EQ (written, "1.000000 1234.567871 0.200000 0.000000 -0.123457 0.000000 0.200000");

    const Rack back = rackFromTree (rackToTree (rack));
    // Rounding happens once, when writing. Reading the text gives the float nearest to the six
    // decimals.
    EXPECT_FLOAT_EQ (back.patches[0].modules[5].p[1], 1234.567871f);
    EXPECT_FLOAT_EQ (back.patches[0].modules[5].p[4], -0.123457f);
    EXPECT_EQ (back.patches[0].modules[5].p[5], 0.0f);
}

TEST (RackTree, RoundTripsEveryField)
{
    // A fixed seed makes each run produce the same racks, so the number in a failure message
    // identifies one.
    juce::Random random (20240611);
    for (int i = 0; i < 150; ++i)
    {
        const Rack rack = randomRack (random, true);
        vt::test::expectValidRack (rack, "made");
        const auto tree = rackToTree (rack);

        const std::pair<const char*, juce::ValueTree> forms[] = {
            { "tree", tree }, { "xml", throughXml (tree) }, { "binary", throughBinary (tree) }
        };
        for (const auto& [how, form] : forms)
        {
            // Exact equality is fair here, and the tolerance below is zero, because the racks were
            // made with storable set.
            const Rack back = rackFromTree (form);
            EXPECT_EQ (back, rack) << how << " #" << i;
            vt::test::expectSameRack (back, rack, 0.0f, std::string (how) + " #" + std::to_string (i));
        }

        // One broken rack tends to fail many checks, so the loop stops after the first to keep the
        // output readable.
        if (HasFailure())
            break;
    }
}

TEST (RackTree, RoundTripsAnyValueToItsNearestSixDecimals)
{
    juce::Random random (77);
    for (int i = 0; i < 100; ++i)
    {
        const Rack rack = randomRack (random, false);
        const Rack back = rackFromTree (throughXml (rackToTree (rack)));
        // Half a unit of the sixth decimal, the most that rounding can move a value: 0.1234567 is
        // written as 0.123457, off by 0.0000003.
        vt::test::expectSameRack (back, rack, 5.0e-7f, "#" + std::to_string (i));
        if (HasFailure())
            break;
    }
}

//==============================================================================
// Malformed trees, as they would arrive from a file.

namespace
{
// One malformed tree with its own check. The XML goes through the same path as a stored file, and
// the check sees the rack that comes out.
struct TreeCase
{
    const char* what;
    juce::String xml;
    std::function<void (const Rack&)> check;
};

void PrintTo (const TreeCase& c, std::ostream* os) { *os << c.what; }

// The attributes are appended straight after the layer, so they must begin with a blank, as in "
// next=\"3\"". Nothing is escaped.
juce::String patchXml (int layer, const juce::String& body, const juce::String& attributes = {})
{
    return "<PATCH layer=\"" + juce::String (layer) + "\"" + attributes + ">" + body + "</PATCH>";
}

juce::String rackXml (const juce::String& body) { return "<RACK version=\"1\">" + body + "</RACK>"; }

std::vector<int> idsOf (const Patch& patch)
{
    std::vector<int> ids;
    for (const auto& m : patch.modules)
        ids.push_back (m.id);
    return ids;
}

// For cases that leave a single module. The reference points into the rack, or to a static default
// if the layer is empty, so a wrong count is reported as a failure without reading past the list.
const Module& only (const Rack& r, int layer = 0)
{
    EXPECT_EQ (r.patches[(size_t) layer].modules.size(), 1u);
    static const Module none;
    return r.patches[(size_t) layer].modules.empty() ? none : r.patches[(size_t) layer].modules[0];
}

using P = std::array<float, 12>;

// KEYBOARD 1 (no inputs, 4 outputs), VCA 2 (3 inputs, 1 output), then the given cables.
juce::String cablesXml (const juce::String& cables)
{
    return rackXml (patchXml (0, "<M id=\"1\" type=\"3\"/><M id=\"2\" type=\"17\"/>" + cables));
}

// Ids run from 1 to count, all of one valid type, so the number of modules is the one thing that
// can be wrong.
juce::String manyModules (int count)
{
    juce::String body;
    for (int id = 1; id <= count; ++id)
        body << "<M id=\"" << id << "\" type=\"17\"/>";
    return body;
}

std::vector<TreeCase> treeCases()
{
    // The checks capture this by value because they run long after this function has returned.
    const Rack defaults = makeDefaultRack();

    return {
        { "another type gives the default rack", "<STATE><PATCH layer=\"0\"/></STATE>",
          [=] (const Rack& r) { EXPECT_EQ (r, defaults); EXPECT_EQ (r.patches[0].next, 10); } },

        { "a rack without patches keeps the default patches", rackXml (""),
          [=] (const Rack& r) { EXPECT_EQ (r, defaults); } },

        { "an empty patch", rackXml (patchXml (0, "")),
          [=] (const Rack& r)
          {
              // A patch that is present but empty clears its layer, whereas layers the tree does
              // not mention keep the default patch.
              EXPECT_TRUE (r.patches[0].modules.empty());
              EXPECT_TRUE (r.patches[0].cables.empty());
              EXPECT_EQ (r.patches[0].next, 1);
              EXPECT_TRUE (r.patches[0].sample.isEmpty());
              for (int l = 1; l < 4; ++l)
                  EXPECT_EQ (r.patches[(size_t) l], defaults.patches[(size_t) l]);
          } },

        { "patches without a valid layer are skipped",
          rackXml ("<PATCH><M id=\"1\" type=\"0\"/></PATCH>" + patchXml (4, "") + patchXml (-1, "")
                   + "<PATCH layer=\"99999999999999\"/>"),
          [=] (const Rack& r) { EXPECT_EQ (r, defaults); } },

        { "a later patch of one layer replaces an earlier one",
          rackXml (patchXml (1, "<M id=\"3\" type=\"0\"/>") + patchXml (1, "<M id=\"4\" type=\"1\"/>", " sample=\"b.wav\"")),
          [=] (const Rack& r)
          {
              // The later patch replaces the whole layer; module 3 of the earlier one is not
              // merged in.
              EXPECT_EQ (idsOf (r.patches[1]), std::vector<int> { 4 });
              EXPECT_EQ (r.patches[1].sample, "b.wav");
          } },

        { "modules with bad ids or types are dropped",
          rackXml (patchXml (0, "<M id=\"0\" type=\"3\"/><M id=\"-3\" type=\"3\"/><M id=\"7\" type=\"-1\"/>"
                                "<M id=\"8\" type=\"33\"/><M id=\"9\"/><M type=\"3\"/><M id=\"10\" type=\"abc\"/>"
                                "<M id=\"11\" type=\"3\"/>")),
          [=] (const Rack& r)
          {
              // Ids 0 and -3, types -1 and 33, and a missing id or type each drop the module. Text
              // that is no number reads as 0, which is a valid type but would be an invalid id.
              EXPECT_EQ (idsOf (r.patches[0]), std::vector<int> ({ 10, 11 })) << "\"abc\" reads as type 0";
              EXPECT_EQ (r.patches[0].modules[0].type, typeOsc);
          } },

        { "ids beyond 1000000 are dropped and cannot overflow next",
          rackXml (patchXml (0, "<M id=\"2147483647\" type=\"3\"/><M id=\"4294967297\" type=\"3\"/>"
                                "<M id=\"1000001\" type=\"3\"/><M id=\"99999999999999999999999\" type=\"3\"/>"
                                "<M id=\"1000000\" type=\"3\"/>")),
          [=] (const Rack& r)
          {
              // 4294967297 is 2^32 + 1 and would become id 1 if cut to 32 bits before the range
              // check, so it must be rejected at full width.
              EXPECT_EQ (idsOf (r.patches[0]), std::vector<int> { 1000000 });
              EXPECT_EQ (r.patches[0].next, 1000001);
          } },

        { "of two modules with one id the first survives",
          rackXml (patchXml (0, "<M id=\"5\" type=\"0\"/><M id=\"5\" type=\"1\"/>")),
          [=] (const Rack& r) { EXPECT_EQ (only (r).type, typeOsc); EXPECT_EQ (r.patches[0].next, 6); } },

        { "the 33rd module and its cables are dropped",
          rackXml (patchXml (0, manyModules (33) + "<C a=\"33\" ap=\"0\" b=\"1\" bp=\"0\"/><C a=\"1\" ap=\"0\" b=\"33\" bp=\"0\"/>"
                                "<C a=\"1\" ap=\"0\" b=\"32\" bp=\"0\" front=\"4\"/><C a=\"33\" ap=\"0\" b=\"32\" bp=\"2\" front=\"4\"/>"
                                "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\"/>")
                   + "<MORPH layer=\"0\" module=\"33\" param=\"0\" group=\"0\" range=\"1\"/>"),
          [=] (const Rack& r)
          {
              EXPECT_EQ (r.patches[0].modules.size(), 32u);
              EXPECT_EQ (r.patches[0].modules.back().id, 32);
              // Of the five cables, the three that touch module 33 go. The front cable from 1 to
              // 32 and the ordinary one from 1 to 2 remain, in that order.
              ASSERT_EQ (r.patches[0].cables.size(), 2u);
              EXPECT_EQ (r.patches[0].cables[0].b, 32);
              EXPECT_EQ (r.patches[0].cables[1].b, 2);
              // Counted from the modules kept, 32 + 1, not from the one that was dropped.
              EXPECT_EQ (r.patches[0].next, 33);
              EXPECT_TRUE (r.morphs.empty());
          } },

        { "positions are clamped to the floor",
          rackXml (patchXml (0, "<M id=\"1\" type=\"3\" x=\"57\" y=\"-3\"/><M id=\"2\" type=\"3\" x=\"nan\" y=\"1e300\"/>"
                                "<M id=\"3\" type=\"3\" x=\"abc\" y=\"12.5\"/><M id=\"4\" type=\"3\" x=\"-inf\" y=\"1e39\"/>")),
          [=] (const Rack& r)
          {
              const auto& m = r.patches[0].modules;
              ASSERT_EQ (m.size(), 4u);
              // The floor runs from 0 to 40 on both axes, so 57 is pulled back to 40 and -3 up to
              // 0.
              EXPECT_EQ (m[0].x, 40.0f);
              EXPECT_EQ (m[0].y, 0.0f);
              EXPECT_EQ (m[1].x, 0.0f) << "not a number: 0";
              EXPECT_EQ (m[1].y, 40.0f);
              EXPECT_EQ (m[2].x, 0.0f);
              EXPECT_EQ (m[2].y, 12.5f);
              EXPECT_EQ (m[3].x, 0.0f);
              EXPECT_EQ (m[3].y, 40.0f) << "beyond the float range, clamped before narrowing";
          } },

        { "a role is held once; others lose it",
          rackXml (patchXml (0, "<M id=\"1\" type=\"14\" role=\"3\"/><M id=\"2\" type=\"14\" role=\"3\"/>"
                                "<M id=\"3\" type=\"0\" role=\"9\"/><M id=\"4\" type=\"0\" role=\"-5\"/>"
                                "<M id=\"5\" type=\"1\" role=\"8\"/><M id=\"6\" type=\"0\"/>")),
          [=] (const Rack& r)
          {
              const auto& m = r.patches[0].modules;
              ASSERT_EQ (m.size(), 6u);
              // The first module in document order wins the role. Valid roles run from 0 to 8, so
              // 9 and -5 in the modules below give none.
              EXPECT_EQ (m[0].role, roleFilter);
              EXPECT_EQ (m[1].role, roleNone) << "the module stays, without the role";
              EXPECT_EQ (m[2].role, roleNone);
              EXPECT_EQ (m[3].role, roleNone);
              EXPECT_EQ (m[4].role, roleOut) << "any role on any type";
              EXPECT_EQ (m[5].role, roleNone);
          } },

        { "a short p sets only its first values", rackXml (patchXml (0, "<M id=\"1\" type=\"0\" p=\"1 99\"/>")),
          [=] (const Rack& r) { EXPECT_EQ (only (r).p, (P { 1, 7, 0, 0, 0.5f, 0, 0, 0.8f, 0, 0, 0, 0 })); } },

        { "a long p uses only the type's count",
          rackXml (patchXml (0, "<M id=\"1\" type=\"6\" p=\"1 2 0.5 4 0.25 6 7 8 9 10\"/>")),
          [=] (const Rack& r) { EXPECT_EQ (only (r).p, (P { 1, 2, 0.5f, 4, 0.25f, 0, 0, 0, 0, 0, 0, 0 })); } },

        { "non-finite values keep their defaults",
          rackXml (patchXml (0, "<M id=\"1\" type=\"6\" p=\"inf nan -inf 1e39 0.25\"/>")),
          [=] (const Rack& r) { EXPECT_EQ (only (r).p, (P { 2, 400, 0.7f, 300, 0.25f, 0, 0, 0, 0, 0, 0, 0 })); } },

        { "a leading blank gives an empty first token, read as 0 and clamped",
          rackXml (patchXml (0, "<M id=\"1\" type=\"14\" p=\" 5 99999 x\"/>")),
          [=] (const Rack& r) { EXPECT_EQ (only (r).p, (P { 0, 20, 1, 0, 0.3f, 0.5f, 0.2f, 0, 0, 0, 0, 0 })); } },

        { "values are clamped to their ranges; text reads as 0",
          rackXml (patchXml (0, "<M id=\"1\" type=\"14\" p=\"9 -1e30 0.5\"/><M id=\"2\" type=\"5\" p=\"abc\"/>"
                                "<M id=\"3\" type=\"6\" p=\"5 \"/><M id=\"4\" type=\"3\" p=\"1 2 3\"/>")),
          [=] (const Rack& r)
          {
              const auto& m = r.patches[0].modules;
              ASSERT_EQ (m.size(), 4u);
              // 9 is cut to 5 and -1e30 raised to 20, while 0.5 is in range and stays. The
              // remaining slots were not given and keep the type's defaults.
              EXPECT_EQ (m[0].p, (P { 5, 20, 0.5f, 0, 0.3f, 0.5f, 0.2f, 0, 0, 0, 0, 0 }));
              EXPECT_EQ (m[1].p[0], 0.0f);
              EXPECT_EQ (m[2].p[0], 5.0f);
              EXPECT_EQ (m[2].p[1], 1.0f) << "a trailing blank is an empty token, 0, clamped to the bottom of DECAY";
              EXPECT_EQ (m[3].p, P {}) << "a type without parameters ignores p";
          } },

        { "ordinary cables must fit their ports and not repeat",
          cablesXml ("<C a=\"1\" ap=\"4\" b=\"2\" bp=\"0\"/><C a=\"1\" ap=\"-1\" b=\"2\" bp=\"0\"/>"
                     "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"3\"/><C a=\"2\" ap=\"0\" b=\"1\" bp=\"0\"/>"
                     "<C a=\"7\" ap=\"0\" b=\"2\" bp=\"0\"/><C/>"
                     "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\"/><C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\" muted=\"1\"/>"
                     "<C a=\"2\" ap=\"0\" b=\"2\" bp=\"1\"/><C a=\"1\" ap=\"4294967296\" b=\"2\" bp=\"0\"/>"),
          [=] (const Rack& r)
          {
              const auto& c = r.patches[0].cables;
              // Eight of the ten go: ports out of range, a destination without inputs, an unknown
              // module, a cable with no properties, and a repeat. The repeat differs in being
              // muted, which does not make it a new cable, so the unmuted first one is kept.
              ASSERT_EQ (c.size(), 2u);
              EXPECT_EQ (c[0].a, 1);
              EXPECT_FALSE (c[0].muted);
              EXPECT_EQ (c[0].front, frontNone);
              EXPECT_EQ (c[1].a, 2) << "a module may feed its own input";
              EXPECT_EQ (c[1].bp, 1);
          } },

        { "front cables must name a destination and ports that exist",
          cablesXml ("<C a=\"1\" ap=\"5\" b=\"2\" bp=\"9\" front=\"3\"/><C a=\"1\" ap=\"-1\" b=\"2\" bp=\"0\" front=\"1\"/>"
                     "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"-1\" front=\"2\"/><C a=\"1\" ap=\"0\" b=\"2\" bp=\"3\" front=\"2\"/>"
                     "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\" front=\"6\"/><C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\" front=\"0\"/>"
                     "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\" front=\"99999999999\"/><C a=\"8\" ap=\"0\" b=\"2\" bp=\"0\" front=\"1\"/>"
                     "<C a=\"1\" ap=\"3\" b=\"2\" bp=\"2\" front=\"4\"/><C a=\"1\" ap=\"3\" b=\"2\" bp=\"2\" front=\"4\"/>"
                     "<C a=\"1\" ap=\"1\" b=\"2\" bp=\"1\" front=\"-7\"/>"),
          [=] (const Rack& r)
          {
              const auto& c = r.patches[0].cables;
              // Front cables need valid ports too, and a front of 0, 6 or 99999999999 drops the
              // cable. A negative front does not: it turns into an ordinary cable, as the last one
              // shows.
              ASSERT_EQ (c.size(), 3u);
              EXPECT_EQ (c[0].front, frontAmp);
              EXPECT_EQ (c[0].ap, 3);
              EXPECT_EQ (c[0].bp, 2);
              EXPECT_EQ (c[1].front, frontAmp) << "front cables may repeat";
              EXPECT_EQ (c[2].front, frontNone) << "any negative front is an ordinary cable";
              EXPECT_EQ (c[2].ap, 1);
          } },

        { "amounts are clamped; missing or not a number gives 1",
          cablesXml ("<C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\" amount=\"9\"/><C a=\"1\" ap=\"1\" b=\"2\" bp=\"0\" amount=\"-9\"/>"
                     "<C a=\"1\" ap=\"2\" b=\"2\" bp=\"0\"/><C a=\"1\" ap=\"3\" b=\"2\" bp=\"0\" amount=\"nan\"/>"
                     "<C a=\"1\" ap=\"0\" b=\"2\" bp=\"1\" amount=\"1e300\"/><C a=\"1\" ap=\"1\" b=\"2\" bp=\"1\" amount=\"inf\"/>"
                     "<C a=\"1\" ap=\"2\" b=\"2\" bp=\"1\" amount=\"0.25\"/>"),
          [=] (const Rack& r)
          {
              std::vector<float> amounts;
              for (const auto& c : r.patches[0].cables)
                  amounts.push_back (c.amount);
              // 9 and 1e300 are finite and clamp to 4, but an infinite amount is treated like a
              // missing one and gives 1. The seven cables all have different ends, so none is lost
              // as a repeat.
              EXPECT_EQ (amounts, (std::vector<float> { 4, -4, 1, 1, 4, 1, 0.25f }));
          } },

        { "muted reads as a flag",
          cablesXml ("<C a=\"1\" ap=\"0\" b=\"2\" bp=\"0\" muted=\"1\"/><C a=\"1\" ap=\"1\" b=\"2\" bp=\"0\" muted=\"true\"/>"
                     "<C a=\"1\" ap=\"2\" b=\"2\" bp=\"0\" muted=\"0\"/><C a=\"1\" ap=\"3\" b=\"2\" bp=\"0\"/>"),
          [=] (const Rack& r)
          {
              const auto& c = r.patches[0].cables;
              // Each cable leaves from a different output, so none is dropped as a repeat and the
              // flags can be read by index.
              ASSERT_EQ (c.size(), 4u);
              EXPECT_TRUE (c[0].muted);
              EXPECT_TRUE (c[1].muted);
              EXPECT_FALSE (c[2].muted);
              EXPECT_FALSE (c[3].muted);
          } },

        { "next stays above every id and within range",
          rackXml (patchXml (0, "<M id=\"12\" type=\"3\"/>", " next=\"3\"") + patchXml (1, "<M id=\"12\" type=\"3\"/>", " next=\"40\"")
                   + patchXml (2, "", " next=\"2147483647\"") + patchXml (3, "", " next=\"-5\"")),
          [=] (const Rack& r)
          {
              // The stored 3 is too low for module 12, so next becomes 12 + 1. A stored 40 is
              // already above it and stays, leaving the gap in the ids intact.
              EXPECT_EQ (r.patches[0].next, 13);
              EXPECT_EQ (r.patches[1].next, 40);
              EXPECT_EQ (r.patches[2].next, kMaxModuleId + 1);
              EXPECT_EQ (r.patches[3].next, 1);
          } },

        { "morph targets are checked and kept once",
          rackXml ("<MORPH layer=\"0\" module=\"1\" param=\"1\" group=\"0\" range=\"0.5\"/>"
                   + patchXml (0, "<M id=\"1\" type=\"6\"/>")
                   + "<MORPH layer=\"0\" module=\"1\" param=\"2\" group=\"0\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"2\" group=\"0\" range=\"0\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"2\" group=\"0\" range=\"nan\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"2\" group=\"0\" range=\"1e-50\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"3\" group=\"1\" range=\"-7\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"3\" group=\"1\" range=\"0.3\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"3\" group=\"2\" range=\"1e300\"/>"
                     "<MORPH layer=\"4\" module=\"1\" param=\"0\" group=\"0\" range=\"1\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"0\" group=\"8\" range=\"1\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"12\" group=\"0\" range=\"1\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"-1\" group=\"0\" range=\"1\"/>"
                     "<MORPH layer=\"0\" module=\"2\" param=\"0\" group=\"0\" range=\"1\"/>"
                     "<MORPH layer=\"0\" module=\"1\" param=\"11\" group=\"7\" range=\"-0.25\"/>"
                     "<MORPH layer=\"2\" module=\"9\" param=\"1\" group=\"3\" range=\"0.75\"/>"
                     "<MORPH layer=\"2\" module=\"10\" param=\"1\" group=\"3\" range=\"0.75\"/>"),
          [=] (const Rack& r)
          {
              // The four targets on parameter 2 go: their range is missing, zero, not a number, or
              // 1e-50, which is zero as a float. -7 clamps to -1, and the later 0.3 for the same
              // parameter and group is a repeat. Layer 4, group 8, parameters 12 and -1, and
              // modules 2 and 10 do not exist.
              const std::vector<MorphTarget> expected {
                  { 0, 1, 1, 0, 0.5f },   // read in the second pass, after the patch that follows it
                  { 0, 1, 3, 1, -1.0f },
                  { 0, 1, 3, 2, 1.0f },
                  { 0, 1, 11, 7, -0.25f }, // parameter counts are the compile step's business
                  { 2, 9, 1, 3, 0.75f },   // the default patch of a layer the tree left out
              };
              EXPECT_EQ (r.morphs, expected);
          } },

        { "unknown children and properties are ignored",
          rackXml ("<FOO/>" + patchXml (0, "<M id=\"1\" type=\"3\" colour=\"red\"/><BAR id=\"2\" type=\"3\"/><C/>", " colour=\"x\"")),
          [=] (const Rack& r) { EXPECT_EQ (idsOf (r.patches[0]), std::vector<int> { 1 }); } },
    };
}

class MalformedTrees : public ::testing::TestWithParam<TreeCase> {};

TEST_P (MalformedTrees, AreClampedOrDropped)
{
    const auto& c = GetParam();
    // The case's own check looks at the rule it names; the general check after it makes sure the
    // odd input broke no other rule.
    const Rack rack = readXml (c.xml);
    c.check (rack);
    vt::test::expectValidRack (rack, c.what);
}

INSTANTIATE_TEST_SUITE_P (RackTree, MalformedTrees, ::testing::ValuesIn (treeCases()));
} // namespace

TEST (RackTree, NoTreeGivesTheDefaultRack)
{
    // An invalid tree is not an error for the reader; it gives a complete default rack.
    EXPECT_EQ (rackFromTree (juce::ValueTree()), makeDefaultRack());
    EXPECT_EQ (rackFromTree (juce::ValueTree ("rack")), makeDefaultRack()) << "types match exactly";
}

TEST (RackTree, PropertiesOfAnyTypeReadSafely)
{
    // Trees built in memory or read from binary carry typed values that XML never does.
    juce::Array<juce::var> list { 1, 2 };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    juce::ValueTree rack ("RACK");
    juce::ValueTree patch ("PATCH");
    patch.setProperty ("layer", 1.9, nullptr);          // truncates to 1
    patch.setProperty ("next", 1.0e300, nullptr);
    patch.setProperty ("sample", 42, nullptr);

    // Appends an M node to the patch. y and role are never set and an empty p carries no value, so
    // missing properties are covered along the way.
    const auto module = [&] (const juce::var& id, const juce::var& type, const juce::var& x, const juce::var& p)
    {
        juce::ValueTree m ("M");
        m.setProperty ("id", id, nullptr);
        m.setProperty ("type", type, nullptr);
        m.setProperty ("x", x, nullptr);
        m.setProperty ("p", p, nullptr);
        patch.appendChild (m, nullptr);
    };
    module (list, 3, 0, {});           // id of a list reads as 0: dropped
    module (nan, 3, 0, {});            // id not a number: dropped
    module (1.0e300, 3, 0, {});        // id far beyond int: dropped
    module (3.7, true, list, 5);       // id 3, type NOISE, x 0, p "5" clamped
    module ((juce::int64) 1 << 40, 3, 0, {}); // dropped
    module (4, 5, inf, -0.5);          // CONSTANT at x 0 (not finite), VALUE -0.5

    // From module 3 to itself. Both ends exist, but module 3 turns out to be a NOISE, so the input
    // port is what makes the cable invalid.
    juce::ValueTree cable ("C");
    cable.setProperty ("a", 3, nullptr);
    cable.setProperty ("ap", 0, nullptr);
    cable.setProperty ("b", 3, nullptr);
    cable.setProperty ("bp", 0, nullptr);
    cable.setProperty ("amount", list, nullptr);
    patch.appendChild (cable, nullptr);
    rack.appendChild (patch, nullptr);

    juce::ValueTree morph ("MORPH");
    // Far beyond the range of an int, so the target must be dropped and not land on some layer by
    // a wrapped conversion.
    morph.setProperty ("layer", 1.0e300, nullptr);
    morph.setProperty ("module", 3, nullptr);
    morph.setProperty ("range", 1, nullptr);
    rack.appendChild (morph, nullptr);

    const Rack r = rackFromTree (rack);
    vt::test::expectValidRack (r, "typed");
    // The only patch in the tree has layer 1.9, read as 1, so layer 0 keeps its default.
    EXPECT_EQ (r.patches[0], makeDefaultPatch());
    const Patch& p = r.patches[1];
    ASSERT_EQ (idsOf (p), std::vector<int> ({ 3, 4 }));
    EXPECT_EQ (p.modules[0].type, typeNoise);
    // The value was the number 5, not text; it is read as a single token and clamped to 1.
    EXPECT_EQ (p.modules[0].p[0], 1.0f);
    EXPECT_EQ (p.modules[1].x, 0.0f);
    EXPECT_EQ (p.modules[1].p[0], -0.5f);
    // The stored 1e300 is clamped to the top of the range for next, not replaced by the 5 that the
    // modules alone would need.
    EXPECT_EQ (p.next, kMaxModuleId + 1);
    EXPECT_EQ (p.sample, "42");
    EXPECT_TRUE (p.cables.empty()) << "NOISE has no inputs";
    EXPECT_TRUE (r.morphs.empty());
}

//==============================================================================
// Thousands of corrupted trees, made from valid ones by random edits (seeded, so every run
// reads the same trees). Every result must be a valid rack, and must survive being written
// and read again unchanged.

namespace
{
// X is a type the reader does not know. RACK must stay first, because mutate skips index 0 when it
// adds a node.
const char* const kNodeTypes[] = { "RACK", "PATCH", "M", "C", "MORPH", "X" };
const char* const kProperties[] = { "version", "layer", "next", "sample", "id", "type", "x", "y", "role", "p",
                                    "a", "ap", "b", "bp", "amount", "muted", "front", "module", "param", "group", "range" };

// Gives values of mixed types, many of them at a limit or just past it: 32 and 33 around the
// module count and type range, 1000000 and 1000001 around the largest id, 3.5e38 just above the
// largest float.
juce::var nastyValue (juce::Random& r)
{
    static const int ints[] = { 0, -1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 31, 32, 33, 40, 1000000, 1000001,
                                std::numeric_limits<int>::min(), std::numeric_limits<int>::max() };
    static const double doubles[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(), 1.0e300, -1.0e300, 3.5e38, -3.5e38,
                                      1.0e-45, -0.0, 0.5, 2.5, 39.9, -4.5 };
    static const char* const texts[] = { "", "abc", "nan", "inf", "-inf", "-0", " 7", "1e999", "4294967297",
                                         "99999999999999999999999", "1 2 3", "  ", "1e39 -1e39 nan 5", "0.000001",
                                         "-2147483649", "+3", "3.9", "true" };

    switch (r.nextInt (6))
    {
        case 0: return ints[r.nextInt ((int) std::size (ints))];
        case 1: return doubles[r.nextInt ((int) std::size (doubles))];
        case 2: return juce::String (texts[r.nextInt ((int) std::size (texts))]);
        // Small numbers from -5 to 35, which often are valid ids, ports or layers, so some edits
        // give a plausible tree with wrong links.
        case 3: return r.nextInt (41) - 5;
        case 4: return (juce::int64) r.nextInt64();
        default:
        {
            // A list is a value XML never delivers; other draws build a string of numbers in the
            // form of p.
            if (r.nextInt (3) == 0)
                return juce::Array<juce::var> { 1, "x" };
            juce::String tokens;
            // Up to 13 tokens, one more than the twelve values a module holds. Each is followed by
            // a blank, so a string that has tokens ends in an empty one.
            for (int i = r.nextInt (14); --i >= 0;)
                tokens << (r.nextInt (5) == 0 ? juce::String ("nan") : juce::String (r.nextDouble() * 4.0e4 - 2.0e4)) << " ";
            return tokens;
        }
    }
}

// Lists the node and everything below it, parents first. The entries are handles to the same data,
// so changing one changes the tree it came from.
void collectNodes (const juce::ValueTree& node, juce::Array<juce::ValueTree>& nodes)
{
    nodes.add (node);
    for (const auto& child : node)
        collectNodes (child, nodes);
}

// A copy of `tree` with one random edit. ValueTrees share their data, so edits are made on a
// deep copy.
juce::ValueTree mutate (const juce::ValueTree& tree, juce::Random& r)
{
    juce::ValueTree copy = tree.createCopy();
    juce::Array<juce::ValueTree> nodes;
    collectNodes (copy, nodes);
    juce::ValueTree node = nodes[r.nextInt (nodes.size())];
    // Invalid when the root was picked, so the edits that move, remove or repeat a node check it
    // first and otherwise leave the tree as it is.
    juce::ValueTree parent = node.getParent();

    switch (r.nextInt (8))
    {
        // Two of the eight draws set a property, so bad values are twice as common as any other
        // single edit.
        case 0:
        case 1:
            node.setProperty (kProperties[r.nextInt ((int) std::size (kProperties))], nastyValue (r), nullptr);
            break;
        case 2:
            if (node.getNumProperties() > 0)
                node.removeProperty (node.getPropertyName (r.nextInt (node.getNumProperties())), nullptr);
            break;
        case 3:
            if (parent.isValid())
                parent.removeChild (node, nullptr);
            break;
        case 4:
            // Repeating a node makes repeated ids, roles, layers, cables or morph targets. A tree
            // can have one parent only, so a copy is added and not the node itself.
            if (parent.isValid())
                parent.appendChild (node.createCopy(), nullptr);
            break;
        case 5:
        {
            // Another node type, same contents.
            juce::ValueTree changed (kNodeTypes[r.nextInt ((int) std::size (kNodeTypes))]);
            // A ValueTree's type is fixed when it is made, so changing it means building a new
            // node with the same contents.
            changed.copyPropertiesAndChildrenFrom (node, nullptr);
            if (parent.isValid())
            {
                // Taken before the removal, so the changed node goes back to the same place.
                // Position matters to the reader, as a later patch replaces an earlier one.
                const int index = parent.indexOf (node);
                parent.removeChild (index, nullptr);
                parent.addChild (changed, index, nullptr);
            }
            else
            {
                // The root has no parent to hold the new node, so the result itself is replaced.
                // Unless its type is RACK again, it will read as the default rack.
                copy = changed;
            }
            break;
        }
        case 6:
            if (parent.isValid())
                parent.moveChild (parent.indexOf (node), r.nextInt (parent.getNumChildren()), nullptr);
            break;
        default:
        {
            // Starts from index 1, so no RACK is nested inside another node. The new node carries
            // up to five random properties, possibly the same one set twice.
            juce::ValueTree added (kNodeTypes[1 + r.nextInt ((int) std::size (kNodeTypes) - 1)]);
            for (int i = r.nextInt (6); --i >= 0;)
                added.setProperty (kProperties[r.nextInt ((int) std::size (kProperties))], nastyValue (r), nullptr);
            node.addChild (added, r.nextInt (node.getNumChildren() + 1), nullptr);
            break;
        }
    }

    return copy;
}
} // namespace

TEST (RackTree, CorruptedTreesAlwaysGiveValidRacks)
{
    juce::Random random (314159);
    int kept = 0;

    for (int i = 0; i < 3000; ++i)
    {
        // One start in ten is the default rack; the others are random, with or without values that
        // store exactly.
        const Rack start = i % 10 == 0 ? makeDefaultRack() : randomRack (random, random.nextBool());
        juce::ValueTree tree = rackToTree (start);
        // Between 1 and 12 edits, each applied to the result of the one before, so faults can
        // combine.
        for (int edits = 1 + random.nextInt (12); --edits >= 0;)
            tree = mutate (tree, random);
        if (random.nextInt (3) == 0)
            tree = throughXml (tree);   // everything as text, as a file delivers it

        const Rack rack = rackFromTree (tree);
        const std::string where = "tree #" + std::to_string (i);
        vt::test::expectValidRack (rack, where);

        // What the reader accepts is stable: writing it and reading it back changes nothing
        // beyond the six decimals of the parameter values.
        vt::test::expectSameRack (rackFromTree (rackToTree (rack)), rack, 5.0e-7f, where + " re-read");

        // Counts racks that differ from the default. A reader that answered everything with the
        // default rack would pass the checks above, and the count at the end is there to catch
        // that.
        kept += rack != makeDefaultRack() ? 1 : 0;
        if (HasFailure())
        {
            // Prints the edited tree itself, so the input that failed can be turned into a case of
            // its own without running the generator again.
            ADD_FAILURE() << where << ":\n" << tree.toXmlString();
            break;
        }
    }

    EXPECT_GT (kept, 2000) << "the edits should leave most racks readable, not reset them";
}
