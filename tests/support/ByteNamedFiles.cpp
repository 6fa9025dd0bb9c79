#include "support/ByteNamedFiles.h"

#include <cstdio>
#include <unistd.h>

namespace vt::test
{
ByteNamedFiles::~ByteNamedFiles()
{
    for (const auto& name : made)
        ::unlink ((temp.folder().getFullPathName().toStdString() + "/" + name).c_str());
}

bool ByteNamedFiles::make (const std::string& name)
{
    const auto path = temp.folder().getFullPathName().toStdString() + "/" + name;
    auto* f = std::fopen (path.c_str(), "w");
    if (f == nullptr)
        return false;
    std::fputs ("x", f);
    made.push_back (name);
    return std::fclose (f) == 0;
}
} // namespace vt::test
