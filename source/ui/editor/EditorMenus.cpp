#include "ui/editor/VuroTorvellaEditor.h"

// The top bar's menus and the SAVE dialog.

void VuroTorvellaEditor::showPresetMenu()
{
}

void VuroTorvellaEditor::savePreset()
{
}

void VuroTorvellaEditor::showMidiLinks()
{
}

void VuroTorvellaEditor::showViewMenu()
{
}
