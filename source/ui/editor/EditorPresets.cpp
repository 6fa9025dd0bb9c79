#include "ui/editor/VuroTorvellaEditor.h"

#include "platform/TextCase.h"
#include "presets/FactoryBank.h"
#include "presets/UserPresets.h"

// The PRESETS menu (the factory bank, the user's files, the layer product's files) and SAVE,
// which writes the sound as one of the user's files.

namespace presets = vuro::torvella::presets;

namespace
{
constexpr int kFirstFileItem = 1000;

/** "   · VIENTOS" after the name of a sound converted from the winds' bank. */
const juce::String& windMark()
{
    static const juce::String mark = juce::String::fromUTF8 ("   \xc2\xb7 VIENTOS");
    return mark;
}

/** The files of `folder` matching `pattern` as a submenu titled `title`, appended to `files`
    (item 1000 + their place there); nothing when there are none. */
void addFileMenu (juce::PopupMenu& menu, const juce::String& title, const juce::File& folder, const juce::String& pattern,
                  std::vector<vuro::files::FolderFile>& files)
{
    const auto found = presets::listPresetFiles (folder, pattern);
    if (found.empty())
        return;

    juce::PopupMenu sub;
    for (const auto& file : found)
    {
        sub.addItem (kFirstFileItem + (int) files.size(), file.nameWithoutExtension());
        files.push_back (file);
    }
    menu.addSubMenu (title, sub);
}
} // namespace

juce::PopupMenu VuroTorvellaEditor::buildPresetMenu (std::vector<vuro::files::FolderFile>& files)
{
    const auto& bank = vuro::torvella::getFactoryPresets();
    const int current = processor.getCurrentProgram();

    juce::StringArray categories;
    for (const auto& preset : bank)
        categories.addIfNotAlreadyThere (preset.category);

    juce::PopupMenu menu;
    for (const auto& category : categories)
    {
        menu.addSectionHeader (presets::categoryTitle (category));
        for (size_t i = 0; i < bank.size(); ++i)
        {
            const auto& preset = bank[i];
            if (preset.category != category)
                continue;

            const bool ticked = (int) i == current && processor.held.presetName == preset.name;
            menu.addItem ((int) i + 1, preset.name + (preset.fromWind ? windMark() : juce::String()), true, ticked);
        }
    }

    files.clear();
    addFileMenu (menu, "MY PRESETS", VuroTorvellaProcessor::getUserPresetFolder(), presets::kPattern, files);
    addFileMenu (menu, "FROM VURO TOLVANE", presets::layerPresetFolder(), presets::kLayerPattern, files);
    return menu;
}

void VuroTorvellaEditor::showPresetMenu()
{
    std::vector<vuro::files::FolderFile> files;
    auto menu = buildPresetMenu (files);

    juce::Component::SafePointer<VuroTorvellaEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetButton),
                        [safe, files] (int id)
                        {
                            if (safe != nullptr)
                                safe->presetMenuChosen (id, files);
                        });
}

void VuroTorvellaEditor::presetMenuChosen (int id, const std::vector<vuro::files::FolderFile>& files)
{
    if (id <= 0)
        return;

    if (id >= kFirstFileItem)
    {
        const auto j = (size_t) (id - kFirstFileItem);
        if (j < files.size())
            loadPresetFile (files[j]);
        return;
    }

    if (id > processor.getNumPrograms())
        return;

    processor.loadFactoryPreset (id - 1);
    say ("PRESET  |  " + vuro::compat::upperCase (processor.held.presetName) + "  |  UNDO BRINGS BACK WHAT YOU HAD");
}

bool VuroTorvellaEditor::loadPresetFile (const vuro::files::FolderFile& file)
{
    if (! processor.loadPresetFile (file))
        return false;

    say ("PRESET  |  " + vuro::compat::upperCase (file.nameWithoutExtension()));
    return true;
}

//==============================================================================
void VuroTorvellaEditor::savePreset()
{
    const auto folder = VuroTorvellaProcessor::getUserPresetFolder();
    folder.createDirectory();

    // A new dialog replaces the one before, whose answer then never comes. Whether to ask
    // before a file is replaced is the dialog's own.
    fileChooser = std::make_unique<juce::FileChooser> ("Save these settings",
                                                       presets::suggestedSaveFile (folder, processor.held.presetName),
                                                       presets::kPattern);

    juce::Component::SafePointer<VuroTorvellaEditor> safe (this);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe] (const juce::FileChooser& chooser)
                              {
                                  if (safe != nullptr)
                                      safe->saveChosen (chooser.getResult());
                              });
}

void VuroTorvellaEditor::saveChosen (const juce::File& chosen)
{
    const auto target = presets::saveTargetFor (chosen);

    switch (target.outcome)
    {
        case presets::SaveTarget::cancelled: break;
        case presets::SaveTarget::refused: say ("SAVE  |  A PRESET NEEDS A NAME"); break;
        case presets::SaveTarget::write: writePreset (target.file); break;
        case presets::SaveTarget::askFirst:
        {
            // A file the dialog never named (another extension's, or one listed under a shown
            // form of its name): the dialog could not ask, so the program does.
            juce::Component::SafePointer<VuroTorvellaEditor> safe (this);
            const auto file = target.file;
            askToReplace (file,
                          [safe, file] (bool replace)
                          {
                              if (replace && safe != nullptr)
                                  safe->writePreset (file);
                          });
            break;
        }
    }
}

bool VuroTorvellaEditor::writePreset (const vuro::files::FolderFile& file)
{
    const auto name = file.nameWithoutExtension();
    const auto before = processor.held.presetName;

    // The tree carries the held name, so the new name goes in first and comes back out when
    // nothing was written.
    processor.held.presetName = name;
    const auto state = processor.makeStateTree();

    const auto written = state.isValid() ? presets::writePresetFile (file, state) : vuro::xml::WriteResult {};
    if (! written)
    {
        processor.held.presetName = before;
        say (written == vuro::xml::Outcome::refused
                 ? "SAVE  |  " + vuro::compat::upperCase (name) + " IS TOO LARGE TO BE READ BACK  |  NOTHING SAVED"
                 : "SAVE  |  COULD NOT WRITE " + vuro::compat::upperCase (name));
        return false;
    }

    say ("SAVED  |  " + vuro::compat::upperCase (name) + "  |  MY PRESETS");
    return true;
}

void VuroTorvellaEditor::askToReplaceInAWindow (const vuro::files::FolderFile& file, std::function<void (bool)> answer)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Replace " + file.name() + "?",
                                        "A preset named \"" + file.nameWithoutExtension()
                                            + "\" already exists in this folder. Replacing it overwrites it.",
                                        "Replace", "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create ([answer] (int result) { answer (result != 0); }));
}
