#include "support/gui/MenuPick.h"

#include "support/gui/DesktopWait.h"

#include <functional>

namespace vt::test
{
juce::Component* findMenuItem (juce::Component& menu, const juce::String& text)
{
    juce::Component* item = nullptr;
    std::function<void (juce::Component&)> find = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                item = child;
            find (*child);
        }
    };
    find (menu);
    return item;
}

namespace
{
/** The open menu item titled `text`, in whichever menu window holds it. */
juce::Component* findOpenItem (const juce::String& text)
{
    for (auto* menu : openMenuWindows())
        if (auto* item = findMenuItem (*menu, text))
            return item;
    return nullptr;
}

/** A mouse event at the middle of `item`, through its menu window's peer, with `mods`. */
void sendTo (juce::Component& item, juce::ModifierKeys mods)
{
    auto* peer = item.getPeer();
    if (peer == nullptr)
        return;
    const auto centre = item.getScreenBounds().getCentre();
    const auto at = peer->globalToLocal (centre.toFloat());
    // A menu also follows the pointer itself, from its timer (a submenu opens when the pointer
    // rests on its item): the pointer goes there too.
    juce::Desktop::setMousePosition (centre);
    juce::ModifierKeys::currentModifiers = mods;   // the menu reads the buttons from here, as from a real pointer
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}
} // namespace

juce::Array<juce::Component*> openMenuWindows()
{
    juce::Array<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->getName() == "menu" && c->getWidth() > 0)
            menus.add (c);
    return menus;
}

bool pickFromMenus (const juce::StringArray& path)
{
    for (int i = 0; i < path.size(); ++i)
    {
        juce::Component* item = nullptr;
        if (! waitFor ([&] { return (item = findOpenItem (path[i])) != nullptr; }))
        {
            return false;
        }

        sendTo (*item, {});
        pump (300);   // a menu takes no release in its first moments, and a submenu opens on a rest
        if (i + 1 < path.size())
            continue;

        // The press and release come from the X server when xdotool is here: the road a
        // hand's click takes, which a menu deep down follows where an event handed to its
        // window alone may not be taken.
        juce::ChildProcess click;
        if (juce::File ("/usr/bin/xdotool").existsAsFile() && click.start ("xdotool click 1", 0))
        {
            click.waitForProcessToFinish (5000);
        }
        else
        {
            sendTo (*item, juce::ModifierKeys::leftButtonModifier);
            pump (30);
            sendTo (*item, {});
        }
        juce::ModifierKeys::currentModifiers = {};
    }
    return true;
}
} // namespace vt::test
