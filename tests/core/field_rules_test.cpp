/*
 * Checks how a numeric field reads its text at two moments: while it is being typed and once it is
 * committed. Typing gives a value only for a number in range. Committing always ends with a value,
 * either the number brought to the nearest limit or, for text that is no number, the one held
 * before.
 */
#include "core/shell/field_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace trovex {
namespace {

// In the network address field (0..255), standing at 7 before.
struct TypedCase {
    std::string_view typed;
    std::optional<int> whileTyped;  // the value it has while the text stands
    int committed;                  // once the field is left or read
};

class NetAdrFieldTyped : public testing::TestWithParam<TypedCase> {};

// The 7 is the value to go back to: "300" has no value while typed and commits as 255, but "1a"
// commits as 7.
TEST_P(NetAdrFieldTyped, TakesItsValue) {
    const TypedCase& typed = GetParam();
    EXPECT_EQ(typedFieldValue(typed.typed, kNetAdrField.first, kNetAdrField.last), typed.whileTyped);
    EXPECT_EQ(committedFieldValue(typed.typed, kNetAdrField.first, kNetAdrField.last, 7), typed.committed);
}

INSTANTIATE_TEST_SUITE_P(Texts, NetAdrFieldTyped,
                         testing::Values(TypedCase{"12", 12, 12}, TypedCase{" 012 ", 12, 12}, TypedCase{"+5", 5, 5},
                                         TypedCase{"-0", 0, 0}, TypedCase{"255", 255, 255},
                                         TypedCase{"300", std::nullopt, 255}, TypedCase{"-4", std::nullopt, 0},
                                         TypedCase{"99999999999999999999", std::nullopt, 255},
                                         TypedCase{"-99999999999999999999", std::nullopt, 0},
                                         TypedCase{"", std::nullopt, 7}, TypedCase{"-", std::nullopt, 7},
                                         TypedCase{"1a", std::nullopt, 7}, TypedCase{"1 2", std::nullopt, 7},
                                         TypedCase{"+-3", std::nullopt, 7}, TypedCase{"0x10", std::nullopt, 7}));

// A number out of range goes to the nearest limit, not back to the 40 held before: 0 becomes 1.
TEST(SerialNoField, StartsAtOne) {
    EXPECT_EQ(typedFieldValue("0", kSerialNoField.first, kSerialNoField.last), std::nullopt);
    EXPECT_EQ(committedFieldValue("0", kSerialNoField.first, kSerialNoField.last, 40), 1);
    EXPECT_EQ(committedFieldValue("70000", kSerialNoField.first, kSerialNoField.last, 40), 65535);
}

}  // namespace
}  // namespace trovex
