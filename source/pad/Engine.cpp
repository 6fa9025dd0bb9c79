/*
 * Turns movements of the four axis parameters into writes to the controls chosen as their targets.
 * The listener raises a flag per axis; timerCallback takes the flags, compares each axis with its
 * value in lastValues, opens a touch and writes the targets directly or through blendCorners. The
 * drive writes X and Y themselves, so its movement comes back through the same listener and
 * reaches the targets on a later tick. A touch has to be open before the first target is written,
 * because the starting values it records serve both the corner blend and the return on release.
 */
#include "pad/Engine.h"

#include "pad/Letters.h"
#include "platform/TreeProperties.h"

#include <algorithm>
#include <cmath>

namespace vuro::pad
{
namespace
{
const juce::Identifier kPadType ("PAD");

// Smaller differences count as no movement, so a notification that leaves the value as it was
// writes no target.
constexpr float kAxisEpsilon = 1.0e-6f;
// Longest time one tick may add to the drive's own phase, so a stalled message thread does not
// make the dot leap.
constexpr double kMaxTickSeconds = 0.25;
constexpr float kDefaultSize = 0.7f;
constexpr float kMinSize = 0.1f;
constexpr float kMaxSize = 1.0f;

// Builds the property names of the four slots: t0..t3 for axis targets, c0..c3 for corner targets
// and d0..d3 for corners that pull down.
juce::String slotKey (const char* prefix, int i)
{
    return prefix + juce::String (juce::jlimit (0, 3, i));
}

// An integer setting as stored; a number that is not finite reads as the default, and text
// of any length neither overflows nor wraps, so a hand-edited state cannot turn into an
// undefined conversion.
int readInt (const juce::ValueTree& tree, const juce::Identifier& key, int def)
{
    return vuro::tree::clampedWhole (tree, key, def, -1000000000, 1000000000);
}

float clamp01 (float v)
{
    return juce::jlimit (0.0f, 1.0f, v);
}
} // namespace

Engine::Engine (juce::AudioProcessorValueTreeState& state, Setup s)
    : apvts (state),
      setup (std::move (s)),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    for (int i = 0; i < 4; ++i)
    {
        const auto id = setup.idPrefix + axisLetter (i);
        axes[(size_t) i] = apvts.getParameter (id);
        if (axes[(size_t) i] != nullptr)
            apvts.addParameterListener (id, this);
        // Taking the present position as the reference means the first tick sees no movement and
        // leaves the targets alone. A missing axis reads as 0.
        lastValues[(size_t) i] = axisValue (i);
    }

    // Runs before the tree listener is added, so filling in the first template does not call back
    // into this object.
    ensureSetup();
    apvts.state.addListener (this);
    startTimer (kTimerMs);
}

Engine::~Engine()
{
    // The timer and the listeners refer to this object, so all of them are detached before its
    // members go.
    stopTimer();
    apvts.state.removeListener (this);
    for (int i = 0; i < 4; ++i)
        if (axes[(size_t) i] != nullptr)
            apvts.removeParameterListener (setup.idPrefix + axisLetter (i), this);
}

//==============================================================================
void Engine::parameterChanged (const juce::String& parameterID, float)
{
    // May run on the audio thread: raise a flag and nothing else.
    if (ignoreAxes.load())
        return;

    for (int i = 0; i < 4; ++i)
    {
        if (axes[(size_t) i] != nullptr && axes[(size_t) i]->paramID == parameterID)
        {
            if (restoringHistory())
                takeRestoredAxis (i);
            else
                moved[(size_t) i].store (true);
            wake();
            return;
        }
    }
}

bool Engine::restoringHistory() const
{
    // Only the message thread walks the history; another thread never asks the undo manager.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return false;
    const auto* undo = history();
    return undo != nullptr && undo->isPerformingUndoRedo();
}

// An undo or a redo puts an axis back together with the targets it moved, both as they were
// recorded: carrying the axis to its target again would be a change nobody made, and as a new
// step it would drop every step still to be redone. The axis stands where it was put as the
// new reference; an open touch closes so that the next move starts from the restored values.
void Engine::takeRestoredAxis (int axis)
{
    // Drops a move still waiting for the timer as well; otherwise the next tick would handle an
    // axis that has just been restored.
    moved[(size_t) axis].store (false);
    lastValues[(size_t) axis] = axisValue (axis);
    if (! handOn)
        endTouch();
    ++changeCount;
}

// A changed pad setting can start the drive, turn the pad on under a running drive, or take
// away the targets of an open touch: the timer looks at once.
void Engine::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (kPadType))
    {
        ++changeCount;
        wake();
    }
}

void Engine::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (child.hasType (kPadType))
    {
        ++changeCount;
        wake();
    }
}

void Engine::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (child.hasType (kPadType))
    {
        ++changeCount;
        wake();
    }
}

void Engine::valueTreeRedirected (juce::ValueTree&)
{
    // Leaves a flag for the tick, which closes the touch and reads the axes again, as this can be
    // called off the message thread.
    resetRequested.store (true);
    ++changeCount;
    wake();
}

void Engine::wake()
{
    // Only the message thread may start a timer; another thread's flag waits for `poll`.
    if (ticksItself && juce::MessageManager::existsAndIsCurrentThread() && ! isTimerRunning())
        startTimer (kTimerMs);
}

bool Engine::pending() const
{
    // Reads the flags without clearing them; timerCallback takes them with exchange.
    if (resetRequested.load())
        return true;
    for (const auto& m : moved)
        if (m.load())
            return true;
    return false;
}

void Engine::poll()
{
    if (ticksItself && ! isTimerRunning() && pending())
        startTimer (kTimerMs);
}

bool Engine::busy() const
{
    // A drive that is on while the pad is off does not count, so the timer may sleep. Switching
    // the pad on changes a property, and that wakes it.
    return touching || handOn || (isDriveOn() && isOn()) || pending();
}

//==============================================================================
juce::ValueTree Engine::padTree() const
{
    // Looked up on each call, because replacing the state swaps the whole tree and a kept child
    // would belong to the old one. A missing child is added without undo, so merely reading a
    // setting leaves no step in the history.
    auto state = apvts.state;
    auto pad = state.getChildWithName (kPadType);
    if (! pad.isValid() && state.isValid())
    {
        pad = juce::ValueTree (kPadType);
        state.appendChild (pad, nullptr);
    }
    return pad;
}

bool Engine::isOn() const { return vuro::tree::flag (padTree(), "on", true); }
bool Engine::isHold() const { return vuro::tree::flag (padTree(), "hold", false); }
bool Engine::isDriveOn() const { return vuro::tree::flag (padTree(), "drive", false); }
bool Engine::isCorners() const { return vuro::tree::flag (padTree(), "corners", false); }
int Engine::driveRate() const { return readInt (padTree(), "rate", 2); }
int Engine::driveShape() const { return readInt (padTree(), "shape", 0); }
juce::String Engine::templateName() const { return padTree().getProperty ("template").toString(); }

float Engine::driveSize() const
{
    // "nan" or "inf" in a loaded state would otherwise drive NaN into the axes and from there
    // into every saved state: such a size falls back to the default.
    const double size = vuro::tree::number (padTree(), "size", (double) kDefaultSize);
    if (! std::isfinite (size))
        return kDefaultSize;
    return juce::jlimit (kMinSize, kMaxSize, (float) size);
}

int Engine::findCandidate (const juce::String& id) const
{
    if (id.isEmpty())
        return -1;
    for (size_t k = 0; k < setup.params.size(); ++k)
        if (setup.params[k] != nullptr && setup.params[k]->paramID == id)
            return (int) k;
    // A stored id that matches no candidate also ends here, so its axis or corner simply moves
    // nothing.
    return -1;
}

int Engine::axisTarget (int i) const
{
    return findCandidate (padTree().getProperty (slotKey ("t", i)).toString());
}

int Engine::cornerTarget (int i) const
{
    return findCandidate (padTree().getProperty (slotKey ("c", i)).toString());
}

bool Engine::cornerDown (int i) const
{
    return vuro::tree::flag (padTree(), slotKey ("d", i), false);
}

juce::UndoManager* Engine::history() const
{
    return setup.undo != nullptr ? setup.undo : apvts.undoManager;
}

int Engine::target (int i) const
{
    return isCorners() ? cornerTarget (i) : axisTarget (i);
}

void Engine::set (const juce::String& key, const juce::var& value)
{
    padTree().setProperty (key, value, history());
    ++changeCount;
}

void Engine::ensureSetup()
{
    const auto pad = padTree();
    // The test is for the property, not its content: a pad whose targets were all cleared still
    // has t0 or c0 and is not filled again.
    if (pad.hasProperty ("t0") || pad.hasProperty ("c0"))
        return;
    if (! setup.templates.empty())
        applyTemplate (setup.templates.front(), false);
}

void Engine::applyTemplate (const Template& t, bool undoable)
{
    // The open touch holds gestures on the old targets, which have to be closed before the slots
    // change.
    endTouch();

    auto* undo = undoable ? history() : nullptr;
    auto pad = padTree();
    pad.setProperty ("corners", t.corners, undo);
    for (int i = 0; i < 4; ++i)
    {
        pad.setProperty (slotKey ("t", i), t.t[(size_t) i], undo);
        pad.setProperty (slotKey ("c", i), t.c[(size_t) i], undo);
        pad.setProperty (slotKey ("d", i), t.d[(size_t) i], undo);
    }
    // Both target sets are written whatever the mode, so switching between AXES and CORNERS later
    // finds the template's own targets.
    pad.setProperty ("template", t.name, undo);
    ++changeCount;
}

juce::String Engine::valueText (int index, float value) const
{
    if (index < 0 || index >= (int) setup.params.size() || setup.params[(size_t) index] == nullptr)
        return {};

    const auto* p = setup.params[(size_t) index];
    const auto text = p->getText (value, 12).trim();
    const auto label = p->getLabel().trim();
    // With the label "Hz", "440" becomes "440 Hz", while "440 Hz" stays as it is.
    if (label.isEmpty() || text.endsWithIgnoreCase (label))
        return text;
    return text + " " + label;
}

//==============================================================================
float Engine::axisValue (int axis) const
{
    const auto* p = axes[(size_t) axis];
    return p != nullptr ? p->getValue() : 0.0f;
}

void Engine::writeAxis (int axis, float value)
{
    // Notifying the host also reaches parameterChanged, which raises the moved flag unless
    // ignoreAxes is set. A value that is not finite is dropped here, since clamping would not
    // remove a NaN.
    if (auto* p = axes[(size_t) axis]; p != nullptr && std::isfinite (value))
        p->setValueNotifyingHost (clamp01 (value));
}

void Engine::writeCandidate (int index, float value)
{
    if (index < 0 || index >= (int) setup.params.size() || ! std::isfinite (value))
        return;
    if (auto* p = setup.params[(size_t) index])
        p->setValueNotifyingHost (clamp01 (value));
}

juce::uint32 Engine::millisecondCounter() const
{
    // The step through a 64-bit integer lets a large count wrap into 32 bits, where converting the
    // double directly would be undefined. Differences stay right across the wrap: from 0xFFFFFF00
    // to 0x00000100 is 512 ms.
    return (juce::uint32) (juce::int64) clock();
}

void Engine::beginTouch()
{
    // Called on every tick that sees a move, so an open touch must keep its first starting values.
    if (touching)
        return;

    touching = true;
    touchX = axisValue (0);
    touchY = axisValue (1);
    touched.clear();

    int collected[4];
    int count = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int k = target (i);
        // A control chosen in several slots gets a single gesture and a single starting value:
        // targets 3, 3, 7 and -1 collect as 3 and 7.
        if (k >= 0 && std::find (collected, collected + count, k) == collected + count)
            collected[count++] = k;
    }

    for (int n = 0; n < count; ++n)
    {
        auto* p = setup.params[(size_t) collected[n]];
        if (p == nullptr)
            continue;
        // The starting value is read before anything is written to the target in this touch.
        touched.push_back ({ collected[n], p->getValue() });
        p->beginChangeGesture();
    }
}

void Engine::endTouch()
{
    if (! touching)
        return;

    // Cleared before the gestures close, so a call back into endTouch from one of them returns at
    // once.
    touching = false;
    // Goes by the recorded list, not the current settings, so the gestures that were opened are
    // the ones closed even if a target was changed meanwhile.
    for (const auto& t : touched)
        if (auto* p = setup.params[(size_t) t.index])
            p->endChangeGesture();
    touched.clear();
    ++changeCount;
}

void Engine::setDrive (bool on)
{
    if (on == isDriveOn())
        return;

    // The centre is set before the drive setting is written, so the first drive step already turns
    // around the dot's present place.
    if (on)
        restartDriveAtDot();
    else
        endTouch();
    set ("drive", on);
}

void Engine::restartDriveAtDot()
{
    originX = axisValue (0);
    originY = axisValue (1);
    phase = 0.0;
    // Tells driveStep that no drift leg has begun, so the first one leaves from the new centre.
    driftSegment = -1;
}

void Engine::pressDot()
{
    handOn = true;
    // The targets' starting values are taken here, before the hand has moved the dot, which is
    // what lets releaseDot put them back.
    beginTouch();
    for (auto* p : axes)
        if (p != nullptr)
            p->beginChangeGesture();
}

void Engine::releaseDot()
{
    if (! handOn)
        return;

    handOn = false;
    for (auto* p : axes)
        if (p != nullptr)
            p->endChangeGesture();

    // With the drive on, the targets are not put back even when HOLD is off; they follow the dot
    // on its path.
    if (isDriveOn())
    {
        restartDriveAtDot();
        endTouch();
        return;
    }

    if (! touching)
        return;

    if (! isHold())
    {
        // The targets go back inside their open gestures, which endTouch then closes.
        for (const auto& t : touched)
            if (auto* p = setup.params[(size_t) t.index])
                p->setValueNotifyingHost (t.start);

        // The dot springs back too, unseen by the axis listener, so that the return moves no
        // target.
        const float back[] = { touchX, touchY };
        for (int i = 0; i < 2; ++i)
        {
            // The listener is called during the write itself, so the flag has to be up just around
            // it. A move of the hand that no tick has taken yet may still be flagged, which is why
            // moved is cleared and the reference read again afterwards.
            ignoreAxes = true;
            writeAxis (i, back[i]);
            ignoreAxes = false;
            moved[(size_t) i] = false;
            lastValues[(size_t) i] = axisValue (i);
        }
    }

    endTouch();
}

//==============================================================================
void Engine::timerCallback()
{
    if (resetRequested.exchange (false))
    {
        // The whole state was replaced. Drop the touch (closing its gestures, so the host
        // never sees one left open) and take the axes as they stand as the new reference, so
        // no target jumps.
        endTouch();
        for (int i = 0; i < 4; ++i)
        {
            moved[(size_t) i].store (false);
            lastValues[(size_t) i] = axisValue (i);
        }
        // A running drive goes on around the position the new state brought, not around the old
        // centre.
        originX = lastValues[0];
        originY = lastValues[1];
    }

    // Asked again on each tick, because a state loaded later may hold a pad without any targets.
    ensureSetup();

    std::array<bool, 4> changed {};
    bool anyChanged = false;
    for (int i = 0; i < 4; ++i)
    {
        // The flag is cleared before the value is read: a move that arrives in between raises it
        // again and is taken on the next tick. In the other order that move could be lost.
        if (! moved[(size_t) i].exchange (false))
            continue;
        const float v = axisValue (i);
        if (std::abs (v - lastValues[(size_t) i]) > kAxisEpsilon)
        {
            // Kept up to date even while the pad is off, so switching it on later does not carry
            // old movement to the targets.
            lastValues[(size_t) i] = v;
            changed[(size_t) i] = true;
            anyChanged = true;
        }
    }

    if (anyChanged)
    {
        ++changeCount;
        if (isOn())
        {
            lastMoveMs = millisecondCounter();
            // Has to precede the writes below, so that the starting values are those from before
            // this move.
            beginTouch();
            if (isCorners())
            {
                // Z and W take no part in the blend; moving them in this mode opens a touch but
                // writes nothing.
                if (changed[0] || changed[1])
                    blendCorners();
            }
            else
            {
                // When two axes that moved share a target, the later one in X, Y, Z, W order has
                // the last word.
                for (int i = 0; i < 4; ++i)
                    if (changed[(size_t) i])
                        if (const int k = axisTarget (i); k >= 0)
                            writeCandidate (k, lastValues[(size_t) i]);
            }
        }
    }

    const double now = clock();
    // The first tick after a sleep finds lastTickMs at 0 and counts no time; a gap of 2 s counts
    // as 0.25 s.
    const double dt = lastTickMs == 0.0 ? 0.0 : juce::jlimit (0.0, kMaxTickSeconds, (now - lastTickMs) / 1000.0);
    lastTickMs = now;

    // While the drive steps, the closing branch is not reached, so the touch stays open. With the
    // pad off the drive does not step, and the touch closes once the last move is more than 400 ms
    // old.
    if (isDriveOn() && ! handOn && isOn())
        driveStep (dt);
    else if (touching && ! handOn && millisecondCounter() - lastMoveMs > kSpringMs)
        endTouch();

    // Asked after the drive step, whose writes may have raised new flags that still need a tick.
    if (! busy())
    {
        // Asleep until something moves. The drive's next start must not count the time slept
        // as a step.
        stopTimer();
        lastTickMs = 0.0;
    }
}

void Engine::blendCorners()
{
    const float x = lastValues[0];
    // At x = 0.25, y = 0.75 the weights are W 0.5625, X 0.1875, Y 0.1875 and Z 0.0625.
    const float y = lastValues[1];
    // W top left, X top right, Y bottom left, Z bottom right (y grows upward); they sum to 1.
    const float weight[4] = { (1.0f - x) * y, x * y, (1.0f - x) * (1.0f - y), x * (1.0f - y) };

    int targets[4];
    for (int i = 0; i < 4; ++i)
        targets[i] = cornerTarget (i);

    for (int i = 0; i < 4; ++i)
    {
        const int k = targets[i];
        if (k < 0 || std::find (targets, targets + i, k) != targets + i)
            continue;   // nothing, or handled at its first corner

        auto* p = setup.params[(size_t) k];
        if (p == nullptr)
            continue;

        // The blend starts from the value at the start of the touch. Starting from the current
        // value would add the pull again on every tick, and the control would creep to the end of
        // its range.
        float base = p->getValue();
        for (const auto& t : touched)
            if (t.index == k)
                base = t.start;

        // Each corner that names this control draws it from base towards 1, or towards 0 when the
        // corner is down, by its weight. With base 0.4, an up corner of weight 0.5625 gives
        // 0.7375, and a down corner of weight 0.0625 takes that to 0.7125. As the weights sum to
        // 1, the result stays between 0 and 1.
        float value = base;
        for (int j = 0; j < 4; ++j)
            if (targets[j] == k)
                value += weight[j] * ((cornerDown (j) ? 0.0f : 1.0f) - base);

        writeCandidate (k, value);
    }
}

void Engine::driveStep (double dt)
{
    const double beats = driveBeats (driveRate());

    double k;
    // While the host plays, the phase follows the song position, so the same place in the song
    // gives the same point on a fixed path. Position 6 at 4 beats per turn is 1.5 turns.
    if (playing.load (std::memory_order_relaxed))
    {
        k = ppq.load (std::memory_order_relaxed) / beats;
    }
    else
    {
        double bpm = tempo.load (std::memory_order_relaxed);
        if (! std::isfinite (bpm) || bpm <= 0.0)
            bpm = 120.0;
        // While stopped, the phase advances by elapsed time: 16 ms at 120 bpm and 4 beats per turn
        // add 0.008 of a turn.
        phase += dt * bpm / 60.0 / beats;
        if (! std::isfinite (phase))
            phase = 0.0;
        k = phase;
    }
    if (! std::isfinite (k))
        k = 0.0;

    const float size = driveSize();
    PadPoint point;

    if (driveShape() == drift)
    {
        // Drift runs in legs of a quarter turn, each with its own random goal.
        const double quarter = std::floor (4.0 * k);
        // Kept within int range for any song position; only a change of quarter matters.
        const int s = (int) std::fmod (quarter, 1073741824.0);
        if (s != driftSegment)
        {
            // Each later leg leaves from the goal of the one before, so the path has no jumps
            // between consecutive quarters.
            driftFrom = driftSegment == -1 ? PadPoint { originX, originY } : driftTo;
            const float u1 = random.nextFloat();
            const float u2 = random.nextFloat();
            // The random numbers are spread to -1..1, so with size 0.7 and the centre at 0.5 a
            // goal lies between 0.15 and 0.85 on each axis.
            driftTo = { clamp01 (originX + 0.5f * size * (2.0f * u1 - 1.0f)),
                        clamp01 (originY + 0.5f * size * (2.0f * u2 - 1.0f)) };
            driftSegment = s;
        }
        const float f = (float) (4.0 * k - quarter);
        // Eases each leg in and out: e is 0 at its start, 0.5 halfway and close to 1 at its end.
        const float e = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * f);
        point = { driftFrom.x + e * (driftTo.x - driftFrom.x), driftFrom.y + e * (driftTo.y - driftFrom.y) };
    }
    else
    {
        point = drivePoint (driveShape(), k, size, originX, originY);
    }

    writeAxis (0, point.x);
    writeAxis (1, point.y);
}

//==============================================================================
TemplateFileContent Engine::readUserTemplates() const
{
    return readTemplateFile (setup.userTemplatesFile);
}

std::vector<Template> Engine::userTemplates() const
{
    return readUserTemplates().templates;
}

namespace
{
Engine::FileResult resultOf (const xml::WriteResult& written)
{
    switch (written.outcome)
    {
        case xml::Outcome::written: return Engine::FileResult::written;
        case xml::Outcome::refused: return Engine::FileResult::tooLarge;
        case xml::Outcome::failed: break;
    }
    return Engine::FileResult::writeFailed;
}
} // namespace

Engine::FileChange Engine::writeUserTemplates (const std::vector<Template>& list)
{
    // The file is read again just to learn whether it may be replaced, since a refused file that
    // could not be set aside must stay untouched.
    const auto content = readUserTemplates();
    if (! content.safeToReplace())
        return { FileResult::unreadable, {} };
    return { resultOf (writeTemplateFile (setup.userTemplatesFile, list)), content.setAside };
}

Engine::FileChange Engine::deleteUserTemplate (const juce::String& name)
{
    auto content = readUserTemplates();
    if (! content.safeToReplace())
        return { FileResult::unreadable, {} };

    auto& list = content.templates;
    // The comparison is exact, so the name has to be given in the form it is stored in. When
    // nothing matches, the same list is written back.
    list.erase (std::remove_if (list.begin(), list.end(), [&] (const Template& t) { return t.name == name; }), list.end());
    return { resultOf (writeTemplateFile (setup.userTemplatesFile, list)), content.setAside };
}

Engine::FileChange Engine::saveUserTemplate (const juce::String& typedName)
{
    const auto name = templateNameFrom (typedName);
    // The default result is skipped, and the file is not even read.
    if (name.isEmpty())
        return {};

    auto content = readUserTemplates();
    if (! content.safeToReplace())
        return { FileResult::unreadable, {} };

    auto& list = content.templates;
    // Removing first and appending after keeps one entry per saved name: saving "A" again over A,
    // B leaves B, A.
    list.erase (std::remove_if (list.begin(), list.end(), [&] (const Template& t) { return t.name == name; }), list.end());
    list.push_back (currentTemplate (name));

    const FileChange change { resultOf (writeTemplateFile (setup.userTemplatesFile, list)), content.setAside };
    // The pad takes the name only once the file holds the template, so a failed write leaves the
    // old name in place.
    if (change.result == FileResult::written)
        set ("template", name);
    return change;
}

Template Engine::currentTemplate (const juce::String& name) const
{
    const auto pad = padTree();
    Template t;
    t.name = name;
    t.corners = isCorners();
    // Copies the ids as stored, without looking them up, so a target that matches no candidate
    // here is kept in the template.
    for (int i = 0; i < 4; ++i)
    {
        t.t[(size_t) i] = pad.getProperty (slotKey ("t", i)).toString();
        t.c[(size_t) i] = pad.getProperty (slotKey ("c", i)).toString();
        t.d[(size_t) i] = cornerDown (i);
    }
    return t;
}

juce::String Engine::templateNameFrom (const juce::String& typed)
{
    return typed.trim().toUpperCase();
}
} // namespace vuro::pad
