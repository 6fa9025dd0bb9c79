/*
 * Creates files through the C library from raw name bytes and unlinks them by those same bytes on
 * destruction.
 */
#include "support/ByteNamedFiles.h"

#include <cstdio>
#include <unistd.h>

namespace vt::test
{
ByteNamedFiles::~ByteNamedFiles()
{
    for (const auto& name : made)
        ::unlink ((where.getFullPathName().toStdString() + "/" + name).c_str());
}

bool ByteNamedFiles::make (const std::string& name, const std::string& content)
{
    const auto path = where.getFullPathName().toStdString() + "/" + name;
    auto* f = std::fopen (path.c_str(), "w");
    if (f == nullptr)
        return false;
    std::fwrite (content.data(), 1, content.size(), f);
    // Recorded before closing, so the file is removed even if fclose fails.
    made.push_back (name);
    return std::fclose (f) == 0;
}
} // namespace vt::test
