#include "platform/ContextTransform.h"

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
} // namespace

std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return std::nullopt;
    return ((*renderer).*StateStackOf::states)->transform.getTransform();
}
} // namespace vuro::compat
