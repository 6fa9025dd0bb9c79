#pragma once

#include "params/LayerParams.h"
#include "params/MainParams.h"
#include "params/MainRows.h"
#include "params/ModuleKnobs.h"
#include "platform/JuceAdapter.h"
#include "processor/HistoryNames.h"
#include "processor/VuroTorvellaProcessor.h"
#include "rack/CompileRack.h"
#include "support/gui/GuiHarness.h"
#include "ui/winds/RackView.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// DI RAZUR driven as the editor will drive it: the view on a processor of its own, its
// callbacks caught, menus answered without being shown, and the mouse played by synthetic
// events handed straight to its handlers.
namespace vt::test::rack
{
using namespace vuro::tolvane;
using vuro::tolvane::ui::RackView;
namespace row = vuro::torvella::row;

// The default patch's modules, by id, in the order the default patch builds them.
inline constexpr int keyboardId = 1, lfoId = 2, oscId = 3, noiseId = 4, filterEnvId = 5, filterId = 6, ampEnvId = 7,
                     vcaId = 8, outId = 9;

/** A menu the view asked to show: what it holds, where, and the answer it waits for. */
struct ShownMenu
{
    juce::PopupMenu menu;
    juce::PopupMenu::Options options;
    std::function<void (int)> chosen;
};

/** The view with its menus caught instead of shown. */
class TestRackView : public RackView
{
public:
    using RackView::RackView;

    std::vector<ShownMenu> menus;

protected:
    void presentMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, std::function<void (int)> chosen) override
    {
        menus.push_back ({ std::move (menu), std::move (options), std::move (chosen) });
    }
};

class RackFixture : public GuiFixture
{
protected:
    RackFixture() { install(); }

    /** The view's callbacks, as the editor installs them. */
    void install()
    {
        view->status = [this] (const juce::String& text) { statusLines.add (text); };
        view->morphGroup = [this] { return chosenGroup; };
        view->midiMenu = [this] (int target, juce::Component* anchor, std::function<void (const juce::String&)> say)
        {
            midiTargets.push_back (target);
            EXPECT_EQ (anchor, view.get());
            if (say)
                say ("MIDI  |  FROM THE MENU");
        };
    }

    ~RackFixture() override
    {
        view.reset();
        processor.reset();
    }

    /** A new processor with the default rack and an empty history, and a new view on it. */
    void restart()
    {
        view.reset();
        processor = std::make_unique<VuroTorvellaProcessor>();
        view = std::make_unique<TestRackView> (*processor);
        install();
        statusLines.clear();
        midiTargets.clear();
        chosenGroup = -1;
    }

    //==============================================================================
    // The rack.

    const Patch& shown() const { return processor->rack.patches[(size_t) view->layer]; }

    const Module& module (int id) const
    {
        const auto* m = ui::findModule (shown(), id);
        EXPECT_NE (m, nullptr) << "module " << id;
        static const Module none;
        return m != nullptr ? *m : none;
    }

    /** The id of the shown wind's module with this role, or of the first of this type. */
    int idOfRole (int role) const
    {
        for (const auto& m : shown().modules)
            if (m.role == role)
                return m.id;
        return -1;
    }

    int idOfType (int type) const
    {
        for (const auto& m : shown().modules)
            if (m.type == type)
                return m.id;
        return -1;
    }

    /** Appends a module to the shown wind's patch directly (no undo step), returning its id. */
    int place (int type, float column, float row, int role = roleNone)
    {
        auto& p = processor->rack.patches[(size_t) view->layer];
        p.modules.push_back (makeModule (p, (ModuleType) type, column, row, (Role) role));
        processor->publish();
        return p.modules.back().id;
    }

    /** The shown wind's floor covered by sixteen two-column modules: no room left, though the
        layer could hold more. Returns that rack. */
    Rack floorOfFilters()
    {
        auto& p = processor->rack.patches[(size_t) view->layer];
        p.modules.clear();
        p.cables.clear();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; c += 2)
                p.modules.push_back (makeModule (p, typeFilter, (float) c, (float) r, roleNone));
        processor->publish();
        return processor->rack;
    }

    /** The default patch of the shown wind without any of its modules (and so its cables). */
    void emptyShownPatch()
    {
        auto& p = processor->rack.patches[(size_t) view->layer];
        p.modules.clear();
        p.cables.clear();
        processor->publish();
    }

    //==============================================================================
    // Where things are.

    juce::Rectangle<float> box (int id) const { return ui::moduleBox (module (id)); }
    juce::Point<float> knobAt (int id, int knob) const { return ui::knobCentre (box (id), knob); }
    juce::Point<float> inputAt (int id, int input) const { return ui::inputJackCentre (box (id), input); }
    juce::Point<float> outputAt (int id, int output) const { return ui::outputJackCentre (box (id), output); }
    juce::Point<float> titleAt (int id) const { return box (id).getTopLeft() + juce::Point<float> (40.0f, 8.0f); }

    //==============================================================================
    // The mouse.

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1) const
    {
        return mouseEventAt (*view, at, mods, downAt, clicks);
    }

    void hover (juce::Point<float> at) { view->mouseMove (event (at, {})); }

    void press (juce::Point<float> at, juce::ModifierKeys mods = leftButton(), int clicks = 1)
    {
        downAt = at;
        held = mods;
        view->mouseDown (event (at, mods, clicks));
    }

    void dragTo (juce::Point<float> at) { view->mouseDrag (event (at, held)); }

    void release (juce::Point<float> at, int clicks = 1)
    {
        view->mouseUp (event (at, held.withoutMouseButtons(), clicks));
        held = {};
    }

    void click (juce::Point<float> at, juce::ModifierKeys mods = leftButton())
    {
        press (at, mods);
        release (at);
    }

    /** Press, a few drag steps in a straight line, release at the end. */
    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = leftButton(), int steps = 8)
    {
        press (from, mods);
        for (int i = 1; i <= steps; ++i)
            dragTo (from + (to - from) * ((float) i / (float) steps));
        release (to);
    }

    /** The events of a double click as the framework sends them: two presses and releases,
        then the double click. */
    void doubleClick (juce::Point<float> at)
    {
        click (at);
        press (at, leftButton(), 2);
        release (at, 2);
        view->mouseDoubleClick (event (at, {}, 2));
    }

    //==============================================================================
    // Menus.

    /** The last menu the view asked for (fails when there is none). */
    ShownMenu& lastMenu()
    {
        EXPECT_FALSE (view->menus.empty());
        static ShownMenu none;
        return view->menus.empty() ? none : view->menus.back();
    }

    /** The menu's section header (its first line). */
    static juce::String headerOf (const juce::PopupMenu& menu)
    {
        const auto lines = inspectMenu (menu);
        return ! lines.empty() && lines.front().header ? lines.front().text : juce::String();
    }

    //==============================================================================
    // The undo history and the audio side.

    /** How many steps can be undone, with the parameter tree written first. */
    int steps()
    {
        vuro::compat::flushParameterState (processor->apvts);
        return processor->undoManager.getUndoDescriptions().size();
    }

    /** The label of the newest step. */
    juce::String lastStep()
    {
        vuro::compat::flushParameterState (processor->apvts);
        return vuro::torvella::HistoryNames::labelOf (processor->undoManager.getUndoDescription());
    }

    bool undo()
    {
        vuro::compat::flushParameterState (processor->apvts);
        return processor->undoManager.undo();
    }

    float plain (int row) const
    {
        const auto* parameter = processor->params[(size_t) row];
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    int frontRow (int key) const { return row::wind (view->layer, key); }

    /** The rack the audio thread is offered is the compiled form of the current rack. */
    ::testing::AssertionResult publishedIsCurrent() const
    {
        const auto* offered = processor->layers.pendingRack;
        if (offered == nullptr)
            return ::testing::AssertionFailure() << "nothing offered to the audio thread";

        const auto expected = compileRack (processor->rack, {});
        for (size_t l = 0; l < kNumLayers; ++l)
        {
            const auto& a = offered->layers[l];
            const auto& b = expected->layers[l];
            if (a.count != b.count || a.inputs.size() != b.inputs.size() || a.morphs.size() != b.morphs.size())
                return ::testing::AssertionFailure() << "layer " << l << ": " << a.count << " modules, " << a.inputs.size()
                                                     << " inputs, " << a.morphs.size() << " morphs offered; expected "
                                                     << b.count << ", " << b.inputs.size() << ", " << b.morphs.size();
            for (int i = 0; i < a.count; ++i)
                if (a.modules[(size_t) i].id != b.modules[(size_t) i].id || a.modules[(size_t) i].p != b.modules[(size_t) i].p)
                    return ::testing::AssertionFailure() << "layer " << l << " module " << i << " differs";
            for (size_t i = 0; i < a.inputs.size(); ++i)
                if (a.inputs[i].module != b.inputs[i].module || a.inputs[i].amount != b.inputs[i].amount)
                    return ::testing::AssertionFailure() << "layer " << l << " input " << i << " differs";
            for (size_t i = 0; i < a.morphs.size(); ++i)
                if (a.morphs[i].module != b.morphs[i].module || a.morphs[i].range != b.morphs[i].range)
                    return ::testing::AssertionFailure() << "layer " << l << " morph " << i << " differs";
        }
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<VuroTorvellaProcessor> processor = std::make_unique<VuroTorvellaProcessor>();
    std::unique_ptr<TestRackView> view = std::make_unique<TestRackView> (*processor);
    juce::StringArray statusLines;
    std::vector<int> midiTargets;
    int chosenGroup = -1;
    juce::Point<float> downAt;
    juce::ModifierKeys held;
};
} // namespace vt::test::rack
