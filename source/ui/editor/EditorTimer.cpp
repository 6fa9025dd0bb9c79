#include "ui/editor/VuroTorvellaEditor.h"

#include "params/LayerParams.h"
#include "params/MainRows.h"
#include "processor/MidiMap.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rackmodel/ModuleCatalogue.h"
#include "ui/editor/FrontTable.h"
#include "ui/editor/HintLine.h"
#include "ui/editor/WindPictures.h"
#include "ui/editor/WindRows.h"

#include <algorithm>
#include <cstring>

// Every 33 ms, paced by the display's refresh once the window has one: what the processor heard
// and holds, and what the engines show, brought onto the window. Only what has changed is
// repainted. The winds' views are fed in WindsTimer.

namespace row = vuro::torvella::row;
namespace front = vuro::torvella::ui::front;
namespace windpictures = vuro::torvella::ui::windpictures;

namespace
{
constexpr juce::uint32 statusLifetimeMs = 5000;

/** The FRONT controls that need a module of one role in the wind's patch, by layer row. */
struct FrontGroup
{
    int role;
    std::array<int, 8> rows;
    int count;
};

constexpr std::array<FrontGroup, 6> frontGroups = [] {
    using namespace vuro::tolvane;
    return std::array<FrontGroup, 6> { {
        { roleOsc, { rowOscMode, rowOscWave, rowOscPitch, rowOscFine, rowOscShape, rowOscDetune, rowOscMod, rowOscLevel }, 8 },
        { roleNoise, { rowNoiseLevel, rowNoiseColour }, 2 },
        { roleFilter, { rowFilterType, rowCutoff, rowResonance, rowFilterDrive, rowFilterEnv, rowFilterKey, rowFilterVel }, 7 },
        { roleFilterEnv, { rowFilterAttack, rowFilterDecay, rowFilterSustain, rowFilterRelease }, 4 },
        { roleAmpEnv, { rowAmpAttack, rowAmpDecay, rowAmpSustain, rowAmpRelease, rowAmpVel }, 5 },
        { roleLfo, { rowLfoWave, rowLfoSync, rowLfoRate, rowLfoAmount, rowLfoDest }, 5 },
    } };
}();

/** The control of a FRONT panel bound to layer row `k`, or none. */
juce::Component* frontControl (VuroTorvellaEditor::Front& panel, int k)
{
    for (size_t i = 0; i < front::choices.size(); ++i)
        if (front::choices[i].k == k)
            return &panel.combos[i];
    for (size_t i = 0; i < front::knobs.size(); ++i)
        if (front::knobs[i].k == k)
            return &panel.knobs[i];
    return nullptr;
}

/** The lamps of the wind pages: each wind's ON, each wind's ARP, THE TORVELLA's ON. */
constexpr std::array<int, 9> windLampRows { row::wind (0, 0),  row::wind (1, 0),  row::wind (2, 0),
                                            row::wind (3, 0),  row::wind (0, 43), row::wind (1, 43),
                                            row::wind (2, 43), row::wind (3, 43), row::torvellaOn };

/** The section lamps: WAVES, FEEDBACK, HEAT, TAPS, ECHO, SPACE, ENV 3, BALUNDA, SEQ, HOLD;
    the eleventh is any LFO. */
constexpr std::array<int, 10> sectionLampRows { row::wavesOn, row::fbOn,      row::heatOn, row::tapsOn, row::echoOn,
                                                row::spaceOn, row::env3On,    row::balundaOn, row::seqOn, row::hold };
} // namespace

void VuroTorvellaEditor::timerCallback()
{
    const bool windowShows = windowShowing();
    if (presetButton.getButtonText() != processor.held.presetName)
    {
        presetButton.setButtonText (processor.held.presetName);
        presetButton.repaint();
    }

    takeRollRequest();
    showOriginalToggle();
    midiButton.setToggleState (processor.midiMap != nullptr && processor.midiMap->learnTarget.load() >= 0,
                               juce::dontSendNotification);
    feedMainViews (windowShows);
    balundaStrip.tick();
    followPadFace();
    showRecLane();
    showHint();
    writeHeardOnTick (windowShows);
    feedWindViews (windowShows);
    showLayerStrip();
    if (page >= 0)
        feedWindPage();
    pushLfoScopes();
    lightSections();
    expireStatus();
    keyboardReturn.watch (*this);
}

bool VuroTorvellaEditor::windowShowing()
{
    // isShowing() asks the window system whether the window is minimised, a round trip, on
    // every call. The components' own flags are read here on every tick; the window system is
    // asked about once a second while the window is not minimised and on every tick while it is,
    // so that a window that comes back is seen at once.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    auto* peer = getPeer();
    if (peer == nullptr)
        return false;
    if (peer != askedPeer || windowMinimised || ++ticksSinceAsked >= minimisedAskTicks)
    {
        askedPeer = peer;
        windowMinimised = peer->isMinimised();
        ticksSinceAsked = 0;
    }
    return ! windowMinimised;
}

void VuroTorvellaEditor::refreshTick()
{
    // The display paces the ticks now, the processor's too: one wake-up of the message thread
    // instead of two timers' each. Stopping takes the timers' lock, which the timer thread
    // holds often: looked at first, a timer already stopped is left alone.
    if (isTimerRunning())
        stopTimer();
    if (processor.isTimerRunning())
        processor.stopTimer();
    const double now = juce::Time::getMillisecondCounterHiRes();
    if (now - lastRefreshTickMs < (double) timerIntervalMs - refreshSlackMs)
        return;
    lastRefreshTickMs = now;
    processor.timerCallback();   // what it takes from MIDI shows on this very tick
    timerCallback();
}

void VuroTorvellaEditor::giveProcessorItsTimer()
{
    if (! processor.isTimerRunning())
        processor.startTimer (VuroTorvellaProcessor::timerIntervalMs);
}

void VuroTorvellaEditor::parentHierarchyChanged()
{
    juce::AudioProcessorEditor::parentHierarchyChanged();
    // Without a window no refresh comes: the timers take the ticks over again.
    if (getPeer() == nullptr)
    {
        if (! isTimerRunning())
            startTimer (timerIntervalMs);
        giveProcessorItsTimer();
    }
}

void VuroTorvellaEditor::takeRollRequest()
{
    // A MIDI RANDOM opens the dock when it is closed and rolls on the same tick.
    if (! std::exchange (processor.rollRequested, false))
        return;
    if (randomDock == nullptr)
        toggleRandomDock();
    if (randomDock != nullptr)
        randomDock->roll();
}

void VuroTorvellaEditor::feedMainViews (bool windowShows)
{
    const float glowBefore = view.glow;
    processor.engine.copyView (view);

    torvellaView.advance (view, juce::Time::getMillisecondCounterHiRes(), windowShows && visibleWithin (torvellaView));
    stepKeys.take (view);

    if (std::abs (glowBefore - view.glow) > 0.01f)
        content.repaint (20, 10, 360, 36);   // the title
}

void VuroTorvellaEditor::followPadFace()
{
    const bool padOn = processor.raw[(size_t) row::balundaPad]->load() > 0.5f;
    if (padOn == padFace)
        return;
    layoutContent();   // it takes the face from the PAD row
    content.repaint (sections[11]);
}

void VuroTorvellaEditor::showRecLane()
{
    const int lane = processor.recLane;
    if (lane == lastRecLane)
        return;
    lastRecLane = lane;

    recButton.setToggleState (lane >= 0, juce::dontSendNotification);
    const juce::String text = lane >= 0 ? "REC " + juce::String (lane + 1) : juce::String ("REC");
    if (recButton.getButtonText() != text)
    {
        recButton.setButtonText (text);
        recButton.repaint();
    }
    content.repaint (recButton.getBounds().expanded (8));
}

void VuroTorvellaEditor::showLayerStrip()
{
    // What paintLayers draws in the strip: each chip's ON, its meter, the page outlined.
    std::array<float, 11> shown {};
    for (int c = 0; c < (int) chipAreas.size(); ++c)
    {
        shown[(size_t) c] = processor.raw[(size_t) (c == 0 ? row::torvellaOn : row::wind (c - 1, 0))]->load() >= 0.5f ? 1.0f : 0.0f;
        shown[(size_t) c + 5] = c == 0 ? windpictures::torvellaMeter (view.level) : windpictures::windMeter (windSnapshot.peaks[c - 1]);
    }
    shown[10] = (float) page;
    if (shown == layerStripShown)
        return;

    // While something sounds the meters move on every tick: then only their wells repaint.
    const auto same = [&] (size_t i) { return shown[i] == layerStripShown[i]; };
    if (same (0) && same (1) && same (2) && same (3) && same (4) && same (10))
    {
        for (size_t c = 0; c < chipAreas.size(); ++c)
            if (! same (c + 5))
                content.repaint (windpictures::meterWell (chipAreas[c].toFloat()).getSmallestIntegerContainer().expanded (2));
    }
    else
    {
        content.repaint (layerStrip.expanded (2));
    }
    layerStripShown = shown;
}

void VuroTorvellaEditor::showHint()
{
    vuro::torvella::ui::hint::Facts facts;
    facts.value = [this] (int r) { return processor.raw[(size_t) r]->load(); };
    facts.notesPlayed = processor.engine.noteOnCount.load (std::memory_order_relaxed) > 0
                        || processor.layers.noteOnCount.load (std::memory_order_relaxed) > 0;
    facts.recLane = processor.recLane;
    facts.shownLane = shownLane;
    facts.anyShore = std::any_of (processor.shores.begin() + 1, processor.shores.end(), [] (const auto& s) { return s.has_value(); });

    const auto text = vuro::torvella::ui::hint::text (facts);
    if (text == hintText)
        return;
    hintText = text;
    content.repaint (page >= 0 ? windSections[0] : juce::Rectangle<int> (sections[0].getX(), sections[0].getY(), sections[0].getWidth(), 28));
}

void VuroTorvellaEditor::feedWindPage()
{
    // The winds' picture and DI RAZUR have had their display block (feedWindViews).
    if (! rackMode)
    {
        refreshWaveNames (page);
        enableFrontGroups();
        showCard();
        showFrontPictures();
    }

    for (size_t n = 0; n < variationButtons.size(); ++n)
    {
        const bool current = processor.currentVariation == (int) n;
        variationButtons[n].setToggleState (current, juce::dontSendNotification);
        variationButtons[n].setMarked (processor.variations[n].has_value() && ! current);
    }

    showMorph();

    std::array<bool, 9> lit {};
    for (size_t i = 0; i < lit.size(); ++i)
        lit[i] = processor.raw[(size_t) windLampRows[i]]->load() > 0.5f;
    if (lit != litWinds)
    {
        litWinds = lit;
        content.repaint();
    }

    showMorphPanel();
}

void VuroTorvellaEditor::showCard()
{
    // What paintFront draws on the card from one tick to the next.
    const int w = juce::jlimit (0, 3, page);
    const auto raw = [this, w] (int k) { return processor.raw[(size_t) row::wind (w, k)]->load(); };
    const std::array<float, 6> shown { (float) page, raw (0), (float) windSnapshot.voices[w], raw (4), raw (5), raw (43) };
    if (shown == cardShown)
        return;
    cardShown = shown;
    content.repaint (windSections[2]);
}

void VuroTorvellaEditor::showFrontPictures()
{
    // What paintFront strokes in the four picture wells: the page, whether the module is in
    // the patch, and the shown values the curve is drawn from. A knob repaints only itself,
    // so a picture that follows it is repainted here, well by well.
    const int w = juce::jlimit (0, 3, page);
    const auto& patch = processor.rack.patches[(size_t) w];
    namespace key = vuro::torvella::ui::windrows::key;
    const auto has = [&patch] (int role) { return vuro::torvella::ui::windrows::hasRole (patch, role) ? 1.0f : 0.0f; };
    const auto shown = [this, w] (int k) { return shownValue (row::wind (w, k)); };

    // An envelope's picture follows its four rows from A on: A, D, S, R.
    const std::array<std::array<float, 6>, 4> now { {
        { (float) page, has (vuro::tolvane::roleFilterEnv), shown (key::filterEnv), shown (key::filterEnv + 1), shown (key::filterEnv + 2),
          shown (key::filterEnv + 3) },
        { (float) page, has (vuro::tolvane::roleAmpEnv), shown (key::ampEnv), shown (key::ampEnv + 1), shown (key::ampEnv + 2), shown (key::ampEnv + 3) },
        { (float) page, has (vuro::tolvane::roleFilter), shown (key::filterType), shown (key::cutoff), shown (key::res), 0.0f },
        { (float) page, has (vuro::tolvane::roleLfo), shown (key::lfoWave), shown (key::lfoDest), shown (key::lfoAmount), 0.0f },
    } };
    const std::array<juce::Rectangle<int>, 4> wells { windpictures::envelopeWell (windSections[6]), windpictures::envelopeWell (windSections[7]),
                                                      windpictures::filterWell (windSections[4]), windpictures::lfoWell (windSections[8]) };
    for (size_t i = 0; i < now.size(); ++i)
        if (std::memcmp (now[i].data(), picturesShown[i].data(), sizeof (now[i])) != 0)
        {
            picturesShown[i] = now[i];
            content.repaint (wells[i].expanded (2));
        }
}

void VuroTorvellaEditor::showMorphPanel()
{
    // What paintLayers draws in MORPH from one tick to the next.
    std::array<float, 11> shown {};
    for (size_t g = 0; g < 8; ++g)
        shown[g] = windSnapshot.morph[g];
    shown[8] = (float) morphGroup;
    shown[9] = morphEdit ? 1.0f : 0.0f;
    const auto& morphs = processor.rack.morphs;
    shown[10] = (float) std::count_if (morphs.begin(), morphs.end(), [this] (const vuro::tolvane::MorphTarget& m) { return m.group == morphGroup; });
    if (shown == morphShown)
        return;
    morphShown = shown;
    content.repaint (windSections[10]);
}

void VuroTorvellaEditor::enableFrontGroups()
{
    const auto& patch = processor.rack.patches[(size_t) juce::jlimit (0, 3, page)];
    auto& panel = fronts[(size_t) juce::jlimit (0, 3, page)];

    for (const auto& group : frontGroups)
    {
        const bool present = std::any_of (patch.modules.begin(), patch.modules.end(),
                                          [&group] (const auto& module) { return module.role == group.role; });
        for (int i = 0; i < group.count; ++i)
            if (auto* control = frontControl (panel, group.rows[(size_t) i]))
                if (control->isEnabled() != present)
                    control->setEnabled (present);
    }
}

void VuroTorvellaEditor::pushLfoScopes()
{
    for (size_t i = 0; i < lfoScopes.size(); ++i)
        lfoScopes[i].push (processor.lfoValues[i].load (std::memory_order_relaxed));
}

void VuroTorvellaEditor::lightSections()
{
    std::array<bool, 11> lit {};
    for (size_t i = 0; i < sectionLampRows.size(); ++i)
        lit[i] = processor.raw[(size_t) sectionLampRows[i]]->load() > 0.5f;
    for (int lfo = 0; lfo < row::numLfos; ++lfo)
        lit[10] = lit[10] || processor.raw[(size_t) row::lfoOn (lfo)]->load() > 0.5f;

    if (lit != litSections)
    {
        litSections = lit;
        content.repaint();
    }
}

void VuroTorvellaEditor::expireStatus()
{
    // A waiting MIDI learn keeps its line however old it is.
    const bool learning = processor.midiMap != nullptr && processor.midiMap->learnTarget.load() >= 0;
    if (learning || (statusText.isNotEmpty() && juce::Time::getMillisecondCounter() - statusAtMs <= statusLifetimeMs))
        return;

    // What was told while no editor listened comes next, one line at a time.
    if (const auto unheard = processor.takeWaitingNotice(); unheard.isNotEmpty())
        return say (unheard);
    if (statusText.isEmpty())
        return;
    statusText.clear();
    content.repaint (240, 48, 720, 16);
}
