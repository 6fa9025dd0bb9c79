#include "platform/ContextTransform.h"

#include <cstring>

namespace vuro::compat
{
namespace
{
/** The software renderer keeps its state stack protected. A pointer to that member, taken
    where the name may be used, may be applied to any renderer. */
struct StateStackOf : juce::LowLevelGraphicsSoftwareRenderer
{
    static constexpr auto states = &StateStackOf::stack;
};

using State = juce::RenderingHelpers::SoftwareRendererSavedState;

State* softwareState (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return nullptr;
    return &*((*renderer).*StateStackOf::states);
}

/** One row of `count` pixels from `source` to `target`, each in its image's format, as the
    renderer sets an opaque pixel: every byte of colour as it is, the alpha (where the target
    has one) 255. */
void copyRow (const juce::uint8* source, juce::Image::PixelFormat from, juce::uint8* target, juce::Image::PixelFormat to, int count) noexcept
{
    if (from == to)
    {
        std::memcpy (target, source, (size_t) count * (from == juce::Image::RGB ? 3u : 4u));
        return;
    }
    if (from == juce::Image::RGB)
    {
        auto* out = reinterpret_cast<juce::PixelARGB*> (target);
        for (int x = 0; x < count; ++x)
            out[x].set (*reinterpret_cast<const juce::PixelRGB*> (source + 3 * x));
        return;
    }
    for (int x = 0; x < count; ++x)
        reinterpret_cast<juce::PixelRGB*> (target + 3 * x)->set (*reinterpret_cast<const juce::PixelARGB*> (source + 4 * x));
}

bool isColour (juce::Image::PixelFormat f) noexcept
{
    return f == juce::Image::RGB || f == juce::Image::ARGB;
}
} // namespace

std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g)
{
    if (auto* state = softwareState (g))
        return state->transform.getTransform();
    return std::nullopt;
}

bool copyOpaqueImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform)
{
    auto* state = softwareState (g);
    if (state == nullptr || ! image.isValid() || ! isColour (image.getFormat()) || ! isColour (state->image.getFormat()))
        return false;
    if (state->clip == nullptr || state->fillType.colour.isTransparent())
        return true;   // the renderer draws nothing either
    if (state->fillType.colour.getAlpha() != 255)
        return false;
    const auto* rectangles = dynamic_cast<const State::RectangleListRegionType*> (state->clip.get());
    if (rectangles == nullptr)
        return false;

    // Where the renderer blits rather than resamples, and the whole pixel it rounds to.
    const auto t = state->transform.getTransformWith (transform);
    if (! State::isOnlyTranslationAllowingError (t, 0.002f))
        return false;
    int tx = (int) (t.getTranslationX() * 256.0f), ty = (int) (t.getTranslationY() * 256.0f);
    if (state->interpolationQuality != juce::Graphics::lowResamplingQuality && ((tx | ty) & 224) != 0)
        return false;
    tx = (tx + 128) >> 8;
    ty = (ty + 128) >> 8;

    const auto placed = juce::Rectangle<int> (tx, ty, image.getWidth(), image.getHeight()).getIntersection (state->image.getBounds());
    if (placed.isEmpty())
        return true;
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (state->image, juce::Image::BitmapData::readWrite);
    for (const auto& r : rectangles->clip)
    {
        const auto area = r.getIntersection (placed);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            copyRow (source.getPixelPointer (area.getX() - tx, y - ty), image.getFormat(), target.getPixelPointer (area.getX(), y),
                     state->image.getFormat(), area.getWidth());
    }
    return true;
}

juce::Image clipPixels (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto* state = softwareState (g);
    if (state == nullptr || area.isEmpty() || ! isColour (state->image.getFormat()) || ! state->image.getBounds().contains (area))
        return {};
    const auto* rectangles = state->clip == nullptr ? nullptr : dynamic_cast<const State::RectangleListRegionType*> (state->clip.get());
    if (rectangles == nullptr || ! rectangles->clip.containsRectangle (area))
        return {};
    return state->image.getClippedImage (area);
}
} // namespace vuro::compat
