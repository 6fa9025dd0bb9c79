#include "platform/KeyNames.h"

namespace vuro::keys
{
juce::String name (Key key, Case letters, System system)
{
    const bool mac = system == System::macOS;
    const juce::String lower = key == Key::command ? (mac ? "cmd" : "ctrl") : (mac ? "option" : "alt");

    switch (letters)
    {
        case Case::upper: return lower.toUpperCase();
        case Case::capital: return lower.substring (0, 1).toUpperCase() + lower.substring (1);
        case Case::lower: break;
    }
    return lower;
}
} // namespace vuro::keys
