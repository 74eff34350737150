/*
 * Pins the wording of the log lines for hooks that fail or only partly succeed. The formatters
 * share one buffer. AbilityButtonUpdateLine and PlacedFeatureLine return false when there is
 * nothing to log, so the text is read only after a true result; the other two formatters are
 * judged by their text alone.
 */
#include "patch/feature_lines.h"

#include <gtest/gtest.h>

#include <string>

// What the logs say for the outcomes that the synthetic executables of quellin-check's tests
// cannot show: a place as expected that could not be changed.
TEST(FeatureLines, UnchangeablePlacesAndHookResults)
{
    char line[kFeatureLineChars] = "unchanged";
    EXPECT_FALSE(AbilityButtonUpdateLine(line, sizeof line, -1, true));
    EXPECT_FALSE(AbilityButtonUpdateLine(line, sizeof line, -1, false));
    EXPECT_FALSE(PlacedFeatureLine(line, sizeof line, FEATURE_REASONS_CALL, -1));
    EXPECT_FALSE(PlacedFeatureLine(line, sizeof line, FEATURE_LOADING_SCREEN, 1)) << "a patched loading screen: no line";
    // ASSERT ends the test on false, because the buffer would then hold no text for this feature.
    // rfind with position 0 can match only at index 0, so the next check is a prefix test.
    ASSERT_TRUE(PlacedFeatureLine(line, sizeof line, FEATURE_LOADING_SCREEN, -1));
    EXPECT_EQ(std::string(line).rfind("loading screen builder at 004A08F3 not patched", 0), 0u) << line;
    ASSERT_TRUE(PlacedFeatureLine(line, sizeof line, FEATURE_SET_PROGRESS, -1));
    EXPECT_EQ(std::string(line).rfind("button SetProgress at 00688620 holds the expected bytes", 0), 0u) << line;
    ASSERT_TRUE(PlacedFeatureLine(line, sizeof line, FEATURE_GLOBAL_BUTTON_UPDATE, -1));
    EXPECT_STREQ(line, "global ability button update not at 01118B4C: no number on a global ability button unless "
                       "the game updates it as an ability button (then guessed from its sweep)");
    MatchEndHooksLine(line, sizeof line, 1, 0);
    EXPECT_STREQ(line, "match end hooks: game over yes, end of scripts NO");
    SimHooksInstalledLine(line, sizeof line, 0, 1);
    EXPECT_STREQ(line, "sim hooks installed: tick yes, match start NO, match end yes");
}
