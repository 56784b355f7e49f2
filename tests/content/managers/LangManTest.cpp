/*
 * Checks how the chosen language is loaded, stored and applied to layer names, voices, texts and
 * theme fonts. The manager reads its stored key when it first starts, so tests that need a stored
 * value write it before their first LangMan::ref(). What was saved is read back through a second
 * store on the same path. Having no choice is a state of its own: texts and layers fall back to
 * English, while voices are drawn at random.
 */
#include "content/managers/LangMan.hpp"

#include "content/AssetPool.hpp"
#include "content/themes/AppTheme.hpp"
#include "tests/support/TestPaths.hpp"

#include "tests/support/DataFolder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using runtime::KeyValueStore;
using runtime::StoreValue;

namespace {

class Language : public testing::Test {
protected:
    void SetUp() override { testsupport::useFreshDataFolder("lang"); }
    // Has an effect only before the process first calls LangMan::ref(); later the manager has
    // already read its key.
    static void storeBeforeStart(const StoreValue& v) {
        KeyValueStore::ref().set("lang-6", "prefLangKey", v);
    }
    // Opens the store's path anew, so it sees what was written and not what the running store
    // holds. An absent field comes back as monostate.
    static StoreValue storedNow() {
        KeyValueStore db(KeyValueStore::ref().path());
        return db.get("lang-6", "prefLangKey");
    }
};

} // namespace

TEST_F(Language, NothingChosenMeansEnglishFilterAndRandomVoices) {
    LangMan& lang = LangMan::ref();
    EXPECT_EQ(lang.prefLangKey(), std::nullopt);
    auto filter = lang.prefExcludeFilter();
    // regex_match needs the whole name to fit, so the filter has to accept both the text before
    // the key and the "-ui" after it.
    EXPECT_TRUE(std::regex_match("info-title-hin-ui", filter));
    EXPECT_TRUE(std::regex_match("info-title-hin", filter));
    EXPECT_FALSE(std::regex_match("info-title-eng-ui", filter));
    EXPECT_FALSE(std::regex_match("hin-title", filter)); // no hyphen before the key
    // The loop stops once both keys were drawn. With an even draw, 200 tries that miss one of them
    // are practically impossible.
    std::set<std::string> drawn;
    for (int i = 0; i < 200 && drawn.size() < 2; ++i)
        drawn.insert(lang.prefLangKeyOrRandom());
    EXPECT_EQ(drawn, (std::set<std::string>{"eng", "hin"}));
}

TEST_F(Language, HindiChosenExcludesEnglishLayers) {
    storeBeforeStart(std::string("hin"));
    LangMan& lang = LangMan::ref();
    EXPECT_EQ(lang.prefLangKey(), "hin");
    EXPECT_EQ(lang.prefLangKeyOrRandom(), "hin");
    auto filter = lang.prefExcludeFilter();
    EXPECT_TRUE(std::regex_match("set-lang-eng", filter));
    EXPECT_TRUE(std::regex_match("set-lang-eng-ui", filter));
    EXPECT_FALSE(std::regex_match("set-lang-hin-ui", filter));
    EXPECT_FALSE(std::regex_match("set-lang-ENG", filter)); // case counts
}

TEST_F(Language, AStoredValueThatIsNoLanguageKeyIsClearedAtStart) {
    // Text that isn't exactly a key, wrong case included, and values that aren't text at all.
    const StoreValue bad[] = {std::string("fr"), std::string("HIN"), std::string(""), 1.0, true};
    // One process, one LangMan: each value runs in a child of its own.
    for (const StoreValue& v : bad) {
        // The child reports through its exit code: 0 only if the manager has no language and the
        // stored field is gone too.
        EXPECT_EXIT(
            {
                storeBeforeStart(v);
                LangMan::ref();
                bool cleared = !LangMan::ref().prefLangKey() &&
                               std::holds_alternative<std::monostate>(storedNow());
                std::exit(cleared ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Clearing the choice removes the stored value as well, so the next start finds none.
TEST_F(Language, TheChoiceIsStoredAtOnce) {
    LangMan::ref().setPrefLangKey("hin");
    EXPECT_EQ(storedNow(), StoreValue(std::string("hin")));
    LangMan::ref().setPrefLangKey(std::nullopt);
    EXPECT_EQ(storedNow(), StoreValue(std::monostate{}));
}

TEST_F(Language, AFailedWriteIsReportedOnceAndTheRunKeepsTheChoice) {
    // Has to succeed, so it comes before writes to this store are made to fail.
    storeBeforeStart(std::string("eng"));
    testsupport::failWritesToStore(KeyValueStore::ref().path(), "lang-6");
    testing::internal::CaptureStderr();
    // Three failing writes that end on "hin" while the file keeps "eng", so the last two checks
    // can tell the running choice from the stored one.
    LangMan::ref().setPrefLangKey("hin");
    LangMan::ref().setPrefLangKey("eng");
    LangMan::ref().setPrefLangKey("hin");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("store \"lang-6\", field \"prefLangKey\""), std::string::npos) << err;
    // One newline means one report for all three failures.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(LangMan::ref().prefLangKey(), "hin");
    EXPECT_EQ(storedNow(), StoreValue(std::string("eng")));
}

TEST(LangKeys, OnlyTheTwoKeysExist) {
    EXPECT_EQ(LangMan::langKeys, (std::array<std::string, 2>{"eng", "hin"}));
    EXPECT_TRUE(LangMan::doesLangKeyExist("eng"));
    EXPECT_TRUE(LangMan::doesLangKeyExist("hin"));
    // "hin_src" is a field name in the copy texts below, not a language.
    EXPECT_FALSE(LangMan::doesLangKeyExist("hin_src"));
    EXPECT_FALSE(LangMan::doesLangKeyExist(""));
}

namespace {

// The pool's "copy" object as the boot scene's load leaves it.
void poolCopy() {
    // The object registered as "copy" wraps its texts in a further "copy" level. One entry has no
    // Hindi text, for the missing-text test.
    AssetPool::ref().addObject("copy",
                               std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({
        "copy": {
            "cancel": {"eng": "Cancel", "hin": "jn~n", "hin_src": "रद्द", "info": "alert"},
            "only_english": {"eng": "Only", "info": "no Hindi yet"}
        }})")));
}

} // namespace

TEST_F(Language, TextsInTheChosenLanguageOrEnglishWhileNoneIsChosen) {
    poolCopy();
    LangMan& lang = LangMan::ref();
    EXPECT_EQ(lang.localString("cancel"), "Cancel");
    lang.setPrefLangKey("hin");
    EXPECT_EQ(lang.localString("cancel"), "jn~n");
    lang.setPrefLangKey("eng");
    EXPECT_EQ(lang.localString("cancel"), "Cancel");
}

// Two ways to miss: a key that doesn't exist, and a key without a text in the chosen language. The
// second doesn't fall back to English.
TEST_F(Language, AMissingTextIsAWiringError) {
    poolCopy();
    LangMan& lang = LangMan::ref();
    EXPECT_THROW(lang.localString("reset"), std::runtime_error);
    lang.setPrefLangKey("hin");
    EXPECT_THROW(lang.localString("only_english"), std::runtime_error);
}

// The pool is left unfilled here, and the lookup must throw instead of returning a blank text.
TEST_F(Language, TextsBeforeThePoolHasThemAreAnError) {
    EXPECT_THROW(LangMan::ref().localString("cancel"), std::runtime_error);
}

TEST_F(Language, TheThemeFontsFollowTheLanguage) {
    if (!std::filesystem::exists(testsupport::assetsDir() + "/fonts"))
        GTEST_SKIP() << "the stand-in pack is not built";
    // Set before the theme is first used, so its fonts can be found.
    ui::Theme::setFontsFolder(testsupport::assetsDir() + "/fonts");
    storeBeforeStart(std::string("fr")); // cleared at start: the theme hears "no language"
    auto& lang = LangMan::ref();
    // The theme gets an empty key for "no language" and then uses the same font as for English.
    EXPECT_EQ(AppTheme::ref().langKey(), "");
    EXPECT_EQ(AppTheme::ref().fontName(), AppTheme::ArialRegular);
    lang.setPrefLangKey(std::string("hin"));
    EXPECT_EQ(AppTheme::ref().langKey(), "hin");
    EXPECT_EQ(AppTheme::ref().fontName(), "PelmoraHindiLegacy");
    lang.setPrefLangKey(std::string("eng"));
    EXPECT_EQ(AppTheme::ref().fontName(), AppTheme::ArialRegular);
}
