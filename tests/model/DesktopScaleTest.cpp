/*
 * Checks desktopscale::choose, which picks the editor's window scale from four text sources in
 * fixed priority: the --scale option, the setting, GDK_SCALE and the X resource database. The
 * first source that yields a usable value wins, and 1.0 applies when none does.
 */
#include "DesktopScale.h"

#include <gtest/gtest.h>

// Which scale the editor's windows take, from what the user and the desktop say.
TEST (DesktopScale, TheStrongestSourceThatGivesAUsableScaleWins)
{
    const juce::String dpi192 ("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n");
    struct Case
    {
        const char* what;
        desktopscale::Sources sources;
        double scale;
    };
    // Sources are listed as {--scale, setting, GDK_SCALE, resources}. Xft.dpi is divided by 96 and
    // rounded to quarter steps: 120 gives 1.25 and 100 gives 1.04, which rounds to 1.0. The result
    // never drops below 1.0, so 72 gives 1.0. Only the last exact Xft.dpi line counts. A rejected
    // value falls through to the next source: "9" fails, so the setting's "125%" gives 1.25.
    const Case cases[] = {
        { "nothing said", {}, 1.0 },
        { "Xft.dpi 192", { {}, {}, {}, dpi192 }, 2.0 },
        { "Xft.dpi 144", { {}, {}, {}, "Xft.dpi: 144" }, 1.5 },
        { "Xft.dpi 120, a quarter step", { {}, {}, {}, "Xft.dpi:\t120\n" }, 1.25 },
        { "Xft.dpi 100, near enough 96", { {}, {}, {}, "Xft.dpi:\t100\n" }, 1.0 },
        { "Xft.dpi 72 does not shrink the window", { {}, {}, {}, "Xft.dpi:\t72\n" }, 1.0 },
        { "the database's last Xft.dpi counts", { {}, {}, {}, "Xft.dpi: 96\nXft.dpi: 192\n" }, 2.0 },
        { "another resource's dpi is not Xft's", { {}, {}, {}, "Xfoo.dpi: 192\n*dpi: 192\n" }, 1.0 },
        { "an unreadable Xft.dpi", { {}, {}, {}, "Xft.dpi: lots\n" }, 1.0 },
        { "GDK_SCALE before Xft.dpi", { {}, {}, "2", "Xft.dpi: 144" }, 2.0 },
        { "GDK_SCALE 1 before Xft.dpi", { {}, {}, "1", dpi192 }, 1.0 },
        { "GDK_SCALE takes whole numbers only", { {}, {}, "1.5", dpi192 }, 2.0 },
        { "the setting before the desktop", { {}, "1.5", "2", dpi192 }, 1.5 },
        { "--scale before everything", { "1", "1.5", "2", dpi192 }, 1.0 },
        { "--scale as a percentage", { "150%", {}, {}, {} }, 1.5 },
        { "--scale out of range falls through", { "9", "125%", {}, {} }, 1.25 },
        { "--scale that is not a number falls through", { "big", {}, {}, dpi192 }, 2.0 },
        { "--scale with a sign falls through", { "-2", {}, {}, {} }, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (desktopscale::choose (c.sources), c.scale) << c.what;
}
