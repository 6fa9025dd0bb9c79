#include "WindowMap.h"

#include "rackmodel/ModuleCatalogue.h"
#include "ui/look/AnimationRepaint.h"
#include "ui/winds/RackView.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace
{
/** The component's class as written in the source, e.g. "juce::Slider". Each class is
    demangled once; the map asks for every control a few times a second. */
const std::string& kindOf (juce::Component& c)
{
    static std::unordered_map<std::type_index, std::string> known;
    const std::type_index type (typeid (c));
    if (const auto found = known.find (type); found != known.end())
        return found->second;

    int status = 0;
    char* name = abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status);
    std::string kind (status == 0 && name != nullptr ? name : typeid (c).name());
    std::free (name);
    return known.emplace (type, std::move (kind)).first->second;
}

bool isMenuItem (juce::Component& c)
{
    return kindOf (c).find ("PopupMenu") != std::string::npos;
}

/** "on" for a button that is toggled on or a ticked menu item, else nothing. */
juce::String stateOf (juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::Button*> (&c))
        return b->getToggleState() ? "on" : "";
    if (isMenuItem (c))
        if (auto* handler = c.getAccessibilityHandler())
            return handler->getCurrentState().isChecked() ? "on" : "";
    return {};
}

juce::String textOf (juce::Component& c)
{
    if (auto* b = dynamic_cast<juce::Button*> (&c)) return b->getButtonText();
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c)) return box->getText();
    if (auto* l = dynamic_cast<juce::Label*> (&c)) return l->getText();
    if (auto* rack = dynamic_cast<vuro::tolvane::ui::RackView*> (&c)) return juce::String (rack->patch().cables.size()) + " CABLES";
    // A popup menu's items keep their text to themselves, except for their accessible title.
    if (isMenuItem (c))
        if (auto* handler = c.getAccessibilityHandler())
            return handler->getTitle();
    return {};
}

/** The map's text as it is built: appended to in place, so a map of a thousand lines costs
    no more than its length (a juce::String measures and copies itself whole on every append). */
struct Text
{
    std::string bytes;

    Text& operator<< (const juce::String& s) { bytes += s.toRawUTF8(); return *this; }
    Text& operator<< (const std::string& s) { bytes += s; return *this; }
    Text& operator<< (const char* s) { bytes += s; return *this; }
    Text& operator<< (char c) { bytes += c; return *this; }
    Text& operator<< (int n) { bytes += std::to_string (n); return *this; }
};

juce::String oneLine (const juce::String& s, int most);

/** DI RAZUR draws its jacks inside one component: one line per jack, an 8 x 8 square around
    its centre, class "jack", text "<MODULE> IN n" or "<MODULE> OUT n", the port's name as the
    tooltip and "in" or "out" as the name. */
void describeJacks (const vuro::tolvane::ui::RackView& rack, Text& out)
{
    using namespace vuro::tolvane::ui;
    for (const auto& module : rack.patch().modules)
    {
        const auto& spec = vuro::tolvane::getModuleSpec (module.type);
        const auto box = moduleBox (module);
        const auto line = [&] (juce::Point<float> centre, const char* side, int port, const char* portName) {
            const auto at = rack.localPointToGlobal (centre).roundToInt();
            out << at.x - 4 << ' ' << at.y - 4 << " 8 8\tjack\t" << oneLine (RackView::nameOf (module), 30) << ' '
                << juce::String (side).toUpperCase() << ' ' << port << '\t' << portName << "\t\t" << side << "\t\n";
        };
        for (int i = 0; i < spec.numInputs; ++i)
            line (inputJackCentre (box, i), "in", i, spec.inputs[(size_t) i].name);
        for (int o = 0; o < spec.numOutputs; ++o)
            line (outputJackCentre (box, o), "out", o, spec.outputs[(size_t) o].name);
    }
}

juce::String oneLine (const juce::String& s, int most)
{
    return s.replaceCharacters ("\t\r\n", "   ").substring (0, most);
}

/** Lists `c` and its children; called only for a component whose parents are showing, so
    its own visibility decides (isShowing on each would ask the X server about the window). */
void describeInto (juce::Component& c, Text& out)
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
    if (auto* rack = dynamic_cast<vuro::tolvane::ui::RackView*> (&c))
        describeJacks (*rack, out);
    for (auto* child : c.getChildren())
        describeInto (*child, out);
}
} // namespace

/** Sits where a buffered component keeps its image: the window asks it first about every
    repaint inside it, then repaints as it would without it. A top-level window paints itself
    whole without asking it (only a child's parent hands its painting over). */
struct WindowMap::RepaintWatch final : juce::CachedComponentImage
{
    explicit RepaintWatch (WindowMap& m) : map (m) {}

    void paint (juce::Graphics& g) override { map.window.paintEntireComponent (g, false); }
    bool invalidateAll() override { return noted(); }
    bool invalidate (const juce::Rectangle<int>&) override { return noted(); }
    void releaseResources() override {}

    bool noted()
    {
        if (! vuro::anima::AnimationRepaint::active())
            map.mayHaveChanged = true;
        return true;
    }

    WindowMap& map;
};

WindowMap::WindowMap (juce::Component& w, juce::File f) : window (w), file (std::move (f))
{
    window.setCachedComponentImage (new RepaintWatch (*this));
    window.addComponentListener (this);
    startTimer (300);
}

WindowMap::~WindowMap()
{
    stopTimer();
    window.removeComponentListener (this);
    window.setCachedComponentImage (nullptr);
}

std::unique_ptr<WindowMap> WindowMap::fromEnvironment (juce::Component& window)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VT_WINDOW_MAP", {});
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;
    return std::make_unique<WindowMap> (window, juce::File (path));
}

std::string WindowMap::describe (juce::Component& top)
{
    Text out;
    if (top.isShowing())
        describeInto (top, out);
    return std::move (out.bytes);
}

void WindowMap::componentMovedOrResized (juce::Component&, bool, bool)
{
    mayHaveChanged = true;
}

void WindowMap::componentVisibilityChanged (juce::Component&)
{
    mayHaveChanged = true;
}

void WindowMap::timerCallback()
{
    update();
}

void WindowMap::update()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* other = desktop.getComponent (i); other != nullptr && other != &window && other->isVisible())
            mayHaveChanged = true;   // a menu: its items light up as the pointer moves over them

    std::string text;
    const bool describing = mayHaveChanged || ++updatesSinceDescribed >= wholeEvery;
    if (describing)
    {
        mayHaveChanged = false;
        updatesSinceDescribed = 0;
        ++described;
        text = describe (window);
        // Popup menus are windows of their own: the ones showing are listed after the main window.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* other = desktop.getComponent (i); other != nullptr && other != &window)
                text += describe (*other);
    }
    if (! describing || text == written)
    {
        // Touched while nothing changes: a script reads the file's age as proof that the
        // window still answers. To the nanosecond (the framework's file times are whole
        // seconds, which would age a touched file by up to a second).
        ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), nullptr, 0);
        return;
    }
    const auto temporary = file.getSiblingFile (file.getFileName() + ".part");
    if (temporary.replaceWithData (text.data(), text.size()) && temporary.moveFileTo (file))
        written = std::move (text);
    else
        mayHaveChanged = true;   // written on the next update
}
