#include "ui/editor/VuroTorvellaEditor.h"

#include "processor/VuroTorvellaProcessor.h"
#include "ui/editor/EditorSettings.h"

#include <cmath>

namespace settings = vuro::torvella::ui::settings;

VuroTorvellaEditor::VuroTorvellaEditor (VuroTorvellaProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner)
{
    skinButton.setTooltip (vuro::torvella::ui::topbar::viewTip);

    // The look-and-feel becomes the editor's and the desktop's, so that popup menus, alert
    // windows and tooltips wear it too.
    setLookAndFeel (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // The editor paints every pixel it covers (paint), so the window beneath, its title bar
    // and background, need not be painted under each repaint of a moving picture: the canvas
    // is scaled, and the framework sees through a scaled child only that it may not cover.
    setOpaque (true);
    addAndMakeVisible (content);
    content.addAndMakeVisible (nameSpot);
    nameSpot.onClick = [this] { thanksPage.showOver (content); };

    wireTopBar();

    // The winds' display was last made for whichever window took it: the first tick is to
    // show what sounds now, not what sounded when a window last looked.
    processor.layers.displayWanted.store (true);

    processor.onNotice = [this] (const juce::String& text) { say (text); };
    processor.onShowLane = [this] (int lane) { showLane (lane); };

    wireToolKeys();
    wireCallbacks();

    settingsFile = settings::open();
    if (settingsFile->wasRefused())
        say (settingsFile->refusedLine());
    readSkin();

    attachViews();
    bindTorvellaPage();
    buildLayers();

    showLane (0);
    showPage (processor.shownPage);

    setResizable (true, true);
    sizeLimits.setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    sizeLimits.setFixedAspectRatio ((double) settings::canvasWidth / (double) settings::canvasHeight);
    sizeLimits.largest = [this] { return largestFittingSize(); };
    setConstrainer (&sizeLimits);

    addMouseListener (this, true);
    setWantsKeyboardFocus (true);

    setSize (settings::canvasWidth, settings::canvasHeight);
    sizeToStoredScale();

    // What the processor had to tell before there was a window, such as a file it set aside;
    // after the editor's own line, when it has one (the timer brings the rest, one at a time).
    if (statusText.isEmpty())
        if (const auto waiting = processor.takeWaitingNotice(); waiting.isNotEmpty())
            say (waiting);

    startTimer (timerIntervalMs);
}

VuroTorvellaEditor::~VuroTorvellaEditor()
{
    stopTimer();
    giveProcessorItsTimer();   // the refresh may have paced its timer work

    // From here on the processor calls nothing of the editor.
    processor.onNotice = nullptr;
    processor.onShowLane = nullptr;
    processor.onRackChanged = nullptr;

    // A RANDOM dock or RESET panel open now goes with the window and keeps nothing: only its
    // key (or Escape) closing it stores its ticks and amount.

    // The viewport shows the rack view but never owns it.
    rackViewport.setViewedComponent (nullptr, false);

    removeMouseListener (this);
    setConstrainer (nullptr);   // the limits go before the framework's part of the editor
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

juce::AudioProcessorEditor* VuroTorvellaEditor::make (VuroTorvellaProcessor& owner)
{
    return new VuroTorvellaEditor (owner);
}

std::array<vuro::torvella::ui::LfoScope, 4> VuroTorvellaEditor::makeLfoScopes()
{
    auto raw = [this] (int row) { return processor.raw[(size_t) juce::jlimit (0, VuroTorvellaProcessor::numParams - 1, row)]->load(); };
    using vuro::torvella::ui::LfoScope;
    return { { LfoScope (0, raw), LfoScope (1, raw), LfoScope (2, raw), LfoScope (3, raw) } };
}

void VuroTorvellaEditor::readSkin()
{
    vuro::torvella::currentSkin() = settings::skinFrom (settingsFile->getValue (settings::skinKey));
    lookAndFeel.applyColours();
}

void VuroTorvellaEditor::sizeToStoredScale()
{
    const auto size = settings::sizeAt (settings::scaleFrom (settingsFile->getValue (settings::scaleKey)));
    setSize (size.x, size.y);
}

namespace
{
/** Leaves out of `g`'s clip the whole pixels that the opaque, visible, unscaled parts inside `c`
    cover, `c`'s children placed at `at` and shown only inside `within` (in content units), and
    content units taken to `g`'s by `transform`. A part's edge, one unit in from its whole
    pixels, stays in. Parts wholly outside `clip` (the clip's bounds, in content units) are not
    looked into: a tick's paint of a small area passes over all but a few of the window's parts. */
void excludeOpaqueChildren (juce::Graphics& g, const juce::AffineTransform& transform, const juce::Component& c,
                            juce::Point<int> at, juce::Rectangle<int> within, juce::Rectangle<int> clip)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible())
            continue;
        const auto placed = child->getBounds() + at;
        const auto bounds = placed.getIntersection (within);
        if (bounds.isEmpty())
            continue;
        if (! bounds.intersects (clip) || child->isTransformed() || child->getAlpha() < 1.0f)
            continue;
        if (child->isOpaque())
        {
            const auto r = bounds.toFloat().transformedBy (transform);
            const auto inner = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (r.getX()) + 1, (int) std::ceil (r.getY()) + 1,
                                                                         (int) std::floor (r.getRight()) - 1,
                                                                         (int) std::floor (r.getBottom()) - 1);
            if (! inner.isEmpty() && g.clipRegionIntersects (inner))
                g.excludeClipRegion (inner);
        }
        else
            excludeOpaqueChildren (g, transform, *child, placed.getPosition(), bounds, clip);
    }
}

/** Leaves out of `g`'s clip (in `parent`'s coordinates) the whole pixels that the opaque parts
    inside the scaled `content` cover: the framework leaves those out itself only for children
    drawn unscaled. */
void excludeScaledOpaqueParts (juce::Graphics& g, const juce::Component& content)
{
    // As the framework maps a child's point into its parent: moved by its position, then transformed.
    const auto transform = juce::AffineTransform::translation (content.getPosition().toFloat()).followedBy (content.getTransform());
    // The clip's bounds in content units, grown by a unit against the rounding of the way back.
    const auto clip = g.getClipBounds().toFloat().transformedBy (transform.inverted()).getSmallestIntegerContainer().expanded (1);
    excludeOpaqueChildren (g, transform, content, {}, content.getLocalBounds(), clip);
}
} // namespace

void VuroTorvellaEditor::paint (juce::Graphics& g)
{
    // Under the scaled content's opaque parts (the melt's layer, repainted on every tick) the
    // window's colour would only be painted over again.
    juce::Graphics::ScopedSaveState saved (g);
    if (content.isTransformed())
        excludeScaledOpaqueParts (g, content);
    g.fillAll (vuro::torvella::currentPalette().window);
}
