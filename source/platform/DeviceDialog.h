#pragma once

#include <functional>

/** The application shell's audio and MIDI device dialog. Only the standalone application has
    one: it installs the opener when it starts; a program without the shell (a test, a plug-in
    host) has none, and asking for it then does nothing. Message thread only. */
namespace vuro::compat
{
/** Installs (or, with an empty function, removes) what opens the dialog. */
void setDeviceDialog (std::function<void()> open);

/** Opens the dialog; false when there is no shell to open it. */
bool openDeviceDialog();
} // namespace vuro::compat
