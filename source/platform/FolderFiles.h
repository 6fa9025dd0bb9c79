#pragma once

#include <juce_core/juce_core.h>

/** The regular files a folder holds, listed by the program itself. A folder copied from an old
    disk or an archive can hold names of any bytes, and JUCE's own listing makes each name into a
    text whose copies it may size and fill by different walks (see platform/ByteText.h): a lone
    0x80 or an overlong form read or write past the text when the name is used. Only names JUCE
    holds safely are listed; any other file stays where it is, untouched and unnamed. */
namespace vuro::files
{
/** The regular files directly in `folder` (symbolic links followed) whose names match
    `wildcard` ("*.torvella"; a shell pattern matched on the name's bytes, letter case ignored
    as JUCE's listing does), in the order the system gives them. Empty when `folder` is no folder. */
juce::Array<juce::File> regularFilesIn (const juce::File& folder, const juce::String& wildcard);
} // namespace vuro::files
