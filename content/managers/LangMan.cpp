/*
 * Keeps the chosen interface language in a store and serves what depends on it: the texts, a
 * filter for art layers and the theme's language. Construction restores the stored key, and
 * setPrefLangKey changes member, store and theme in that order. Texts come from a table copied out
 * of the asset pool at the first request.
 */
#include "content/managers/LangMan.hpp"

#include "app/utils/RandomSource.hpp"
#include "app/utils/Warning.hpp"
#include "content/AssetPool.hpp"
#include "content/themes/AppTheme.hpp"

#include <algorithm>
#include <stdexcept>

namespace {

// The pool's "copy" object (the parsed copy.json); the boot scene loads the pool before any
// text is asked for.
std::shared_ptr<const nlohmann::json> pooledCopyObject() {
    auto copy = AssetPool::ref().getObject("copy");
    if (!copy) throw std::runtime_error("LangMan.localString: the interface texts are not loaded");
    return copy;
}

} // namespace

LangMan::LangMan() : store_(SO_KEY) {
    prefLangKey_ = store_.getString(FIELD_PREF_LANG_KEY);
    // A value that is no language key is cleared without a message.
    bool stored = store_.has(FIELD_PREF_LANG_KEY) &&
                  !std::holds_alternative<std::monostate>(store_.get(FIELD_PREF_LANG_KEY));
    // A stored null is left as it is. Only this clearing path informs the theme during
    // construction; a valid stored key does not.
    if (stored && !(prefLangKey_ && doesLangKeyExist(*prefLangKey_))) setPrefLangKey(std::nullopt);
}

bool LangMan::doesLangKeyExist(std::string_view key) {
    return std::find(langKeys.begin(), langKeys.end(), key) != langKeys.end();
}

// The key is not checked here: test it with doesLangKeyExist first, since localString raises for a
// language without texts.
void LangMan::setPrefLangKey(const std::optional<std::string>& key) {
    prefLangKey_ = key;
    runtime::StoreValue value =
        key ? runtime::StoreValue(*key) : runtime::StoreValue(std::monostate{});
    store_.set(FIELD_PREF_LANG_KEY, value); // the store reports a write the file does not take
    applyToTheme();
}

void LangMan::applyToTheme() const {
    try {
        AppTheme::ref().setLangKey(prefLangKey_.value_or(""));
    } catch (const std::exception& e) {
        // Without its fonts the theme cannot start; the texts still follow the language.
        Warning::issue(std::string("LangMan: the theme cannot take the language: ") + e.what());
    }
}

std::string LangMan::prefLangKeyOrRandom() const {
    if (prefLangKey_) return *prefLangKey_;
    // A caller that needs one language for several sounds must keep the result.
    return langKeys[size_t(RandomSource::shared().nextInt(0, int(langKeys.size()) - 1))];
}

const std::string& LangMan::langKeyOrEnglish() const {
    // Both branches are lvalues of one type, so no temporary is bound; the reference holds only
    // until the next setPrefLangKey.
    return prefLangKey_ ? *prefLangKey_ : LANG_ENG;
}

const nlohmann::json& LangMan::copyTable() {
    if (!copy_) {
        auto copy = pooledCopyObject();
        auto table = copy->find("copy");
        if (table == copy->end() || !table->is_object())
            throw std::runtime_error("LangMan.localString: \"copy\" holds no text table");
        // Filled after the checks, so a failed call tries the pool again next time.
        copy_ = *table;
    }
    return *copy_;
}

std::string LangMan::localString(const std::string& key) {
    const auto& table = copyTable();
    auto entry = table.find(key);
    if (entry == table.end())
        throw std::runtime_error("LangMan.localString: no text for \"" + key + "\"");
    // On a value that is no object, find returns end(), so a malformed entry raises too. English
    // does not stand in for a missing Hindi text.
    auto text = entry->find(langKeyOrEnglish());
    if (text == entry->end() || !text->is_string())
        throw std::runtime_error("LangMan.localString: \"" + key + "\" has no \"" +
                                 langKeyOrEnglish() + "\" text");
    return text->get<std::string>();
}

std::regex LangMan::prefExcludeFilter() const {
    const std::string& chosen = langKeyOrEnglish();
    auto other = std::find_if(langKeys.begin(), langKeys.end(),
                              [&](const std::string& k) { return k != chosen; });
    // With two distinct keys, one always differs from the chosen one. While English applies,
    // "title-hin" and "title-hin-2" match and "title-eng" does not.
    return std::regex("^(.*)-" + *other + "(-{0,1}(.*))$");
}
