#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

// Build-time choices of the app. There is no configuration file: switches, asset folders,
// scaling, audio, analytics, adverts and links are fixed here; the operator's account ids and
// links come from the build's settings (see ConfigSettings.cmake).
class Config {
public:
    Config() = delete;

    // Switches.
    static constexpr bool LOAD_STUB_ASSETS = true;
    static constexpr bool NAVI_USE_IMG_FOR_BG_COL = true;
    static constexpr bool FULLSCREEN_MODE_ON_LAUNCH = false;
    static constexpr bool FULLSCREEN_STRETCH_TO_FIT = false;
    static constexpr bool ENABLE_MARIO_TRANS = true;
    static constexpr bool MULTITOUCH_ENABLED = false;
    static constexpr bool PARALLAXING_ENABLED = false;
    static constexpr bool KEEP_APP_AWAKE = true;
    static constexpr bool BG_MUSIC_LOOP_ENABED = true;
    static constexpr bool ANALYTICS_ENABLED = true;
    static constexpr bool BTN_SFX_ENABLED = true;
    static constexpr bool DISPLAY_RUNTIME_ERRORS_IN_PROD = false;
    static constexpr bool ADS_ENABLED = true;
    static constexpr bool AD_BANNERS_ENABLED = true;
    static constexpr bool AD_INTERSTITIALS_ENABLED = true;
    static constexpr bool AD_AUTO_LAUNCH_INTERSTITIAL_MODE = false;
    static constexpr bool AD_PAGE_AUTO_INCREMENT_PAGE_COUNTER = false;
    static constexpr bool ADMOB_DEBUG_TEST_MODE = false;
    static constexpr bool ADMOB_IS_CHILD_DIRECTED = true;
    static constexpr bool ADMOB_CONSENT_DEBUG = false;
    static constexpr bool ADMOB_CONSENT_TAG_FOR_UNDER_AGE_OF_CONSENT = true;
    static constexpr bool ENABLE_DEBUG_STATS = true;
    static constexpr bool ADMOB_DEBUG_TEST_DEVICE_ENABLED = false;

    // The colour plane's "white" texture comes from the stub atlas.
    static_assert(!NAVI_USE_IMG_FOR_BG_COL || LOAD_STUB_ASSETS);

    // Asset folders and names.
    static inline const std::string ASSET_TEXTUREATLAS_DIR = "textureatlases";
    static inline const std::string ASSET_DATA_DIR = "data";
    static inline const std::string ASSET_AUDIO_DIR = "audio";
    static inline const std::string ASSET_ANIM_DIR = "anim";
    static inline const std::string ASSET_IMG_DIR = "img";
    static inline const std::string AUDIO_SFX_DIR_NAME = "sfx";
    static inline const std::string AUDIO_LANG_DIR_NAME = "lang";
    static inline const std::string AUDIO_ALL_LANG_DIR_NAME = "all";
    static inline const std::string AUDIO_GLOBAL_DIR_NAME = "_global";
    static inline const std::string AUDIO_MUSIC_DIR_NAME = "music";
    static inline const std::string AUDIO_STANDARD_EXT = ".mp3";
    static inline const std::string ATLAS_GRAPHIC_CLASS_PREFIX = "-";
    static inline const std::string SCALE_VARIANT_PREFIX = "~";
    static inline const std::string SCALE_VARIANT_SUFFIX = "x";

    // Scaling: the art board in art points and the asset scale factors that the scaler snaps to.
    static constexpr double SCALER_ART_BASE_W = 1024;
    static constexpr double SCALER_ART_BASE_H = 768;
    static inline const std::string SCALE_ARTBOARD_TO_FIT = "h";
    static constexpr std::array<double, 17> SUPPORTED_ASSET_MANAGER_SCALE_FACTORS = {
        1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3, 3.25, 3.5, 3.75, 4, 4.25, 4.5, 4.75, 5};
    static constexpr bool SCALER_RESTRICT_ASSET_MANAGER_SCALING_TO_SUPPORTED_FACTORS = true;

    // Audio.
    static inline const std::string BG_MUSIC_LOOP_TRACK = "Toy_March_395777";
    static constexpr double BG_MUSIC_VOLUME = 0.1;
    static inline const std::string BTN_SFX_NAME = "click";
    static constexpr double BTN_SFX_VOLUME = 0.2;

    // Analytics. An id holding "XX" in any case is a placeholder: no client is built.
    static const std::string ANALYTICS_TRACKER_ID;
    // Where the hits go: a build setting, like the id.
    static const std::string ANALYTICS_COLLECT_URL;
    static bool isTrackerIdSet(std::string_view trackerId);

    // Adverts. The four unit ids in use are the test units when ADMOB_DEBUG_TEST_MODE is on.
    static constexpr int AD_PAGE_LOADS_PER_FIRST_INTERSTITIAL = -1;
    static constexpr int AD_PAGE_LOADS_PER_INTERSTITIAL = 3;
    static inline const std::string ADMOB_MAX_CONTENT_RATING = "G";
    static const std::string ADMOB_AND_TEST_BANNER_UNIT_ID;
    static const std::string ADMOB_AND_TEST_INTERSTITIAL_UNIT_ID;
    static const std::string ADMOB_IOS_TEST_BANNER_UNIT_ID;
    static const std::string ADMOB_IOS_TEST_INTERSTITIAL_UNIT_ID;
    static const std::string ADMOB_AND_BANNER_UNIT_ID;
    static const std::string ADMOB_AND_INTERSTITIAL_UNIT_ID;
    static const std::string ADMOB_IOS_BANNER_UNIT_ID;
    static const std::string ADMOB_IOS_INTERSTITIAL_UNIT_ID;
    static const std::vector<std::string> ADMOB_CONSENT_TEST_DEVICE_IDS;
    static const std::vector<std::string> ADMOB_DEBUG_TEST_DEVICE_IDS;

    // Links.
    static const std::string APP_STORE_URL_ANDROID;
    static const std::string APP_STORE_URL_IOS;
    static const std::string BRIMWELL_STORE_URL;
    static const std::string NUMBROOK_STORE_URL;
    static const std::string WEBSITE_URL;
    static const std::string SUPPORT_EMAIL_ADDRESS;
    static const std::string SHARE_WEB_SHARER_URL;
    static const std::string SHARE_TWEET_INTENT_URL;

    // A ";"-separated setting as a list; empty items are dropped.
    static std::vector<std::string> splitSettingList(std::string_view list);
};
