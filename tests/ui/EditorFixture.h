#pragma once

#include "platform/JuceAdapter.h"
#include "processor/VuroTorvellaProcessor.h"
#include "support/gui/GuiHarness.h"
#include "ui/editor/VuroTorvellaEditor.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace vt::test
{
/** A fresh temporary HOME (so a fresh editor settings file), the real processor, and editors
    made on it on demand. */
class EditorFixture : public GuiFixture
{
protected:
    std::unique_ptr<VuroTorvellaEditor> openEditor() { return std::make_unique<VuroTorvellaEditor> (*processor); }

    /** An editor over a processor whose parameter tree is written up to date and whose undo
        history is empty, so that every step a test finds is one it made. */
    std::unique_ptr<VuroTorvellaEditor> openEditorOnEmptyHistory()
    {
        auto editor = openEditor();
        vuro::compat::flushParameterState (processor->apvts);
        processor->undoManager.clearUndoHistory();
        return editor;
    }

    /** Where the editor keeps its settings under the temporary HOME. */
    juce::File settingsPath() const { return home.folder().getChildFile (".config/Vellmor/VURO TORVELLA.settings"); }

    /** Writes a settings file with these keys and texts, in the file's own form. */
    void storeSettings (std::initializer_list<std::pair<const char*, juce::String>> values) const
    {
        juce::XmlElement root ("PROPERTIES");
        for (const auto& [key, text] : values)
        {
            auto* value = root.createNewChildElement ("VALUE");
            value->setAttribute ("name", key);
            value->setAttribute ("val", text);
        }
        settingsPath().getParentDirectory().createDirectory();
        ASSERT_TRUE (root.writeTo (settingsPath()));
    }

    /** The value stored under `key` in the settings file on disk; empty when none. */
    juce::String storedSetting (const juce::String& key) const
    {
        if (auto xml = juce::parseXML (settingsPath()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");
        return {};
    }

    /** A main row's plain value, from its parameter. */
    float plain (int row) const
    {
        const auto* parameter = processor->params[(size_t) row];
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    /** Sets a main row to a plain value, as the host or a preset would. */
    void setPlain (int row, float value) const
    {
        auto* parameter = processor->params[(size_t) row];
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::unique_ptr<VuroTorvellaProcessor> processor = std::make_unique<VuroTorvellaProcessor>();
};
} // namespace vt::test
