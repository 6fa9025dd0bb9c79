/*
 * Builds the editor's MIDI and view popup menus, carries out the entry picked from them, and fits
 * the editor's window to its screen. A menu is made from the current state when it is opened, and
 * the picked item id is the one thing that travels from its builder to its handler, so both must
 * agree on the id ranges. Size entries go through applyScale() to fitWindow(), which may settle on
 * a smaller scale than asked, and the scale reached is what gets saved. placeOf() supplies the
 * window measurements for both fitting and the drag limit.
 */
#include "ui/editor/VuroTorvellaEditor.h"

#include "platform/DeviceDialog.h"
#include "processor/MidiMap.h"
#include "ui/editor/EditorSettings.h"
#include "ui/editor/MidiMenu.h"
#include "ui/editor/WindowFit.h"

#include <array>
#include <cmath>
#include <optional>

// The top bar's menus.

namespace settings = vuro::torvella::ui::settings;
using vuro::torvella::Skin;

namespace
{
namespace links
{
constexpr int forgetAll = 1;
constexpr int cancelLearn = 2;
// The channel is read back as id minus this base: 1010 gives channel 10 and 1000 gives 0, which
// stands for OMNI. The ids up to 1016 must stay clear of the others here.
constexpr int omni = 1000;   // 1001..1016: channel 1..16
constexpr int programChange = 1020;
constexpr int ports = 1041;
constexpr int info = -1;     // information lines, never chosen
constexpr int maxListed = 48;
} // namespace links

/** The view menu's skins in menu order, with their ids (which are not the skin numbers). */
constexpr std::array<std::pair<int, Skin>, 4> kSkinItems { { { 3, Skin::acero }, { 4, Skin::rojo }, { 1, Skin::noche }, { 2, Skin::vuro } } };

/** The view menu's sizes: ids 10..16. */
constexpr int kFirstSizeId = 10;
// An entry's place here is its id minus kFirstSizeId, so id 12 means 100 %. The skin ids share the
// same menu and must stay below 10.
constexpr std::array<int, 7> kSizePercents { 70, 85, 100, 115, 130, 150, 175 };

juce::String channelWord (int channel)
{
    return channel == 0 ? juce::String ("OMNI") : juce::String (channel);
}
} // namespace

//==============================================================================
juce::PopupMenu VuroTorvellaEditor::buildMidiLinks() const
{
    // The links are copied once, so the rows, the "more" count and the enabled state of the forget
    // item all describe the same list.
    const auto& map = *processor.midiMap;
    const auto learned = map.getLinks();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Right-click any knob, switch or fader > MIDI LEARN");

    // With 50 links, 48 rows are listed and the line after them reads "... and 2 more".
    for (size_t i = 0; i < learned.size() && i < (size_t) links::maxListed; ++i)
    {
        const auto& link = learned[i];
        // Information lines can share one id because they are disabled and so never reach
        // midiLinksChosen().
        menu.addItem (links::info, "CC " + juce::String (link.cc) + "  ch " + juce::String (link.channel) + "   >   "
                                       + processor.describeMidiTarget (link.target), false);
    }
    if (learned.size() > (size_t) links::maxListed)
        menu.addItem (links::info, "... and " + juce::String ((int) learned.size() - links::maxListed) + " more", false);
    if (learned.empty())
        menu.addItem (links::info, "Nothing learned yet", false);

    menu.addSeparator();
    menu.addItem (links::info, "PROGRAM CHANGE picks a factory preset", false);
    if (map.isLearning())
        menu.addItem (links::cancelLearn, "CANCEL MIDI LEARN");
    menu.addItem (links::forgetAll, "Forget all MIDI learn", ! learned.empty());

    menu.addSeparator();
    menu.addSectionHeader ("MIDI SETTINGS  (kept with the project)");

    // Read once, so the ticked channel and the submenu's title cannot disagree if the value
    // changes meanwhile.
    const int channel = processor.midiChannel.load();
    juce::PopupMenu channels;
    channels.addItem (links::omni, "OMNI  (every channel)", true, channel == 0);
    for (int c = 1; c <= 16; ++c)
        channels.addItem (links::omni + c, "CHANNEL " + juce::String (c), true, channel == c);
    menu.addSubMenu ("LISTENS ON:  " + channelWord (channel), channels);

    menu.addItem (links::programChange, "PROGRAM CHANGE PICKS PRESETS", true, processor.midiProgramChange.load());
    menu.addItem (links::ports, "PORTS ...  (the standalone's audio and MIDI devices)");
    return menu;
}

void VuroTorvellaEditor::midiLinksChosen (int id)
{
    // Reads the settings when called, so it has to run after the exchange for the status line to
    // show the new value.
    auto settingsLine = [this] {
        return "MIDI  |  CHANNEL " + channelWord (processor.midiChannel.load()) + "  |  PROGRAM CHANGE "
               + (processor.midiProgramChange.load() ? "ON" : "OFF");
    };

    if (id == links::forgetAll)
    {
        // Forgotten in memory either way; a file that still holds the links would bring them
        // back at the next start, which the user is told.
        const bool saved = processor.midiMap->forgetAll();
        say (saved ? juce::String ("MIDI LEARN  |  ALL LINKS FORGOTTEN")
                   : "MIDI LEARN  |  ALL LINKS FORGOTTEN FOR NOW  |  " + juce::String (vuro::MidiMap::fileNotWritten));
    }
    else if (id == links::cancelLearn)
    {
        processor.midiMap->learnTarget.exchange (-1);
        say ("MIDI LEARN  |  CANCELLED");
    }
    else if (id >= links::omni && id <= links::omni + 16)
    {
        processor.midiChannel.exchange (id - links::omni);
        say (settingsLine());
    }
    else if (id == links::programChange)
    {
        processor.midiProgramChange.exchange (! processor.midiProgramChange.load());
        say (settingsLine());
    }
    else if (id == links::ports)
    {
        vuro::compat::openDeviceDialog();
        say ("MIDI  |  PORTS");
    }
}

void VuroTorvellaEditor::showMidiLinks()
{
    vuro::torvella::ui::showAt (buildMidiLinks(), &midiButton, [this] (int id) { midiLinksChosen (id); });
}

//==============================================================================
juce::PopupMenu VuroTorvellaEditor::buildViewMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("SKIN");
    for (const auto& [id, skin] : kSkinItems)
        menu.addItem (id, vuro::torvella::skinName (skin), true, vuro::torvella::currentSkin() == skin);

    menu.addSectionHeader ("SIZE  (or drag the bottom-right corner)");
    // Taken from the window's real width, not the saved setting, so a size reached by dragging can
    // be ticked too. At 0.99 the 100 % entry is ticked, being 0.01 away; at 1.08 none is. The
    // sizes lie at least 15 points apart, so two are never ticked together.
    const double scale = (double) getWidth() / (double) settings::canvasWidth;
    for (size_t i = 0; i < kSizePercents.size(); ++i)
        menu.addItem (kFirstSizeId + (int) i, juce::String (kSizePercents[i]) + " %", true,
                      std::abs (scale - kSizePercents[i] / 100.0) < 0.02);
    return menu;
}

// Skin and size ids do not overlap, so one choice changes one of the two; an id outside both
// ranges changes nothing.
void VuroTorvellaEditor::viewMenuChosen (int id)
{
    for (const auto& [skinId, skin] : kSkinItems)
        if (id == skinId)
            applySkin (skin);

    if (id >= kFirstSizeId && id < kFirstSizeId + (int) kSizePercents.size())
        applyScale (kSizePercents[(size_t) (id - kFirstSizeId)] / 100.0);
}

void VuroTorvellaEditor::showViewMenu()
{
    vuro::torvella::ui::showAt (buildViewMenu(), &skinButton, [this] (int id) { viewMenuChosen (id); });
}

void VuroTorvellaEditor::applySkin (Skin skin, bool)
{
    // Must come first: the colours, the remade PAD panel and the repaints below all draw on the
    // current skin.
    vuro::torvella::currentSkin() = skin;
    lookAndFeel.applyColours();

    // The PAD panel takes its colours when it is made: it is made again.
    if (padPanel != nullptr)
    {
        // Two toggles close the open panel and open a new one, whose padStyle() then reads the new
        // palette.
        toggleVuroPad();
        toggleVuroPad();
    }

    layoutContent();

    const int number = (int) skin;
    settingsFile->setValue (settings::skinKey, number == 0 || number == 1 || number == 3 ? number : (int) Skin::acero);
    settingsFile->saveIfNeeded();

    content.repaint();
    // Repainting a parent does not refresh the cached image of a child buffered to one, so each
    // descendant is told separately. The lambda needs a named std::function to call itself.
    std::function<void (juce::Component&)> repaintAll = [&repaintAll] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            child->repaint();
            repaintAll (*child);
        }
    };
    repaintAll (content);
    repaint();
}

void VuroTorvellaEditor::applyScale (double scale)
{
    const double s = juce::jlimit ((double) settings::minScale, (double) settings::maxScale, scale);
    const float fitted = fitWindow ((float) s);
    // If the window had to shrink, the scale it got is saved. Otherwise the double is kept, so
    // 0.85 is stored as such and not as the float's 0.8500000238.
    settingsFile->setValue (settings::scaleKey, fitted < (float) s ? (double) fitted : s);
    settingsFile->saveIfNeeded();
}

// Fits the window again at its present scale, judged by width alone, and leaves the saved setting
// as it is.
float VuroTorvellaEditor::fitWindow()
{
    return fitWindow ((float) getWidth() / (float) settings::canvasWidth);
}

namespace
{
/** Where the editor's own window stands: its frame around the editor, the desktop's
    decorations around it, and the work area of the screen it is on. */
struct WindowPlace
{
    // Not owned. The measurements are a snapshot, so outer is out of date once the editor is
    // resized.
    juce::Component* window = nullptr;
    juce::BorderSize<int> decorations;
    juce::Rectangle<int> outer;   // the window with its decorations, on the screen
    juce::Point<int> frame;       // how much wider and taller that is than the editor
    juce::Rectangle<int> workArea;
};

std::optional<WindowPlace> placeOf (juce::Component& editor)
{
    auto* window = editor.getTopLevelComponent();
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    // A component without a parent is its own top level, and a window has no peer until it is on
    // the desktop.
    if (window == &editor || peer == nullptr)
        return std::nullopt;   // no window of its own around it (a host's, or none yet)

    WindowPlace place;
    place.window = window;
    if (const auto decorations = peer->getFrameSizeIfPresent())
        place.decorations = *decorations;
    // When the peer cannot tell its frame size the decorations stay zero, and outer is just the
    // window's own bounds.
    place.outer = place.decorations.addedTo (window->getScreenBounds());
    // An outer window of 1016 x 639 around an editor of 1000 x 600 gives a frame of 16 x 39,
    // covering both the desktop's decorations and the window's own border and title bar.
    place.frame = place.outer.getBottomRight() - place.outer.getTopLeft() - juce::Point<int> (editor.getWidth(), editor.getHeight());
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (place.outer);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return std::nullopt;
    place.workArea = display->userArea;
    return place;
}
} // namespace

// Returns the scale really used, which callers must take instead of the one they asked for. With
// no window of its own to measure, the editor takes the asked scale unchanged.
float VuroTorvellaEditor::fitWindow (float scale)
{
    const auto place = placeOf (*this);
    if (! place)
    {
        const auto size = settings::sizeAt (scale);
        setSize (size.x, size.y);
        return scale;
    }

    const auto fit = vuro::torvella::ui::windowfit::fitInto (scale, place->frame, place->outer.getTopLeft(), place->workArea);
    const auto size = settings::sizeAt (fit.scale);
    setSize (size.x, size.y);
    // The fitted rectangle includes the decorations but the window is positioned without them: a
    // corner at 100, 50 with decorations of 8 left and 31 above puts the window at 108, 81.
    const auto topLeft = fit.window.getTopLeft() + juce::Point<int> (place->decorations.getLeft(), place->decorations.getTop());
    if (place->window->getScreenPosition() != topLeft)
        place->window->setTopLeftPosition (topLeft);
    return fit.scale;
}

// In a work area of 1920 x 1040 at 0, 0, a window whose corner is at 400, 100 has room for 1520 x
// 940. A corner left of or above the work area counts as lying on its edge.
juce::Point<int> VuroTorvellaEditor::largestFittingSize()
{
    const auto place = placeOf (*this);
    if (! place)
        return { maxWidth, maxHeight };

    // A drag keeps the window's top left corner: the room is what lies below and right of it.
    const auto room = place->workArea.withLeft (juce::jmax (place->workArea.getX(), place->outer.getX()))
                          .withTop (juce::jmax (place->workArea.getY(), place->outer.getY()));
    // Starts from the largest scale allowed and lets the fit bring it down to the room; nothing is
    // resized here.
    return settings::sizeAt (vuro::torvella::ui::windowfit::fitInto (settings::maxScale, place->frame, room.getTopLeft(), room).scale);
}
