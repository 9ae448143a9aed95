/*
 * Checks the text catalogue by walking its tables and by looking single entries up. The walks over
 * messages and charsets hold for each row, so a new row is covered as soon as it is added, while
 * the fixed counts have to be changed with the tables. The lookups compare whole texts, byte for
 * byte, and cover what a missing entry gives. The tests share no state and can run in any order.
 */
#include "core/catalogue/catalogue.h"
#include "core/text_id.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace trovex {
namespace {

// Inserting into the set reports a key already seen, so two rows with one key fail here. A row
// must have both texts, although the lookup could fall back to English for an empty Russian one.
TEST(Catalogue, EveryKeyHasTextsInBothLanguages) {
    std::set<int> keys;
    for (const MessageRow& row : catalogue::messages()) {
        EXPECT_TRUE(keys.insert(row.key).second) << "duplicate IDS_" << row.key;
        EXPECT_FALSE(row.english.empty()) << "IDS_" << row.key;
        EXPECT_FALSE(row.russian.empty()) << "IDS_" << row.key;
    }
    // The 104 message keys up to IDS_142; texts of our own are numbered from IDS_200.
    EXPECT_EQ(std::distance(keys.begin(), keys.lower_bound(200)), 104);
    // The set is ordered, so the key just before the first one at or above 200 is the highest of
    // the lower group.
    EXPECT_EQ(*std::prev(keys.lower_bound(200)), 142);
}

// One expected text; the number of its key names the row when the comparison fails.
struct ExactText {
    TextId key;
    Language language;
    std::string_view text;
};

// Leading, trailing and doubled blanks are part of these texts: "Serial number  is " has two
// blanks inside and one at its end. Some Russian entries are in Latin letters, such as "BOOT", and
// must stay so.
const ExactText exactTexts[] = {
    {TextId::logFileName, Language::Russian, "TrovexUpdate.log"},
    {TextId::logTimeFormat, Language::Russian, "dd-mm-yyyy hh:nn:ss | "},
    {TextId::serialNumber, Language::English, "Serial number  is "},
    {TextId::invalidAddress, Language::English, "Entered an invalid address - \""},
    {TextId::openDoorSent, Language::English, "Sent command - \"open door\"."},
    {TextId::serialCommKey, Language::Russian, "HARDWARE\\DEVICEMAP\\SERIALCOMM"},
    {TextId::cannotSetSpeed, Language::English, " (Bad)- can not set the required speed!"},
    {TextId::imageFileFilter, Language::Russian, " (*.rom)|*.ROM;*.BIN|All files (*.*)|*.*"},
    {TextId::stopBanner, Language::Russian, "------ Stop program  ------"},
    {TextId::bootKeyword, Language::Russian, "BOOT"},
    {TextId::exchangeFailed, Language::Russian, "Except"},
    {TextId::availableConverters, Language::Russian, "Доступно конвертеров - "},
    {TextId::availableConvertersEnd, Language::Russian, "."},
    {TextId::addressChangedFrom, Language::Russian, "Сетевой адрес успешно установлен с"},
    {TextId::descriptionSerials, Language::Russian, "Заводские номера контроллеров:"},
    {TextId::scanVersionLabel, Language::Russian, " Версия"},
    {TextId::firmwareNotRunning, Language::Russian, "Не обнаружен перезапуск контроллера."},
    {TextId::allSerialNos, Language::Russian, "Без ограничений"},
    {TextId::checkCaption, Language::Russian, "Опрос"},
    {TextId::scanCaption, Language::Russian, "Поиск"},
    {TextId::viewInfoCaption, Language::Russian, "Описание"},
};

TEST(Catalogue, TextsAreExact) {
    for (const ExactText& expected : exactTexts) {
        EXPECT_EQ(catalogue::message(expected.key, expected.language), expected.text)
            << "IDS_" << static_cast<int>(expected.key);
    }
}

// The word and both lines are compared within one language, so changing the word means changing
// the start of both lines with it.
TEST(Catalogue, ProgressLinesInEachLanguageContainTheProgressWord) {
    for (const Language language : {Language::English, Language::Russian}) {
        const std::string_view word = catalogue::message(TextId::progressWord, language);
        EXPECT_TRUE(catalogue::message(TextId::progressPrefix, language).starts_with(word));
        EXPECT_TRUE(catalogue::message(TextId::progressComplete, language).starts_with(word));
    }
}

// An empty Russian text gives the English one, but a key with no row gives an empty text in both
// languages instead of failing.
TEST(Catalogue, LookupFallsBackToEnglishAndGivesNothingForUnknownKeys) {
    EXPECT_EQ(catalogue::textIn("Scan", "", Language::Russian), "Scan");
    EXPECT_EQ(catalogue::textIn("Scan", "Поиск", Language::Russian), "Поиск");
    EXPECT_EQ(catalogue::textIn("Scan", "Поиск", Language::English), "Scan");
    // The converter's answer words and the fallback port marker are the link's, not texts.
    for (const int unknown : {-1, 6, 19, 85, 89, 90, 143}) {
        EXPECT_EQ(catalogue::message(static_cast<TextId>(unknown), Language::English), "") << unknown;
        EXPECT_EQ(catalogue::message(static_cast<TextId>(unknown), Language::Russian), "") << unknown;
    }
    EXPECT_EQ(catalogue::caption("Memo1", Language::English), "");
}

// Captions are found by control name. The blank at the end of "Port converter " is part of the
// text.
TEST(Catalogue, CaptionTable) {
    ASSERT_EQ(catalogue::captions().size(), 16u);
    EXPECT_EQ(catalogue::caption("TfmMain", Language::Russian), "Trovex update V1.7");
    EXPECT_EQ(catalogue::caption("GroupBox3", Language::English), "Port converter ");
    EXPECT_EQ(catalogue::caption("GroupBox2", Language::Russian), "Заводской №");
    EXPECT_EQ(catalogue::caption("btSetNewNA", Language::Russian), "Уст. новый адрес");
    EXPECT_EQ(catalogue::caption("ppmWriteLogInfo", Language::Russian), "Вести LOG");
}

// The listed names expect the Russian charset in Russian; any other row expects the default one.
// In English the default is expected for all rows, listed or not.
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
