#include "core/catalogue/catalogue.h"
#include "core/text_id.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace trovex {
namespace {

TEST(Catalogue, EveryKeyHasTextsInBothLanguages) {
    std::set<int> keys;
    for (const MessageRow& row : catalogue::messages()) {
        EXPECT_TRUE(keys.insert(row.key).second) << "duplicate IDS_" << row.key;
        EXPECT_FALSE(row.english.empty()) << "IDS_" << row.key;
        EXPECT_FALSE(row.russian.empty()) << "IDS_" << row.key;
    }
    // The 107 message keys up to IDS_142; texts of our own are numbered from IDS_200.
    EXPECT_EQ(std::distance(keys.begin(), keys.lower_bound(200)), 107);
    EXPECT_EQ(*std::prev(keys.lower_bound(200)), 142);
}

struct ExactText {
    int key;
    Language language;
    std::string_view text;
};

const ExactText exactTexts[] = {
    {IDS_0, Language::Russian, "TrovexUpdate.log"},
    {IDS_1, Language::Russian, "dd-mm-yyyy hh:nn:ss | "},
    {IDS_9, Language::English, "Serial number  is "},
    {IDS_18, Language::English, "Entered an invalid address - \""},
    {IDS_82, Language::English, "Sent command - \"open door\"."},
    {IDS_84, Language::Russian, "HARDWARE\\DEVICEMAP\\SERIALCOMM"},
    {IDS_87, Language::English, " (Bad)- can not set the required speed!"},
    {IDS_115, Language::Russian, " (*.rom)|*.ROM;*.BIN|All files (*.*)|*.*"},
    {IDS_119, Language::Russian, "------ Stop program  ------"},
    {IDS_63, Language::Russian, "BOOT"},
    {IDS_89, Language::Russian, "K640-Torvo S/N:"},
    {IDS_2, Language::Russian, "Except"},
    {IDS_95, Language::Russian, "Доступно конвертеров - "},
    {IDS_96, Language::Russian, "."},
    {IDS_27, Language::Russian, "Сетевой адрес успешно установлен с"},
    {IDS_107, Language::Russian, "Заводские номера контроллеров:"},
    {IDS_123, Language::Russian, " Версия"},
    {IDS_83, Language::Russian, "Не обнаружен перезапуск контроллера."},
    {IDS_108, Language::Russian, "Без ограничений"},
    {IDS_113, Language::Russian, "Опрос"},
    {IDS_114, Language::Russian, "Поиск"},
    {IDS_118, Language::Russian, "Описание"},
};

TEST(Catalogue, TextsAreExact) {
    for (const ExactText& expected : exactTexts) {
        EXPECT_EQ(catalogue::message(expected.key, expected.language), expected.text) << "IDS_" << expected.key;
    }
}

TEST(Catalogue, ProgressLinesInEachLanguageContainTheProgressWord) {
    for (const Language language : {Language::English, Language::Russian}) {
        const std::string_view word = catalogue::message(IDS_67, language);
        EXPECT_TRUE(catalogue::message(IDS_66, language).starts_with(word));
        EXPECT_TRUE(catalogue::message(IDS_70, language).starts_with(word));
    }
}

TEST(Catalogue, LookupFallsBackToEnglishAndGivesNothingForUnknownKeys) {
    EXPECT_EQ(catalogue::textIn("Scan", "", Language::Russian), "Scan");
    EXPECT_EQ(catalogue::textIn("Scan", "Поиск", Language::Russian), "Поиск");
    EXPECT_EQ(catalogue::textIn("Scan", "Поиск", Language::English), "Scan");
    for (const int unknown : {-1, 6, 19, 143}) {
        EXPECT_EQ(catalogue::message(unknown, Language::English), "") << unknown;
        EXPECT_EQ(catalogue::message(unknown, Language::Russian), "") << unknown;
    }
    EXPECT_EQ(catalogue::caption("Memo1", Language::English), "");
}

TEST(Catalogue, CaptionTable) {
    ASSERT_EQ(catalogue::captions().size(), 16u);
    EXPECT_EQ(catalogue::caption("TfmMain", Language::Russian), "Trovex update V1.7");
    EXPECT_EQ(catalogue::caption("GroupBox3", Language::English), "Port converter ");
    EXPECT_EQ(catalogue::caption("GroupBox2", Language::Russian), "Заводской №");
    EXPECT_EQ(catalogue::caption("btSetNewNA", Language::Russian), "Уст. новый адрес");
    EXPECT_EQ(catalogue::caption("ppmWriteLogInfo", Language::Russian), "Вести LOG");
}

TEST(Catalogue, RussianCharsetOnlyWhereListed) {
    const std::set<std::string_view> russian{"GroupBox2", "btCheckSN", "seSN",   "GroupBox3", "btCOMrescan",
                                             "cbPort",    "Image",     "btProg", "Memo1",     "sbBar"};
    ASSERT_EQ(catalogue::charsets().size(), 16u);
    for (const CharsetRow& row : catalogue::charsets()) {
        EXPECT_EQ(catalogue::charset(row, Language::English), FontCharset::Default) << row.control;
        EXPECT_EQ(catalogue::charset(row, Language::Russian),
                  russian.contains(row.control) ? FontCharset::Russian : FontCharset::Default)
            << row.control;
    }
}

}  // namespace
}  // namespace trovex
