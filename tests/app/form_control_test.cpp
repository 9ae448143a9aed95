#include "app/form/form_control.h"
#include "core/catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace trovex {
namespace {

// The handlers look up the catalogue's names among the form's controls: a name that is none of
// them would leave its caption or font unset without a word.
TEST(FormControls, EveryNameInTheCataloguesTablesIsAControlOfTheForm) {
    for (const CaptionRow& row : catalogue::captions()) EXPECT_TRUE(formControlNamed(row.control)) << row.control;
    for (const FontRow& row : catalogue::fonts()) EXPECT_TRUE(formControlNamed(row.control)) << row.control;
    for (const CharsetRow& row : catalogue::charsets()) EXPECT_TRUE(formControlNamed(row.control)) << row.control;
}

TEST(FormControls, EachControlIsFoundByItsOwnNameAndNoOther) {
    std::set<std::string_view> names;
    for (const FormControl control : formControls) {
        EXPECT_TRUE(names.insert(controlName(control)).second) << controlName(control);
        EXPECT_EQ(formControlNamed(controlName(control)), control) << controlName(control);
    }
    EXPECT_EQ(formControlNamed("btprog"), std::nullopt);
    EXPECT_EQ(formControlNamed(""), std::nullopt);
}

}  // namespace
}  // namespace trovex
