#include "WindowMap.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace
{
/** The component's class as written in the source, e.g. "juce::Slider". */
juce::String kindOf (juce::Component& c)
{
    int status = 0;
    char* name = abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status);
    const juce::String kind (status == 0 && name != nullptr ? name : typeid (c).name());
    std::free (name);
    return kind;
}

/** "on" for a button that is toggled on, else nothing. */
juce::String stateOf (juce::Component& c)
{
    auto* b = dynamic_cast<juce::Button*> (&c);
    return b != nullptr && b->getToggleState() ? "on" : "";
}

juce::String textOf (juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::Button*> (&c)) return b->getButtonText();
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c)) return box->getText();
    if (auto* l = dynamic_cast<juce::Label*> (&c)) return l->getText();
    return {};
}

juce::String oneLine (const juce::String& s, int most)
{
    return s.replaceCharacters ("\t\r\n", "   ").substring (0, most);
}

/** Lists `c` and its children; called only for a component whose parents are showing, so
    its own visibility decides (isShowing on each would ask the X server about the window). */
void describeInto (juce::Component& c, juce::String& out)
{
    if (! c.isVisible() || c.getWidth() <= 0 || c.getHeight() <= 0)
        return;
    const auto r = c.getScreenBounds();
    juce::String tip;
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&c))
        tip = client->getTooltip().upToFirstOccurrenceOf (":", false, false);
    const auto& target = c.getProperties()["midiTarget"];
    out << r.getX() << ' ' << r.getY() << ' ' << r.getWidth() << ' ' << r.getHeight() << '\t' << kindOf (c) << '\t'
        << oneLine (textOf (c), 60) << '\t' << oneLine (tip, 40) << '\t' << (target.isVoid() ? juce::String() : target.toString())
        << '\t' << oneLine (c.getName(), 40) << '\t' << stateOf (c) << '\n';
    for (auto* child : c.getChildren())
        describeInto (*child, out);
}
} // namespace

WindowMap::WindowMap (juce::Component& w, juce::File f) : window (w), file (std::move (f))
{
    startTimer (300);
}

WindowMap::~WindowMap()
{
    stopTimer();
}

std::unique_ptr<WindowMap> WindowMap::fromEnvironment (juce::Component& window)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VT_WINDOW_MAP", {});
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;
    return std::make_unique<WindowMap> (window, juce::File (path));
}

juce::String WindowMap::describe (juce::Component& top)
{
    juce::String out;
    if (top.isShowing())
        describeInto (top, out);
    return out;
}

void WindowMap::timerCallback()
{
    auto text = describe (window);
    // Popup menus are windows of their own: the ones showing are listed after the main window.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* other = juce::Desktop::getInstance().getComponent (i); other != nullptr && other != &window)
            text << describe (*other);
    if (text == written)
    {
        // Touched while nothing changes: a script reads the file's age as proof that the
        // window still answers.
        file.setLastModificationTime (juce::Time::getCurrentTime());
        return;
    }
    const auto temporary = file.getSiblingFile (file.getFileName() + ".part");
    if (temporary.replaceWithText (text, false, false, "\n") && temporary.moveFileTo (file))
        written = text;
}
