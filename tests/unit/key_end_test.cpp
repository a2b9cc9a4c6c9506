#include "console/key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace scalelist {
namespace {

// Some terminals describe their End key as the "lower left" key of the
// keypad (terminfo ll, ncurses KEY_LL, 0533). It must be the PC's End key,
// NUL and scan code 79, as much as KEY_END and the keypad's End are.
TEST(KeyTableTest, LowerLeftKeyIsTheEndKey)
{
    constexpr int cursesLowerLeft = 0533;
    const std::optional<KeyEvent> key = keyFromCode(cursesLowerLeft);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, KeyEvent::extended(79));
    EXPECT_EQ(key->text, (std::string{'\0', 'O'}));
    EXPECT_EQ(keyFromCode(cursesLowerLeft), keyFromCode(cursesKey::end));
}

}  // namespace
}  // namespace scalelist
