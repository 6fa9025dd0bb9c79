/*
 * Turns menu ids and a typed name into engine calls. A show function builds its menu, `showFor`
 * brings the answer back later, and the handler decodes the id, changes the engine and has the
 * panel refreshed. Ids carry the meaning between the two halves, so a builder and its handler must
 * change together. Handlers that change targets end the touch first and clear the template name
 * afterwards. Results of template file changes pass through `fileTrouble` and `withSetAside` to
 * become one status line.
 */
#include "ui/pad/Panel.h"

#include "pad/Engine.h"
#include "pad/Letters.h"
#include "platform/KeyNames.h"
#include "platform/RefusedFile.h"

#include <algorithm>
#include <map>

// What the panel's menus offer and do: the target menu of each slot, RANDOM and RESET of the
// pad, the drive's choice lists, the PAD TEMPLATES menu and the SAVE THE PAD dialog. Each menu
// is built by a builder and answered by a handler; the shown menus answer asynchronously
// through a weak reference, so a panel closed meanwhile is left alone.

namespace vuro::pad
{
namespace
{
/** Shows `menu` at `anchor` and hands a real choice to `chosen` while the panel still exists. */
template <typename Chosen>
void showFor (Panel& panel, juce::Component& anchor, juce::PopupMenu menu, Chosen chosen)
{
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor),
                        [safe = juce::Component::SafePointer<Panel> (&panel), chosen] (int result) {
                            // A dismissed menu answers 0 and the greyed "MORE" lines carry -1, so
                            // handlers see positive ids alone. The panel is passed in, which
                            // spares `chosen` from capturing one that may be gone.
                            if (safe != nullptr && result > 0)
                                chosen (*safe, result);
                        });
}

constexpr int fewestRandomSteps = 17;

juce::String axisGesture (int axis)
{
    const auto depth = vuro::keys::depthDragName (vuro::keys::Case::capital);
    const juce::String gestures[] = { " (left / right)", " (down / up)", " (scroll, " + depth + ")",
                                      " (Shift+scroll, Shift-drag)" };
    return gestures[juce::jlimit (0, 3, axis)];
}

/** Says what became of a change to the template file, when it did not work. */
juce::String fileTrouble (Engine::FileResult result, const char* nothingDone)
{
    switch (result)
    {
        case Engine::FileResult::unreadable:
            return juce::String ("PAD  |  PAD TEMPLATES.XML CANNOT BE READ, SO IT IS LEFT AS IT IS  |  ") + nothingDone;
        case Engine::FileResult::tooLarge:
            return juce::String ("PAD  |  PAD TEMPLATES.XML WOULD BE TOO LARGE TO BE READ BACK  |  ") + nothingDone;
        case Engine::FileResult::writeFailed:
            return juce::String ("PAD  |  PAD TEMPLATES.XML COULD NOT BE WRITTEN  |  ") + nothingDone;
        case Engine::FileResult::written:
        case Engine::FileResult::skipped:
            break;
    }
    return {};
}

/** Says where the template file `file`, which could not be read, went, after `line` when there is one. */
juce::String withSetAside (const juce::String& line, const juce::File& file, const juce::File& setAside)
{
    // A default File means that nothing was set aside, so `line` comes back as it is.
    if (setAside == juce::File())
        return line;
    const auto kept = vuro::xml::refusedLine (file, setAside, {});
    return line.isEmpty() ? "PAD  |  " + kept : line + "  |  " + kept;
}
} // namespace

//==============================================================================
juce::PopupMenu Panel::targetMenu (int slot) const
{
    slot = juce::jlimit (0, 3, slot);
    const bool corners = engine.isCorners();
    const auto letter = corners ? cornerLetter (slot) : axisLetter (slot);
    const int current = engine.target (slot);

    juce::PopupMenu menu;
    menu.addSectionHeader (corners ? "CORNER " + letter : letter + axisGesture (slot));
    // MIDI LEARN works on axes, so a corner slot does not offer it.
    if (! corners)
        menu.addItem (learnItem, "MIDI LEARN " + letter + "  -  right-click the pad for all four");
    menu.addItem (nothingItem, "NOTHING", true, current == -1);
    menu.addSeparator();

    // Sections keep the order in which the candidates first name them.
    juce::StringArray sections;
    std::map<juce::String, juce::PopupMenu> menus;
    const auto& params = engine.setup.params;
    for (int k = 0; k < (int) params.size(); ++k)
    {
        // Without `groupOf` every candidate falls into the one empty section, which is shown flat
        // below.
        const auto section = engine.setup.groupOf ? engine.setup.groupOf (k) : juce::String();
        if (! sections.contains (section))
            sections.add (section);
        const auto name = params[(size_t) k] != nullptr ? params[(size_t) k]->getName (40).toUpperCase() : juce::String ("-");
        // A null candidate still gets its line, so that id k + 1 keeps matching index k;
        // `targetChosen` turns such a choice into no target.
        menus[section].addItem (k + 1, name, true, k == current);
    }

    // One unnamed section needs no submenu: its items go straight into the menu. A single named
    // section still gets one.
    if (sections.size() == 1 && sections[0].isEmpty())
    {
        for (juce::PopupMenu::MenuItemIterator it (menus[juce::String()]); it.next();)
            menu.addItem (it.getItem());
        return menu;
    }
    for (const auto& section : sections)
        menu.addSubMenu (section.isEmpty() ? juce::String ("OTHER") : section, menus[section]);
    return menu;
}

void Panel::targetChosen (int slot, int result)
{
    slot = juce::jlimit (0, 3, slot);
    if (result <= 0)
        return;

    // Learning changes no pad setting, so this leaves before the touch is ended or the template
    // name cleared.
    if (result == learnItem)
    {
        if (midiLearn)
            midiLearn ({ slot }, "PAD " + axisLetter (slot), &targetButtons[(size_t) slot]);
        return;
    }

    // Id 5 is candidate 4, the reverse of the k + 1 in `targetMenu`.
    const int index = result == nothingItem ? -1 : result - 1;
    engine.endTouch();
    // The prefix keeps two sets of four targets, "t0" to "t3" for AXES and "c0" to "c3" for
    // CORNERS, so a choice in one mode leaves the other's alone.
    const auto key = (engine.isCorners() ? "c" : "t") + juce::String (slot);
    const auto& params = engine.setup.params;
    const bool valid = index >= 0 && index < (int) params.size() && params[(size_t) index] != nullptr;
    engine.set (key, valid ? params[(size_t) index]->paramID : juce::String());
    // `templatesMenu` ticks the entry whose name is stored here; a pad changed by hand no longer
    // is that template.
    engine.set ("template", juce::String());
    refresh();
}

void Panel::showTargetMenu (int slot)
{
    slot = juce::jlimit (0, 3, slot);
    showFor (*this, targetButtons[(size_t) slot], targetMenu (slot), [slot] (Panel& p, int r) { p.targetChosen (slot, r); });
}

//==============================================================================
void Panel::rollTargets()
{
    // Stays empty when RANDOM is not offered or too few candidates qualify; then no line is said
    // and the targets are unchanged.
    juce::StringArray names;
    if (engine.setup.offerRandom)
    {
        const auto& params = engine.setup.params;
        std::vector<int> pool;
        for (int k = 0; k < (int) params.size(); ++k)
            if (params[(size_t) k] != nullptr && params[(size_t) k]->getNumSteps() >= fewestRandomSteps)
                pool.push_back (k);

        if (pool.size() >= 4)
        {
            // A Fisher-Yates shuffle: `nextInt (j + 1)` gives 0 to j, so an entry may also stay in
            // place. The pool holds each index once, so its first four are four different
            // candidates.
            for (int j = (int) pool.size() - 1; j >= 1; --j)
                std::swap (pool[(size_t) j], pool[(size_t) random.nextInt (j + 1)]);

            engine.endTouch();
            const bool corners = engine.isCorners();
            const juce::String prefix = corners ? "c" : "t";
            for (int i = 0; i < 4; ++i)
            {
                const auto* p = params[(size_t) pool[(size_t) i]];
                engine.set (prefix + juce::String (i), p->paramID);
                if (corners)
                    engine.set ("d" + juce::String (i), random.nextBool());
                names.add (p->getName (40).toUpperCase());
            }
            engine.set ("template", juce::String());
        }
    }

    if (! names.isEmpty())
        say ("PAD  |  RANDOM  |  " + names.joinIntoString (" / "));
    refresh();
}

void Panel::resetPad()
{
    // The drive goes off first, so that it does not carry the dot away again. The first `endTouch`
    // closes a drag under way before the axes are written, the second any touch those writes
    // began.
    engine.setDrive (false);
    engine.endTouch();
    const float home[] = { 0.5f, 0.5f, 0.0f, 0.0f };
    for (int i = 0; i < 4; ++i)
        writeAxis (i, home[i]);
    engine.endTouch();
    say ("PAD  |  RESET  |  THE DOT IN THE MIDDLE, Z / W AT 0, DRIVE OFF");
    refresh();
}

//==============================================================================
juce::PopupMenu Panel::choiceMenu (const juce::String& title, int count, int current, juce::String (*name) (int))
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    // Ids start at 1 because 0 means dismissed; `showChoice` takes the 1 off again, so choice 3
    // travels as 4.
    for (int i = 0; i < count; ++i)
        menu.addItem (i + 1, name (i), true, i == current);
    return menu;
}

void Panel::showChoice (juce::Button& button, const juce::String& title, int count, int current, juce::String (*name) (int),
                        std::function<void (int)> onChoice)
{
    // `shapeChosen` and `rateChosen` do not refresh the panel themselves, so it happens here,
    // after the new value is stored.
    showFor (*this, button, choiceMenu (title, count, current, name), [onChoice] (Panel& p, int r) {
        onChoice (r - 1);
        p.refresh();
    });
}

//==============================================================================
juce::PopupMenu Panel::templatesMenu (const std::vector<Template>& userList) const
{
    const auto current = engine.templateName();
    juce::PopupMenu menu;
    menu.addSectionHeader ("PAD TEMPLATES");

    const auto& factory = engine.setup.templates;
    for (int i = 0; i < (int) factory.size() && i < maxListedTemplates; ++i)
    {
        const auto& t = factory[(size_t) i];
        menu.addItem (i + 1, t.corners ? t.name + "   (CORNERS)" : t.name, true, t.name == current);
    }

    if (! userList.empty())
    {
        // With 1005 templates, 999 are listed under ids 1000 to 1998, their delete items under
        // 2000 to 2998, and `more` is 6.
        const int listed = juce::jmin ((int) userList.size(), maxListedTemplates);
        const int more = (int) userList.size() - listed;
        const auto moreText = "... AND " + juce::String (more) + " MORE IN PAD TEMPLATES.XML";

        menu.addSectionHeader ("YOURS");
        juce::PopupMenu deleting;
        for (int i = 0; i < listed; ++i)
        {
            const auto& name = userList[(size_t) i].name;
            menu.addItem (firstUserItem + i, name, true, name == current);
            deleting.addItem (firstDeleteItem + i, name);
        }
        if (more > 0)
        {
            menu.addItem (-1, moreText, false);
            deleting.addItem (-1, moreText, false);
        }
        menu.addSubMenu ("DELETE ONE OF YOURS", deleting);
    }

    menu.addSeparator();
    menu.addItem (saveItem, "SAVE THIS PAD AS A TEMPLATE...");
    return menu;
}

void Panel::templateChosen (int result, const std::vector<Template>& userList)
{
    const auto& factory = engine.setup.templates;
    const auto inRange = [] (int r, int first, size_t count) { return r >= first && r - first < (int) count; };

    if (result >= 1 && result < firstUserItem)
    {
        if (! inRange (result, 1, factory.size()))
            return;
        engine.applyTemplate (factory[(size_t) (result - 1)], true);
        say ("PAD  |  " + engine.templateName());
    }
    else if (result >= firstUserItem && result < firstDeleteItem)
    {
        if (! inRange (result, firstUserItem, userList.size()))
            return;
        engine.applyTemplate (userList[(size_t) (result - firstUserItem)], true);
        say ("PAD  |  " + engine.templateName());
    }
    else if (result >= firstDeleteItem && result < saveItem)
    {
        if (! inRange (result, firstDeleteItem, userList.size()))
            return;
        // Deleted by name, so a file that changed since the menu opened does not shift which one
        // is meant.
        const auto change = engine.deleteUserTemplate (userList[(size_t) (result - firstDeleteItem)].name);
        say (withSetAside (change == Engine::FileResult::written ? juce::String ("PAD  |  TEMPLATE DELETED")
                                                                 : fileTrouble (change.result, "NOTHING DELETED"),
                           engine.userTemplatesFile(), change.setAside));
    }
    else if (result >= saveItem)
    {
        // This only opens the dialog and returns, so the refresh below comes before a name is
        // typed; `storeTemplate` refreshes again after saving.
        askTemplateName();
    }
    else
    {
        return;
    }
    refresh();
}

void Panel::showTemplates()
{
    const auto content = engine.readUserTemplates();
    if (content.setAside != juce::File())
        say (withSetAside ({}, engine.userTemplatesFile(), content.setAside));

    // The answer comes later, so the callback carries its own copy of the list: the chosen id then
    // points at the entry that was shown, whatever the file holds by now.
    auto userList = content.templates;
    showFor (*this, templatesButton, templatesMenu (userList),
             [userList] (Panel& p, int r) { p.templateChosen (r, userList); });
}

void Panel::askTemplateName()
{
    auto* dialog = new juce::AlertWindow ("SAVE THE PAD", "A name for this pad template", juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor ("name", "MY PAD");
    // The name takes the keys as the dialog opens, so that what is typed at once lands in it:
    // left to itself, the framework would hand them to the first button.
    dialog->getTextEditor ("name")->setExplicitFocusOrder (1);
    dialog->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    templateDialog = dialog;
    // The last argument lets JUCE delete the dialog after this callback has run, so reading its
    // text here still works. When the panel's destructor closes the dialog, the answer is 0 and
    // `safe` is null, so nothing is saved.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<Panel> (this), dialog] (int result) {
                                 const auto typed = dialog->getTextEditorContents ("name");
                                 if (safe != nullptr && result == 1)
                                     safe->saveTemplateAs (typed);
                             }),
                             true);
}

// A typed name from which `templateNameFrom` makes nothing is dropped without a save or a message.
void Panel::saveTemplateAs (const juce::String& typedName)
{
    // A template of the user's with that name is replaced: the new one takes its place, last.
    if (const auto name = Engine::templateNameFrom (typedName); name.isNotEmpty())
        storeTemplate (name);
}

void Panel::storeTemplate (const juce::String& name)
{
    // Only a written result says SAVED AS; a note about a file set aside is added to whichever
    // line results.
    const auto change = engine.saveUserTemplate (name);
    say (withSetAside (change == Engine::FileResult::written ? "PAD  |  SAVED AS " + name : fileTrouble (change.result, "NOTHING SAVED"),
                       engine.userTemplatesFile(), change.setAside));
    refresh();
}
} // namespace vuro::pad
