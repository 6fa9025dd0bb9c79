#pragma once

#include "params/ParamSpec.h"
#include "platform/FolderFiles.h"
#include "platform/XmlWriter.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// The user's own preset files: where they live, how they are listed, named and written. One
// file per sound, the processor's state tree as XML; the readers are the processor's.
namespace vuro::torvella::presets
{
/** The extension of a user preset file, without its dot, and the pattern that finds them. */
inline constexpr const char* kExtension = "torvella";
inline constexpr const char* kPattern = "*.torvella";

/** The layer product's preset files, offered beside the user's own. */
inline constexpr const char* kLayerPattern = "*.tolvane";

/** Music / Vellmor / `product` / Presets in the user's music folder; only the path. */
juce::File presetFolderOf (const juce::String& product);

/** The layer product's preset folder (Music / Vellmor / VURO TOLVANE / Presets). */
juce::File layerPresetFolder();

/** The regular files directly inside `folder` whose names match `pattern`, in the order of
    the names shown (ignoring letter case, numbers by value); none for a missing folder. A
    name that is not UTF-8 is listed under its readable form and still reaches its file
    (vuro::files::FolderFile). */
std::vector<vuro::files::FolderFile> listPresetFiles (const juce::File& folder, const juce::String& pattern);

/** The title a category's presets stand under in the menus: the plural of the category
    ("PAD" gives "PADS"); "INIT", "WINDS", "MORPH", "PATCH" and any name already ending in
    "S" ("BASS", "KEYS") stay as they are. */
juce::String categoryTitle (const juce::String& category);

/** The file the save dialog suggests: `heldName` made a legal file name in `folder`, with the
    preset extension. The name comes from outside files, so separators, ".." and the like are
    taken out; a name with nothing left becomes "MY SOUND". */
juce::File suggestedSaveFile (const juce::File& folder, const juce::String& heldName);

/** What a file chosen in the save dialog leads to. */
struct SaveTarget
{
    enum Outcome
    {
        cancelled,   // the dialog returned no file: nothing happens
        refused,     // the name has nothing before its extension: nothing is written
        write,       // write `file`
        askFirst     // `file` is another file than the chosen one and exists: ask before replacing it
    };

    Outcome outcome = cancelled;
    vuro::files::FolderFile file;   // the chosen file with the preset extension (any other replaced)
    juce::String name;              // the preset's name: that file's name without its extension
};

/** Works out what saving to `chosen` (as the dialog returned it) does. When no file of that
    name exists but the folder holds one whose name is not UTF-8 and is shown as that name (a
    preset "Bass \xBD" loaded, its name "Bass ½" then chosen in the dialog), the target is
    that file, asked about first: saving over a preset replaces it rather than adding a
    second entry of the same name beside it. */
SaveTarget saveTargetFor (const juce::File& chosen);

/** Largest preset file read, and so written: a state tree with eight full variations takes
    well under a megabyte. */
inline constexpr size_t kMaxPresetBytes = vuro::xml::kMaxBytes;

/** Writes a state tree as a preset file (XML header, lines wrapped at 60, CR LF) through a
    temporary file that replaces `file` only when complete. Refused, writing nothing, when the
    preset reader would refuse the text (larger than kMaxPresetBytes, or past another of its
    limits); failed when nothing could be written. */
vuro::xml::WriteResult writePresetFile (const vuro::files::FolderFile& file, const juce::ValueTree& state);

/** Every value brought inside its row's range; a value that is no number becomes the row's
    default. What a file holds is clamped so before it reaches a parameter or a shore. */
void clampToRows (ParamSet& values) noexcept;
} // namespace vuro::torvella::presets
