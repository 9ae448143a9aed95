#include "core/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

struct Conversion {
    Bytes ansi;
    std::string utf8;
};

// Both ways alike: ASCII, the Cyrillic letters at both ends of the code page, and signs of its
// upper half.
const Conversion bothWays[] = {
    {{'O', 'K', ' ', '1', '2'}, "OK 12"},
    {{0xC0, 0xDF, 0xE0, 0xFF}, "АЯая"},
    {{0xA8, 0xB8}, "Ёё"},
    {{0x88, 0xB9, 0x96}, "€№–"},
    {{}, ""},
};

TEST(CodePage, ConvertsTheControllersTextBothWays) {
    for (const Conversion& c : bothWays) {
        EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    }
}

TEST(CodePage, AByteTheCodePageLeavesUndefinedReadsAsTheReplacementCharacter) {
    EXPECT_EQ(ansiToUtf8({'a', 0x98, 'z'}), "a\xEF\xBF\xBDz");
}

TEST(CodePage, WhatTheCodePageCannotHoldOrIsNotUtf8BecomesOneQuestionMarkEach) {
    const struct {
        std::string utf8;
        Bytes ansi;
    } cases[] = {
        {"Grüße", {'G', 'r', '?', '?', 'e'}},
        {"日本", {'?', '?'}},
        {"a\xF0\x9F\x98\x80z", {'a', '?', 'z'}},  // beyond the 16-bit plane
        {"a\xFFz", {'a', '?', 'z'}},              // no character starts so
        {"a\xD0z", {'a', '?', 'z'}},              // a sequence cut short
        {"a\xE0\x80\x80z", {'a', '?', 'z'}},      // a character spelt too long, with its continuation bytes
        {"\xD0", {'?'}},                          // cut short at the end
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(CodePage, TheControllersCodePageIsKnownByEitherNameAndAnUnknownOneIsNot) {
    EXPECT_TRUE(ansiConvertible());
    EXPECT_TRUE(codePageConvertible("WINDOWS-1251"));
    EXPECT_TRUE(codePageConvertible("CP1251"));
    EXPECT_FALSE(codePageConvertible("NO-SUCH-CODE-PAGE"));
}

}  // namespace
}  // namespace trovex
