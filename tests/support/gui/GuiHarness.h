#pragma once

/*  The interface test harness
    ==========================

    Include this one header in a test of the interface. Link `vt_test_gui` (and
    `vt_test_gui_main`, which points HOME at a fresh temporary folder before JUCE starts).

    Where a test goes
    - Pure logic (palettes, geometry, texts, menu builders) and painting into images need no
      display: put them in tests/ui (runner `ui_tests`, label `ui`).
    - Anything that needs the desktop (a real window, mouse events through a peer, popup
      menus on screen, focus) goes in tests/ui/desktop (runner `ui_desktop_tests`, label
      `ui`). ctest runs each of those tests through with-display.sh, which gives it a private
      Xvfb server (`xvfb-run -a`); run one by hand with
      `tests/support/gui/with-display.sh build/tests/ui/desktop/ui_desktop_tests`.

    The pieces
    - GuiFixture: a gtest fixture with a temporary HOME, JUCE's GUI initialised, the program's
      look-and-feel installed as the default (reset before it dies) and the skin put back to
      ACERO afterwards; `useSkin(skin)` switches skin as the editor does. SkinTest is the same
      fixture parameterised over the four skins (INSTANTIATE_SKIN_TESTS(Suite)).
    - PixelProbe.h: `paintOnto(component, background)` paints a component (children
      included) into an opaque image; `pixel`, `colourNear` (per-channel tolerance, 2 by
      default for alpha composites), `over` (a translucent colour composited over a
      background, for expected values), `countNear`, `lightness`, `sameImage`. Probe points
      away from anti-aliased edges; test relations (lit brighter than unlit) rather than exact
      glyph pixels: text renders differently across FreeType versions.
    - ReferenceImage.h: `matchesReference(image, "name")` compares with tests/ref/name.png:
      fails when more than 0.5 % of the pixels differ by more than 24 in any channel, and then
      leaves name.actual.png and name.diff.png in the failure folder (build/tests/ref-out, or
      $VT_REF_OUT). VT_UPDATE_REFS=1 rewrites the references instead; look at every rewritten
      PNG by eye before committing it.
    - MenuInspector.h: `inspectMenu(menu)` lists a juce::PopupMenu's lines (depth, id, text,
      ticked, enabled, separators, section headers) without showing it; `findItem(menu, text)`.
      Menus are built by a builder that returns the juce::PopupMenu and answered by a handler
      that takes the chosen id, so tests check both halves and never open a menu. File dialogs
      likewise: test their completion handler with a juce::File.
    - MouseEvents.h: `mouseEventAt(component, at, mods, downAt)` makes a mouse event for
      calling a component's handlers directly, headless (press, drag with its press point,
      release); `leftButton()`, `rightButton()`, `shiftLeft()`, `ctrlLeft()`. Menus that a
      handler would show on screen need the desktop runner.
    - DesktopWait.h (desktop tests): `takeFocus(window)`; `waitFor(done)` runs the message loop until a condition
      holds (about ten seconds at most), `pump(ms)`, `openMenuWindow()`.
    - RepaintRecorder.h: `recordRepaints(component)` records the areas asked to be repainted
      within a component (its own and its children's requests), so that a test can say what a
      tick repaints without timing or painting anything.
    - MouseDriver.h (desktop tests): puts a component in a window and feeds it press, drag and
      release events through the window's peer, with any buttons and modifier keys, so the
      events take the same road as the user's (the component's handlers, then the mouse
      listeners of its parents).
*/

#include "support/gui/GuiFixture.h"
#include "support/gui/MenuInspector.h"
#include "support/gui/MouseEvents.h"
#include "support/gui/PixelProbe.h"
#include "support/gui/ReferenceImage.h"
#include "support/gui/RepaintRecorder.h"
