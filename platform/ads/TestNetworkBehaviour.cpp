/*
 * Turns the text of the --ads option into a settings object. The text is split at commas and each
 * item at its first equals sign; the key picks a function from a table, which checks the value and
 * writes the fields. Settings that are not named keep their defaults, and a repeated key is
 * applied over the earlier one. The first bad item ends the parsing with an exception, so no
 * half-read result is returned.
 */
#include "platform/ads/TestNetworkBehaviour.hpp"

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace ads {

namespace {

using Setter = std::function<void(TestNetworkBehaviour&, const std::string&)>;

// Marked noreturn because choose() ends in this call without returning a value.
[[noreturn]] void bad(const std::string& key, const std::string& value) {
    throw std::invalid_argument("--ads: " + key + " does not take \"" + value + "\"");
}

bool choose(const std::string& key, const std::string& value, const char* yes, const char* no) {
    if (value == yes) return true;
    if (value == no) return false;
    bad(key, value);
}

// Reads a list separated by slashes: "fill/3/fill" gives {0, 3, 0}.
std::vector<int> outcomes(const std::string& key, const std::string& value) {
    std::vector<int> out;
    std::stringstream in(value);
    for (std::string item; std::getline(in, item, '/');) {
        if (item == "fill") {
            out.push_back(0);
            continue;
        }
        std::size_t used = 0;
        int code = -1;
        try {
            code = std::stoi(item, &used);
        } catch (const std::exception&) {
        }
        // stoi stops at the first character that does not fit, so "3x" has 1 of 2 characters used
        // and is refused. For an empty item both sizes are 0, and it is the code, still -1, that
        // refuses it.
        if (used != item.size() || code < 0) bad(key, value);
        out.push_back(code);
    }
    // An empty value gets here, as getline finds no item in it.
    if (out.empty()) bad(key, value);
    return out;
}

const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"consent",
         [](auto& b, auto& v) {
             b.consentRequired = choose("consent", v, "required", "not-required");
         }},
        {"consent-update",
         [](auto& b, auto& v) {
             b.consentUpdateFails = choose("consent-update", v, "fail", "ok");
         }},
        {"form",
         [](auto& b, const std::string& v) {
             if (v != "ok" && v != "fail" && v != "none") bad("form", v);
             b.consentFormAvailable = v != "none";
             b.consentFormLoadFails = v == "fail";
         }},
        {"banner", [](auto& b, auto& v) { b.bannerOutcomes = outcomes("banner", v); }},
        {"interstitial",
         [](auto& b, const std::string& v) {
             b.interstitialsSupported = v != "unsupported";
             // With "unsupported" the outcome list is left as it was.
             if (b.interstitialsSupported) b.interstitialOutcomes = outcomes("interstitial", v);
         }},
        {"play-services",
         [](auto& b, const std::string& v) {
             if (v == "ok")
                 b.playServices = PlayServices::Available;
             else if (v == "fixable")
                 b.playServices = PlayServices::MissingFixable;
             else if (v == "missing")
                 b.playServices = PlayServices::Missing;
             else
                 bad("play-services", v);
         }},
        {"delay",
         [](auto& b, const std::string& v) {
             std::size_t used = 0;
             try {
                 b.delay = std::stod(v, &used);
             } catch (const std::exception&) {
             }
             // Written as a negated range so that NaN, which fails both comparisons, is refused
             // too.
             if (used != v.size() || !(b.delay >= 0 && b.delay <= 60)) bad("delay", v);
         }},
    };
    return table;
}

} // namespace

TestNetworkBehaviour TestNetworkBehaviour::parse(const std::string& text) {
    TestNetworkBehaviour b;
    // Must be the whole text: within a list "off" has no equals sign and is refused as an unknown
    // setting.
    if (text == "off") {
        b.supported = false;
        return b;
    }
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        auto eq = item.find('=');
        std::string key = item.substr(0, eq);
        auto it = setters().find(key);
        // Without an equals sign eq is npos and the key is the whole item. The check must come
        // before eq + 1 is used, which would wrap round to 0.
        if (eq == std::string::npos || it == setters().end())
            throw std::invalid_argument("--ads: unknown setting \"" + item + "\"");
        it->second(b, item.substr(eq + 1));
    }
    return b;
}

} // namespace ads
