# The operator's settings: account ids and links that belong to whoever publishes the app.
# Set them at configure time (cmake --preset release -DPELMORA_ANALYTICS_TRACKER_ID=...); the
# defaults are harmless placeholders. Lists take CMake's ";" separator.
set(PELMORA_ANALYTICS_TRACKER_ID "UA-XXXXXXXX-X" CACHE STRING "Analytics tracking id (one holding XX counts as unset)")
set(PELMORA_ANALYTICS_COLLECT_URL "https://analytics.example.com/collect" CACHE STRING "Where analytics hits are posted (http or https)")
set(PELMORA_ADMOB_AND_BANNER_UNIT_ID "ca-app-pub-XXXX/android-banner" CACHE STRING "Android banner ad unit id")
set(PELMORA_ADMOB_AND_INTERSTITIAL_UNIT_ID "ca-app-pub-XXXX/android-interstitial" CACHE STRING "Android interstitial ad unit id")
set(PELMORA_ADMOB_IOS_BANNER_UNIT_ID "ca-app-pub-XXXX/ios-banner" CACHE STRING "iOS banner ad unit id")
set(PELMORA_ADMOB_IOS_INTERSTITIAL_UNIT_ID "ca-app-pub-XXXX/ios-interstitial" CACHE STRING "iOS interstitial ad unit id")
set(PELMORA_ADMOB_AND_TEST_BANNER_UNIT_ID "test/android-banner" CACHE STRING "Ad network's public test banner unit, Android")
set(PELMORA_ADMOB_AND_TEST_INTERSTITIAL_UNIT_ID "test/android-interstitial" CACHE STRING "Ad network's public test interstitial unit, Android")
set(PELMORA_ADMOB_IOS_TEST_BANNER_UNIT_ID "test/ios-banner" CACHE STRING "Ad network's public test banner unit, iOS")
set(PELMORA_ADMOB_IOS_TEST_INTERSTITIAL_UNIT_ID "test/ios-interstitial" CACHE STRING "Ad network's public test interstitial unit, iOS")
set(PELMORA_ADMOB_CONSENT_TEST_DEVICE_IDS "" CACHE STRING "Hashed device ids for the consent debug mode (list)")
set(PELMORA_ADMOB_DEBUG_TEST_DEVICE_IDS "" CACHE STRING "Hashed device ids for ad test devices (list)")
set(PELMORA_APP_STORE_URL_ANDROID "https://example.com/store/android/pelmora-hindi" CACHE STRING "The app's own store page, Android")
set(PELMORA_APP_STORE_URL_IOS "https://example.com/store/ios/pelmora-hindi" CACHE STRING "The app's own store page, iOS")
set(PELMORA_BRIMWELL_STORE_URL "https://example.com/store/android/brimwell" CACHE STRING "Store page of the promoted app Brimwell")
set(PELMORA_NUMBROOK_STORE_URL "https://example.com/store/android/numbrook" CACHE STRING "Store page of the promoted app Numbrook")
set(PELMORA_WEBSITE_URL "https://example.com/" CACHE STRING "The maker's web site")
set(PELMORA_SUPPORT_EMAIL_ADDRESS "support@example.com" CACHE STRING "Support mail address")
set(PELMORA_SHARE_WEB_SHARER_URL "https://social.example.com/sharer/sharer.php" CACHE STRING "Web sharer link")
set(PELMORA_SHARE_TWEET_INTENT_URL "https://microblog.example.com/intent/tweet" CACHE STRING "Tweet intent link")

# Values go into C++ string literals: escape backslashes and quotes.
foreach(name ANALYTICS_TRACKER_ID ANALYTICS_COLLECT_URL ADMOB_AND_BANNER_UNIT_ID ADMOB_AND_INTERSTITIAL_UNIT_ID
        ADMOB_IOS_BANNER_UNIT_ID ADMOB_IOS_INTERSTITIAL_UNIT_ID ADMOB_AND_TEST_BANNER_UNIT_ID
        ADMOB_AND_TEST_INTERSTITIAL_UNIT_ID ADMOB_IOS_TEST_BANNER_UNIT_ID
        ADMOB_IOS_TEST_INTERSTITIAL_UNIT_ID ADMOB_CONSENT_TEST_DEVICE_IDS
        ADMOB_DEBUG_TEST_DEVICE_IDS APP_STORE_URL_ANDROID APP_STORE_URL_IOS BRIMWELL_STORE_URL
        NUMBROOK_STORE_URL WEBSITE_URL SUPPORT_EMAIL_ADDRESS SHARE_WEB_SHARER_URL
        SHARE_TWEET_INTENT_URL)
    string(REPLACE "\\" "\\\\" value "${PELMORA_${name}}")
    string(REPLACE "\"" "\\\"" value "${value}")
    set(PELMORA_CFG_${name} "${value}")
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/content/ConfigSettings.hpp.in"
               "${CMAKE_BINARY_DIR}/generated/content/ConfigSettings.hpp" @ONLY)
# The analytics client's own default address is the same setting; platform code cannot see
# content's header, so it gets one of its own.
configure_file("${CMAKE_SOURCE_DIR}/platform/analytics/CollectAddress.hpp.in"
               "${CMAKE_BINARY_DIR}/generated/platform/analytics/CollectAddress.hpp" @ONLY)
