#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

namespace vuro
{
/** A small settings file of keys and texts, in the XML form JUCE's own settings class writes
    (<PROPERTIES><VALUE name=".." val=".."/></PROPERTIES>), so either can read the other's file.

    It exists because JUCE's settings class reads its file with JUCE's own XML parser, which
    follows a DOCTYPE to any file it names and opens a FIFO (and waits there for ever), and
    feeds JUCE's property set one key at a time, which costs the square of the keys: this one
    reads through the program's safe reader, refuses a file of more than kMaxKeys keys (no
    settings file of the program's comes near), and writes through the program's writer, which
    never writes what this reader would refuse.

    A file that exists but cannot be read, or is refused, is set aside when it is opened
    ("<name>.refused", never over an earlier one; `setAsideAs` tells where) and an empty set
    starts: the user's bytes are kept, and the first save writes a new file. When it cannot be
    moved, nothing is ever written over it. Reading and writing take time linear in the keys.

    Key names are compared with their letter case. Changes are saved `saveDelayMs` after the
    last one (0: at once; negative: only by `save`, `saveIfNeeded` and the destructor), and the
    destructor saves what is still unsaved. Message thread only. */
class SettingsFile : public juce::PropertySet,
                     private juce::Timer
{
public:
    /** Most keys a settings file may hold. */
    static constexpr int kMaxKeys = 256;

    /** Largest file read or written, unless the owner says otherwise: settings files hold a few
        short texts. */
    static constexpr size_t kDefaultMaxBytes = 1024 * 1024;

    SettingsFile (const juce::File& file, int saveDelayMs, size_t maxBytes = kDefaultMaxBytes);
    ~SettingsFile() override;

    const juce::File& getFile() const noexcept { return file; }

    /** The file existed and was read (false for a missing or refused file). */
    bool wasRead() const noexcept { return read; }

    /** The file was refused (when it was opened, or by `setAside`). */
    bool wasRefused() const noexcept { return refused; }

    /** Where the refused file was set aside; a default File when it was not refused, or could
        not be moved. */
    const juce::File& setAsideAs() const noexcept { return aside; }

    /** The status line of a refused file: "SETTINGS  |  VURO TORVELLA.SETTINGS COULD NOT BE
        READ  |  IT IS KEPT AS VURO TORVELLA.SETTINGS.REFUSED" (or "IT IS LEFT AS IT WAS" when
        it could not be moved). */
    juce::String refusedLine() const;

    /** Sets the file aside as a refused one is when opened, and starts afresh: no key, nothing
        unsaved. For an owner that refuses a value the file holds. False when the file could not
        be moved (nothing is then ever written over it). */
    bool setAside();

    /** A change has not been written yet. */
    bool needsToBeSaved() const noexcept { return unsaved; }

    /** Writes the file when a change is unsaved; true when nothing was left unsaved. */
    bool saveIfNeeded();

    /** Writes the file now (the parent folder made first); false when it was not written: it
        could not be, or it would hold more than kMaxKeys keys or `maxBytes` bytes, or it takes
        the place of a refused file that could not be set aside. The changes then stay unsaved
        and the old file stays as it was. */
    bool save();

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    void load();

    const juce::File file;
    const int saveDelayMs;
    const size_t maxBytes;
    juce::File aside;
    bool read = false;
    bool refused = false;
    bool unsaved = false;
    bool mayWrite = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};
} // namespace vuro
