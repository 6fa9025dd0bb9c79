#include "support/gui/XErrors.h"

// Xlib's header defines macros (None, Bool, Status) that clash with JUCE's names, so this
// file includes nothing of JUCE.
#include <X11/Xlib.h>

namespace vt::test
{
namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void ignoreXErrorsLikeTheApplication()
{
    XSetErrorHandler (ignoreError);
}
} // namespace vt::test
