#pragma once

#include "platform/JuceAdapter.h"
#include "platform/PopupClick.h"
#include "ui/look/LookAndFeel.h"
#include "ui/look/StepKeyFaces.h"

#include <functional>
#include <optional>

namespace vuro::torvella
{
struct View;
}

namespace vuro::torvella::ui
{
/** The keys under THE TORVELLA's lanes: four lane keys, a page key and 16 step keys showing
    one page of the shown lane's 32 steps. A click flips a step between REST and ON (inside
    the change gesture the editor's press opened and will name); a popup click opens the
    menu of the eight acts, whose choice is an undo step of its own.

    A template over the processor, so that the look never links it; `View` is the engine's
    snapshot, complete wherever the strip is made. The processor offers `params` and `raw`
    by main row, `shownIsFresh()` and `shownOrOwn (row, fresh)`, `apvts` and `undoManager`.
    Message thread only. */
template <typename Processor, typename View = vuro::torvella::View>
class StepKeys : public juce::Component
{
public:
    explicit StepKeys (Processor& p) : processor (p) {}

    ~StepKeys() override { onLane = nullptr; }

    /** The key under a point, -1 for none. */
    int keyAt (juce::Point<float> p) const { return steps::keyAt (p, (float) getWidth(), (float) getHeight()); }

    void mouseMove (const juce::MouseEvent& e) override
    {
        const int k = keyAt (e.position);
        if (k != hover)
        {
            hover = k;
            repaint();
        }
    }

    void mouseExit (const juce::MouseEvent&) override
    {
        hover = -1;
        repaint();
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        const int k = keyAt (e.position);
        if (k < 0)
            return;
        pressed = k;

        if (k < steps::numLaneKeys)
        {
            lane = k;
            if (onLane)
                onLane (k);
            repaint();
        }
        else if (k == steps::pageKey)
        {
            page = 1 - page;
            repaint();
        }
        else if (compat::isPopupClick (e.mods))
        {
            showActMenu (k);
        }
        else
        {
            const int row = steps::actRow (lane, steps::stepOf (k, page));
            setInOneGesture (row, (float) steps::flippedAct (steps::actOf (processor.raw[(size_t) row]->load())));
            repaint();
        }
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        pressed = -1;
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        auto* look = dynamic_cast<LookAndFeel*> (&getLookAndFeel());
        steps::paint (g, steps::faces (shown(), (float) getWidth()), (float) getHeight(), hover, pressed,
                      look != nullptr ? &look->standingParts : nullptr);
    }

    /** Opens the act menu of step key `key` at the mouse; the choice is applied by `chooseAct`
        unless the strip is gone by then. */
    void showActMenu (int key)
    {
        const int s = steps::stepOf (key, page);
        const int l = lane;
        auto menu = steps::actMenu (l, s, steps::actOf (processor.raw[(size_t) steps::actRow (l, s)]->load()));
        const auto at = juce::Desktop::getMousePosition();

        juce::Component::SafePointer<StepKeys> strip (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ at.x, at.y, 0, 0 }),
                            [strip, l, s] (int result) {
                                if (strip != nullptr)
                                    strip->chooseAct (l, s, result);
                            });
    }

    /** The act menu's answer for step `step` of lane `forLane`: result 1..8 sets act 0..7 as
        the undo step "VETA l  STEP s  NAME"; a dismissed menu (below 1) or an unknown id
        does nothing. */
    void chooseAct (int forLane, int step, int result)
    {
        const int act = result - 1;
        if (act < 0 || act >= steps::numActs)
            return;

        processor.flushParameterChanges();
        processor.undoManager.beginNewTransaction (steps::actStepName (forLane, step, act));
        setInOneGesture (steps::actRow (forLane, step), (float) act);
        processor.flushParameterChanges();   // the change belongs to this step, now
        repaint();
    }

    /** What the keys show now: the shown values while the audio is fresh, the parameters' own
        values otherwise. */
    steps::Shown shown() const
    {
        const bool fresh = processor.shownIsFresh();
        const auto value = [this, fresh] (int row) { return processor.shownOrOwn (row, fresh); };

        steps::Shown s;
        s.lane = juce::jlimit (0, 3, lane);
        s.page = page == 1 ? 1 : 0;
        s.length = steps::shownLength (value (steps::lengthRow (s.lane)));
        for (int j = 0; j < steps::stepsPerPage; ++j)
            s.acts[(size_t) j] = steps::actOf (value (steps::actRow (s.lane, j + steps::stepsPerPage * s.page)));
        s.clockRunning = view.clockRunning;
        s.playingStep = view.step[s.lane];
        return s;
    }

    /** Takes the engine's snapshot (the editor's timer, every tick) and repaints the keys
        whose faces differ from those at the last snapshot taken (all of them the first time). */
    void take (const View& snapshot)
    {
        view = snapshot;
        const auto now = shown();
        if (taken == now)
            return;
        if (taken.has_value())
            for (const auto& area : steps::keysMoved (*taken, now, (float) getWidth(), (float) getHeight()))
                repaint (area);
        else
            repaint();
        taken = now;
    }

    std::function<void (int)> onLane;   // a lane key was clicked; the editor shows that lane
    Processor& processor;
    View view {};                       // the engine's snapshot, copied in by the editor's timer
    int lane = 0;                       // 0..3, written by lane keys and the editor's showLane
    int page = 0;                       // 0: steps 1 - 16, 1: steps 17 - 32
    int hover = -1;
    int pressed = -1;

private:
    std::optional<steps::Shown> taken;   // what the keys showed at the last snapshot taken

    void setInOneGesture (int row, float plain)
    {
        auto* parameter = processor.params[(size_t) row];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
        parameter->endChangeGesture();
    }

    JUCE_DECLARE_NON_COPYABLE (StepKeys)
};
} // namespace vuro::torvella::ui
