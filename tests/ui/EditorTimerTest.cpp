/*
 * Runs a single tick of the editor's timer for each row of a table and checks what the window
 * shows. A row's first function puts the processor and the editor into a state, the test calls
 * timerCallback() by hand, and the row's second function reads the result. Time is never waited
 * for: the stored moments are moved back instead, so a line or a heard value looks as old as the
 * case needs. Every row gets its own editor, opened before its first function runs.
 */
#include "EditorFixture.h"

#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/look/ControlProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
namespace row = vuro::torvella::row;
namespace property = vuro::torvella::property;

/** One step of the editor's timer: a state of the processor and the editor, one tick, and what
    the window shows afterwards. */
struct TickCase
{
    // Shown only when a check fails. The generated test names hold just a number, so this text is
    // what tells which case it was.
    const char* what;
    std::function<void (VuroTorvellaProcessor&, VuroTorvellaEditor&)> before;
    std::function<void (VuroTorvellaProcessor&, VuroTorvellaEditor&)> after;
};

// Takes the value in the parameter's own units and converts it, because setValueNotifyingHost()
// expects 0 to 1.
void setRow (VuroTorvellaProcessor& p, int r, float plain)
{
    auto* parameter = p.params[(size_t) r];
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

/** The values heard in the last block are the parameters' own, except `r`, heard at `plain`;
    the block ended `ageMs` ago. */
void hear (VuroTorvellaProcessor& p, int r, float plain, juce::uint32 ageMs)
{
    // Every row is first made to agree with its parameter, so that `r` is the one difference the
    // tick can find. The line for `r` has to follow the loop, which would otherwise overwrite it.
    for (int i = 0; i < VuroTorvellaProcessor::numParams; ++i)
        p.shownValues[(size_t) i] = p.raw[(size_t) i]->load();
    p.shownValues[(size_t) r] = plain;
    p.shownAtMs = juce::Time::getMillisecondCounter() - ageMs;
}

// The row behind `fronts[0].arp` in the heard-value cases. The lamp case further down uses the
// same offset, 43, for wind 3.
constexpr int arpRow = row::wind (0, 43);

// Built on first use, because the registration at the end asks for its size before any test has
// run. GetParam() later indexes this same vector, so it must not change after that.
const std::vector<TickCase>& tickCases()
{
    using P = VuroTorvellaProcessor;
    using E = VuroTorvellaEditor;
    static const std::vector<TickCase> cases {
        { "a toggle heard otherwise, fresh: marked with what is heard",
          [] (P& p, E&) { hear (p, arpRow, 1.0f, 0); },
          [] (P&, E& e) { EXPECT_EQ (vuro::torvella::property::heardState (e.fronts[0].arp), std::optional<bool> (true)); } },
        { "the same 300 ms old: still fresh",
          [] (P& p, E&) { hear (p, arpRow, 1.0f, 300); },
          [] (P&, E& e) { EXPECT_TRUE (property::heardState (e.fronts[0].arp).has_value()); } },
        { "the same 400 ms old: stale, no mark",
          [] (P& p, E& e) {
              // The mark is set beforehand so that the tick has something to remove; without it a
              // missing mark would prove nothing. Together with the case before, this puts the
              // limit between 300 and 400 ms.
              e.fronts[0].arp.getProperties().set (property::heard, true);
              hear (p, arpRow, 1.0f, 400);
          },
          [] (P&, E& e) { EXPECT_FALSE (property::heardState (e.fronts[0].arp).has_value()); } },
        { "a knob that is not showing keeps its mark",
          [] (P& p, E& e) {
              // The mark says 0.25 while the value heard is 0.1 and a full second old. Had the
              // tick treated this knob like the toggle above, the mark would be gone, so finding
              // 0.25 shows it was passed over.
              e.osc1Level.getProperties().set (property::heard, 0.25);
              hear (p, row::osc1Level, 0.1f, 1000);
          },
          [] (P&, E& e) { EXPECT_EQ (property::heardPosition (e.osc1Level), std::optional<float> (0.25f)); } },
        { "a fresh processor with HOLD off: no notes yet",
          [] (P&, E&) {},
          [] (P&, E& e) { EXPECT_EQ (e.hintText, "NO NOTES YET  |  PLAY ONE, OR DOUBLE-CLICK THE MELT (HOLD)"); } },
        { "HOLD on: that hint goes",
          [] (P& p, E&) { setRow (p, row::hold, 1.0f); },
          [] (P&, E& e) { EXPECT_FALSE (e.hintText.startsWith ("NO NOTES")); } },
        { "HOLD played its note and went off again: the hint does not come back",
          [] (P& p, E&) {
              p.prepareToPlay (48000.0, 512);
              juce::AudioBuffer<float> buffer (2, 512);
              juce::MidiBuffer midi;
              // One block with HOLD on, then one with it off. By the tick the row is back at off,
              // as in the fresh processor, so the hint has to depend on a note having been played
              // and not on the row.
              for (const float hold : { 1.0f, 0.0f })
              {
                  setRow (p, row::hold, hold);
                  p.processBlock (buffer, midi);
              }
          },
          [] (P&, E& e) { EXPECT_FALSE (e.hintText.startsWith ("NO NOTES")) << e.hintText; } },
        { "lane 3 recording: REC 3, lit",
          [] (P& p, E&) { p.recLane = 2; },
          [] (P&, E& e) {
              // Lanes count from 0 in the processor and from 1 on the button: recLane 2 reads "REC
              // 3".
              EXPECT_EQ (e.recButton.getButtonText(), "REC 3");
              EXPECT_TRUE (e.recButton.getToggleState());
          } },
        { "no lane recording: REC, dark",
          [] (P& p, E& e) {
              // The button and lastRecLane are set as if lane 1 had been recording, so that the
              // tick sees a change to -1 and has a text to put back.
              e.recButton.setButtonText ("REC 1");
              e.lastRecLane = 0;
              p.recLane = -1;
          },
          [] (P&, E& e) {
              EXPECT_EQ (e.recButton.getButtonText(), "REC");
              EXPECT_FALSE (e.recButton.getToggleState());
          } },
        { "a status line 5001 ms old goes",
          [] (P&, E& e) {
              e.say ("OLD");
              // Moved back only after say(), which starts the line's time.
              e.statusAtMs -= 5001;
          },
          [] (P&, E& e) { EXPECT_EQ (e.statusText, ""); } },
        { "a status line 4900 ms old stays",
          [] (P&, E& e) {
              e.say ("NEW");
              // With the case before, this places the limit between 4900 and 5001 ms. What is left
              // on this side is all the time the test has to reach its tick.
              e.statusAtMs -= 4900;
          },
          [] (P&, E& e) { EXPECT_EQ (e.statusText, "NEW"); } },
        { "a line told while no editor listened comes when the line before it has gone",
          [] (P& p, E& e) {
              e.say ("OLD");
              e.statusAtMs -= 5001;
              // With the hook taken out, tell() finds no listener and has to keep both lines. It
              // is put back before the tick, so the editor is connected again when it collects
              // them.
              const auto hook = std::exchange (p.onNotice, nullptr);
              p.tell ("SAMPLE  |  FIRST");
              p.tell ("SAMPLE  |  SECOND");
              p.onNotice = hook;
          },
          [] (P& p, E& e) {
              EXPECT_EQ (e.statusText, "SAMPLE  |  FIRST");
              // A tick takes one waiting line, the oldest. The second must still be there, and
              // reading it here also takes it out.
              EXPECT_EQ (p.takeWaitingNotice(), "SAMPLE  |  SECOND");
          } },
        { "a waiting line does not cut a fresh one short",
          [] (P& p, E& e) {
              e.say ("NOW");
              const auto hook = std::exchange (p.onNotice, nullptr);
              p.tell ("SAMPLE  |  LATER");
              p.onNotice = hook;
          },
          [] (P& p, E& e) {
              EXPECT_EQ (e.statusText, "NOW");
              EXPECT_EQ (p.takeWaitingNotice(), "SAMPLE  |  LATER");
          } },
        { "an old status line stays while a MIDI learn waits, and the MIDI key is lit",
          [] (P& p, E& e) {
              e.say ("LEARN");
              // A minute is far past the age at which a line goes, so only the waiting learn can
              // be what keeps it.
              e.statusAtMs -= 60000;
              p.midiMap->learnTarget = 314;
          },
          [] (P&, E& e) {
              EXPECT_EQ (e.statusText, "LEARN");
              EXPECT_TRUE (e.midiButton.getToggleState());
          } },
        { "the held preset name reaches its button",
          [] (P& p, E&) { p.held.presetName = "GLASS RAIN"; },
          [] (P&, E& e) { EXPECT_EQ (e.presetButton.getButtonText(), "GLASS RAIN"); } },
        { "a MIDI RANDOM opens the dock on the same tick and is taken once",
          [] (P& p, E&) { p.rollRequested = true; },
          [] (P& p, E& e) {
              EXPECT_NE (e.randomDock, nullptr);
              // The request is cleared by the tick that serves it; left set, it would be served
              // again on the next one.
              EXPECT_FALSE (p.rollRequested);
          } },
        { "BALUNDA's PAD on: the strip takes its pad face",
          [] (P& p, E&) { setRow (p, row::balundaPad, 1.0f); },
          [] (P&, E& e) { EXPECT_TRUE (e.padFace); } },
        { "section lamps: ECHO and LFO 3 on",
          [] (P& p, E&) {
              setRow (p, row::echoOn, 1.0f);
              setRow (p, row::lfo3On, 1.0f);
          },
          [] (P& p, E& e) {
              EXPECT_TRUE (e.litSections[4]);
              EXPECT_TRUE (e.litSections[10]);
              // Compared with the row itself and not with a fixed state, so the check holds
              // whatever this section starts as.
              EXPECT_EQ (e.litSections[0], p.raw[(size_t) row::wavesOn]->load() > 0.5f);
          } },
        { "a wind page: the variation lamps follow the current slot",
          [] (P& p, E& e) {
              e.showPage (1);
              p.currentVariation = 5;
          },
          [] (P&, E& e) {
              for (int n = 0; n < 8; ++n)
                  EXPECT_EQ (e.variationButtons[(size_t) n].getToggleState(), n == 5);
          } },
        { "a wind page: the wind lamps follow ON and ARP",
          [] (P& p, E& e) {
              e.showPage (0);
              setRow (p, row::wind (2, 0), 1.0f);
              setRow (p, row::wind (3, 43), 1.0f);
          },
          [] (P&, E& e) {
              EXPECT_TRUE (e.litWinds[2]);
              // The lamps hold ON for the four winds first and ARP after them: ON of wind 2 is
              // lamp 2, and ARP of wind 3 is lamp 4 + 3 = 7.
              EXPECT_TRUE (e.litWinds[7]);
          } },
        { "a wind page without a FILTER module: its seven filter controls are disabled",
          [] (P& p, E& e) {
              auto& modules = p.rack.patches[0].modules;
              // remove_if only moves the modules that stay to the front; erase then drops the
              // tail. Patch 0 alone loses its filters, which is why the other wind's knob must
              // stay enabled.
              modules.erase (std::remove_if (modules.begin(), modules.end(),
                                             [] (const auto& m) { return m.role == vuro::tolvane::roleFilter; }),
                             modules.end());
              e.showPage (0);
          },
          [] (P&, E& e) {
              int disabled = 0;
              for (auto* c : e.fronts[0].all)
                  if (! c->isEnabled())
                      ++disabled;
              // Counted over all of the wind's controls, so one disabled by mistake fails the test
              // as surely as one left enabled.
              EXPECT_EQ (disabled, 7);
              EXPECT_TRUE (e.fronts[1].knobs[8].isEnabled());   // another wind's are left alone
          } },
        { "the LFO scopes take the LFOs' values",
          [] (P& p, E&) { p.lfoValues[1] = 1.0f; },
          [] (P& p, E& e) {
              const auto points = e.lfoScopes[1].tracePoints();
              // Screen y grows downwards, so a higher value has the smaller y.
              EXPECT_LT (points.back().y, points.front().y);   // the newest point stands higher
              juce::ignoreUnused (p);
          } },
    };
    return cases;
}

// The parameter is an index into tickCases(), not the case itself.
class EditorTimer : public vt::test::EditorFixture,
                    public ::testing::WithParamInterface<size_t>
{
};

TEST_P (EditorTimer, OneTickShowsWhatTheProcessorHolds)
{
    const auto& c = tickCases()[GetParam()];
    SCOPED_TRACE (c.what);
    auto editor = openEditor();
    c.before (*processor, *editor);
    // Called directly and once. The message loop does not run in between, so the editor's own
    // timer cannot add a tick.
    editor->timerCallback();
    c.after (*processor, *editor);
}

// Test names may not hold spaces or punctuation, so a number stands in place of the case's text. A
// row added in the middle of the table renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P (Cases, EditorTimer, ::testing::Range<size_t> (0, tickCases().size()),
                          [] (const auto& info) { return "case" + std::to_string (info.param); });
} // namespace
