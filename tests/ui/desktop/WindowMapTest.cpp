#include "app/WindowMap.h"
#include "support/gui/DesktopWait.h"
#include "support/gui/GuiFixture.h"
#include "ui/look/AnimationRepaint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <string>

// The map scripts read describes the window again only when something in it may have changed,
// and otherwise only touches its file. Its updates are called directly (its own timer never
// runs: the message loop is not pumped while it lives), so every count is exact.

using namespace vt::test;

namespace
{
struct Window : juce::Component
{
    Window()
    {
        button.setButtonText ("START");
        button.setTooltip ("Starts it: and more");
        addAndMakeVisible (button);
        addAndMakeVisible (picture);
        addChildComponent (later);
        later.setButtonText ("LATER");
        setBounds (100, 100, 300, 200);
        button.setBounds (10, 10, 80, 20);
        picture.setBounds (10, 50, 200, 100);
        later.setBounds (100, 10, 80, 20);
    }

    juce::TextButton button, later;
    juce::Component picture;
};

class WindowMapTest : public GuiFixture
{
protected:
    void SetUp() override
    {
        window.addToDesktop (0);
        window.setVisible (true);
        pump (50);
        ASSERT_TRUE (window.isShowing());
        map = std::make_unique<WindowMap> (window, file.getFile());
    }

    void TearDown() override
    {
        map.reset();
        window.removeFromDesktop();
    }

    std::string written() const { return file.getFile().loadFileAsString().toStdString(); }

    juce::TemporaryFile file { ".txt" };
    Window window;
    std::unique_ptr<WindowMap> map;
};

TEST_F (WindowMapTest, DescribesTheWindowAgainOnlyWhenSomethingInItMayHaveChanged)
{
    map->update();
    ASSERT_EQ (map->descriptions(), 1);
    EXPECT_NE (written().find ("\tSTART\tStarts it\t"), std::string::npos) << written();

    const struct
    {
        const char* what;
        std::function<void (Window&)> change;
        bool describes;
        const char* shown;   // text the file then holds, if any
    } cases[] = {
        { "nothing", [] (Window&) {}, false, nullptr },
        { "a button's text", [] (Window& w) { w.button.setButtonText ("STOP"); }, true, "\tSTOP\t" },
        { "an animation's frame",
          [] (Window& w) {
              const vuro::anima::AnimationRepaint frame;
              w.picture.repaint();
              w.picture.repaint (5, 5, 10, 10);
          },
          false, nullptr },
        { "a button turned on", [] (Window& w) { w.button.setToggleState (true, juce::dontSendNotification); }, true, "\ton\n" },
        { "a repaint outside an animation", [] (Window& w) { w.picture.repaint (5, 5, 10, 10); }, true, nullptr },
        { "nothing again", [] (Window&) {}, false, nullptr },
        { "a control moved", [] (Window& w) { w.button.setBounds (20, 12, 80, 20); }, true, "120 112 80 20\t" },
        { "a control shown", [] (Window& w) { w.later.setVisible (true); }, true, "\tLATER\t" },
        { "a control removed", [] (Window& w) { w.removeChildComponent (&w.later); }, true, nullptr },
        { "the window moved", [] (Window& w) { w.setTopLeftPosition (140, 100); }, true, "160 112 80 20\t" },
    };

    for (const auto& c : cases)
    {
        const int before = map->descriptions();
        c.change (window);
        map->update();
        EXPECT_EQ (map->descriptions() - before, c.describes ? 1 : 0) << c.what;
        if (c.shown != nullptr)
        {
            EXPECT_NE (written().find (c.shown), std::string::npos) << c.what << ": " << written();
        }
    }
    EXPECT_EQ (written().find ("LATER"), std::string::npos) << "removed, yet listed";
}

TEST_F (WindowMapTest, AQuietWindowIsTouchedAndStillDescribedNowAndThen)
{
    map->update();
    const int first = map->descriptions();

    // A tooltip changes without a repaint: it shows with the description made now and then.
    window.button.setTooltip ("Halts it: and more");
    for (int i = 1; i < WindowMap::wholeEvery; ++i)
    {
        const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
        ASSERT_TRUE (file.getFile().setLastModificationTime (old));
        map->update();
        EXPECT_EQ (map->descriptions(), first) << "update " << i;
        EXPECT_GT (file.getFile().getLastModificationTime(), old + juce::RelativeTime::minutes (59)) << "not touched, update " << i;
        // To the nanosecond: a script reads the age to a fraction of a second.
        struct stat info {};
        ASSERT_EQ (::stat (file.getFile().getFullPathName().toRawUTF8(), &info), 0);
        timespec now {};
        ::clock_gettime (CLOCK_REALTIME, &now);
        const double age = (double) (now.tv_sec - info.st_mtim.tv_sec) + 1.0e-9 * (double) (now.tv_nsec - info.st_mtim.tv_nsec);
        EXPECT_LT (std::abs (age), 0.25) << "touched to the second only, update " << i;
    }
    map->update();
    EXPECT_EQ (map->descriptions(), first + 1);
    EXPECT_NE (written().find ("\tHalts it\t"), std::string::npos) << written();
}

TEST_F (WindowMapTest, WhileAnotherWindowIsOpenEveryUpdateDescribes)
{
    map->update();
    juce::Component menu;
    menu.setBounds (500, 100, 120, 80);
    menu.addToDesktop (0);
    menu.setVisible (true);
    pump (50);   // the map's timer may run here too: only the counts from now on are compared

    const int before = map->descriptions();
    for (int i = 0; i < 3; ++i)
        map->update();
    EXPECT_EQ (map->descriptions(), before + 3);

    menu.removeFromDesktop();
    map->update();   // the menu's closing is a change too
    const int after = map->descriptions();
    map->update();
    EXPECT_EQ (map->descriptions(), after);
}
} // namespace
