#include "ui/look/PanelTitle.h"

#include <gtest/gtest.h>

namespace
{
TEST (PanelTitles, TheNumberBeforeTheFirstBlankBecomesTheBadge)
{
    const struct
    {
        const char* title;
        const char* number;
        const char* name;
    } cases[] = {
        { "01 OSC", "01", "OSC" },
        { "07   ECHO  ", "07", "ECHO" },           // the name is trimmed
        { "12 TAPS AND MORE", "12", "TAPS AND MORE" },
        { "03", "03", "" },                          // digits alone: a badge and an empty name
        { "0A OSC", "", "0A OSC" },                  // a letter among the digits: no badge, whole title
        { "OSC 1", "", "OSC 1" },
        { " 05 OSC ", "", "05 OSC" },                // begins with a blank: empty number, the rest trimmed
        { "", "", "" },
        { "-1 X", "", "-1 X" },
    };
    for (const auto& c : cases)
    {
        const auto t = vuro::torvella::splitPanelTitle (c.title);
        EXPECT_EQ (t.number, c.number) << '"' << c.title << '"';
        EXPECT_EQ (t.name, c.name) << '"' << c.title << '"';
    }
}
} // namespace
