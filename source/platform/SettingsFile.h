#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace vuro
{
/** A small settings file of keys and texts, in the XML form JUCE's PropertiesFile writes
    (<PROPERTIES><VALUE name=".." val=".."/></PROPERTIES>), so either can read the other's file.

    It exists because JUCE's PropertiesFile reads its file with JUCE's own XML parser, which
    follows a DOCTYPE to any file it names and opens a FIFO (and waits there for ever): this one
    reads through the program's safe reader and writes through a temporary file that replaces
    the old file only when complete. A file that is missing, unreadable or refused starts an
    empty set, and is replaced at the first save.

    Key names are compared with their letter case. Changes are saved `saveDelayMs` after the
    last one (0: at once; negative: only by `save`, `saveIfNeeded` and the destructor), and the
    destructor saves what is still unsaved. Message thread only. */
class SettingsFile : public juce::PropertySet,
                     private juce::Timer
{
public:
    SettingsFile (const juce::File& file, int saveDelayMs);
    ~SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }

    /** The file existed and was read (false for a missing or refused file). */
    bool wasRead() const noexcept { return read; }

    /** A change has not been written yet. */
    bool needsToBeSaved() const noexcept { return unsaved; }

    /** Writes the file when a change is unsaved; true when nothing was left unsaved. */
    bool saveIfNeeded();

    /** Writes the file now (the parent folder made first); false when it could not be written,
        in which case the changes stay unsaved. */
    bool save();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    void load();

    const juce::File file;
    const int saveDelayMs;
    bool read = false;
    bool unsaved = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};

/** The folder the program keeps its settings in: $XDG_CONFIG_HOME when it names an absolute
    path, else ~/.config. */
juce::File userConfigFolder();
} // namespace vuro
