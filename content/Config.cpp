/*
 * Copies the build's settings into the constants that the rest of the app reads, and holds two
 * small helpers for such settings. The constants are filled at start-up from top to bottom, so one
 * that depends on another must stand below it. Static initialisers in other source files cannot
 * count on them being ready.
 */
#include "content/Config.hpp"

#include "content/ConfigSettings.hpp"

#include <algorithm>
#include <cctype>

namespace {

std::string unitId(const char* operatorUnit, const std::string& testUnit) {
    // The switch is a compile-time constant, so all four units change together; while it is false
    // the operator's units are taken.
    return Config::ADMOB_DEBUG_TEST_MODE ? testUnit : std::string(operatorUnit);
}

} // namespace

namespace cs = config_settings;

// The test units are defined first: the units in use may be copied from them.
const std::string Config::ADMOB_AND_TEST_BANNER_UNIT_ID = cs::ADMOB_AND_TEST_BANNER_UNIT_ID;
const std::string Config::ADMOB_AND_TEST_INTERSTITIAL_UNIT_ID =
    cs::ADMOB_AND_TEST_INTERSTITIAL_UNIT_ID;
const std::string Config::ADMOB_IOS_TEST_BANNER_UNIT_ID = cs::ADMOB_IOS_TEST_BANNER_UNIT_ID;
const std::string Config::ADMOB_IOS_TEST_INTERSTITIAL_UNIT_ID =
    cs::ADMOB_IOS_TEST_INTERSTITIAL_UNIT_ID;
const std::string Config::ADMOB_AND_BANNER_UNIT_ID =
    unitId(cs::ADMOB_AND_BANNER_UNIT_ID, ADMOB_AND_TEST_BANNER_UNIT_ID);
const std::string Config::ADMOB_AND_INTERSTITIAL_UNIT_ID =
    unitId(cs::ADMOB_AND_INTERSTITIAL_UNIT_ID, ADMOB_AND_TEST_INTERSTITIAL_UNIT_ID);
const std::string Config::ADMOB_IOS_BANNER_UNIT_ID =
    unitId(cs::ADMOB_IOS_BANNER_UNIT_ID, ADMOB_IOS_TEST_BANNER_UNIT_ID);
const std::string Config::ADMOB_IOS_INTERSTITIAL_UNIT_ID =
    unitId(cs::ADMOB_IOS_INTERSTITIAL_UNIT_ID, ADMOB_IOS_TEST_INTERSTITIAL_UNIT_ID);
const std::vector<std::string> Config::ADMOB_CONSENT_TEST_DEVICE_IDS =
    splitSettingList(cs::ADMOB_CONSENT_TEST_DEVICE_IDS);
const std::vector<std::string> Config::ADMOB_DEBUG_TEST_DEVICE_IDS =
    splitSettingList(cs::ADMOB_DEBUG_TEST_DEVICE_IDS);

const std::string Config::ANALYTICS_TRACKER_ID = cs::ANALYTICS_TRACKER_ID;
const std::string Config::ANALYTICS_COLLECT_URL = cs::ANALYTICS_COLLECT_URL;

const std::string Config::APP_STORE_URL_ANDROID = cs::APP_STORE_URL_ANDROID;
const std::string Config::APP_STORE_URL_IOS = cs::APP_STORE_URL_IOS;
const std::string Config::BRIMWELL_STORE_URL = cs::BRIMWELL_STORE_URL;
const std::string Config::NUMBROOK_STORE_URL = cs::NUMBROOK_STORE_URL;
const std::string Config::WEBSITE_URL = cs::WEBSITE_URL;
const std::string Config::SUPPORT_EMAIL_ADDRESS = cs::SUPPORT_EMAIL_ADDRESS;
const std::string Config::SHARE_WEB_SHARER_URL = cs::SHARE_WEB_SHARER_URL;
const std::string Config::SHARE_TWEET_INTENT_URL = cs::SHARE_TWEET_INTENT_URL;

bool Config::isTrackerIdSet(std::string_view trackerId) {
    std::string lower(trackerId);
    // Works on a lower-case copy, so "aXxb" becomes "axxb" and is refused. The lambda takes
    // unsigned char because std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("xx") == std::string::npos;
}

std::vector<std::string> Config::splitSettingList(std::string_view list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        // Without a further ";" find returns npos, and the minimum turns that into the rest of the
        // text. For "a;;b" the rounds see "a", then an empty item that is dropped, then "b".
        // Spaces are kept.
        size_t end = std::min(list.find(';'), list.size());
        if (end > 0) items.emplace_back(list.substr(0, end));
        // Skips the item and its separator. The last item has no separator, and remove_prefix must
        // not be asked for more than is left.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return items;
}
