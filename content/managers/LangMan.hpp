#pragma once
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Singleton.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

// The interface language, English or Hindi, stored in "lang-6" once the child has chosen it.
// Until then texts and art filters are English and voices pick a language at random.
class LangMan : public runtime::Singleton<LangMan> {
public:
    static inline const std::string LANG_ENG = "eng";
    static inline const std::string LANG_HIN = "hin";
    // Language button i of the gate and the settings stands for key i.
    static inline const std::array<std::string, 2> langKeys = {LANG_ENG, LANG_HIN};

    static inline const std::string SO_KEY = "lang-6";
    static inline const std::string FIELD_PREF_LANG_KEY = "prefLangKey";

    LangMan(const LangMan&) = delete;
    LangMan& operator=(const LangMan&) = delete;

    static bool doesLangKeyExist(std::string_view key);

    // Null while no language is chosen.
    const std::optional<std::string>& prefLangKey() const { return prefLangKey_; }
    // Stores any text (or null) at once and has the theme follow it.
    void setPrefLangKey(const std::optional<std::string>& key);
    // The chosen key, or while none is chosen a key drawn afresh at every call.
    std::string prefLangKeyOrRandom() const;

    // The interface text of a key in the chosen language (English while none); an unknown
    // key is a wiring error and throws.
    std::string localString(const std::string& key);

    // Matches art layer names of the other language: a hyphen directly before its key.
    std::regex prefExcludeFilter() const;

private:
    friend class runtime::Singleton<LangMan>;
    LangMan();
    const std::string& langKeyOrEnglish() const;
    const nlohmann::json& copyTable();
    void applyToTheme() const;

    runtime::NamedStore store_;
    std::optional<std::string> prefLangKey_;
    std::optional<nlohmann::json> copy_;
};
