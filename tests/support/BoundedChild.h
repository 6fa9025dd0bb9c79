#pragma once

#include <functional>
#include <string>

namespace vt::test
{
/** Runs `check` in a child process whose address space is capped `headroomBytes` above what it
    already uses, with an alarm of `seconds`: an allocation sized by a file's claims fails there
    (and takes the child down), where on a big machine it might pass unnoticed. Returns a text
    for the failure ("hung", "crashed with signal N", "unexpected result"), empty when the child
    ran `check` and it held. Under a sanitizer, which reserves terabytes of shadow memory, the
    cap is left out. */
std::string inBoundedChild (const std::function<bool()>& check, size_t headroomBytes = (size_t) 256 << 20, unsigned seconds = 20);
} // namespace vt::test
