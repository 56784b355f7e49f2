// libstdc++'s regex sets off a false "may be used uninitialized" under the sanitizers; the
// warning is placed in its headers, so it is turned off before any of them is read.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "app/core/AssetMan.hpp"

#include "app/core/Scaler.hpp"
#include "app/media/AudioMan.hpp"
#include "app/utils/DateUtils.hpp"
#include "content/Config.hpp"
#include "platform/runtime/InstallFolder.hpp"

#include <chrono>
#include <filesystem>
#include <regex>
#include <stdexcept>

namespace {

// Purging one manager cancels the delayed sounds of its key only, so no two live managers may
// share one, however fast they are made.
std::string lastStamp;
unsigned ties = 0;

std::string uniqueKey() {
    std::string stamp =
        DateUtils::convertDateToTimestamp(std::chrono::system_clock::now(), true, true, true);
    // A stamp at or before the last one (same millisecond, or the clock set back) takes a tie
    // number that no earlier key has.
    if (stamp <= lastStamp) return stamp + "-" + std::to_string(++ties);
    lastStamp = stamp;
    return stamp;
}

std::optional<std::regex> compile(const std::optional<std::string>& pattern) {
    if (!pattern) return std::nullopt;
    return std::regex(*pattern, std::regex::ECMAScript | std::regex::icase);
}

} // namespace

AssetMan::AssetMan(bool useMipmaps, int textureFormat)
    : display::AssetManager(1), key_(uniqueKey()), useMipmaps_(useMipmaps),
      textureFormat_(textureFormat < 0 ? DEFAULT_TEXTURE_FORMAT : textureFormat) {}

AssetMan::~AssetMan() = default;

void AssetMan::resetKeysForTests() {
    lastStamp.clear();
    ties = 0;
}

std::string AssetMan::buildAssetPath(const std::vector<std::string_view>& elements) {
    std::filesystem::path path = runtime::InstallFolder::assets();
    for (std::string_view e : elements)
        path /= e;
    return path.string();
}

void AssetMan::enqueueTextureAtlas(std::string_view, const std::string& atlasName) {
    const Scaler& scaler = Scaler::ref();
    if (TEXTURE_ATLAS_AUTO_LOAD_ALL_GRAPHICS_CLASSES) {
        size_t hyphen = atlasName.rfind(Config::ATLAS_GRAPHIC_CLASS_PREFIX);
        if (hyphen != std::string::npos && scaler.graphicsClasses.contains(atlasName.substr(
                                               hyphen + Config::ATLAS_GRAPHIC_CLASS_PREFIX.size())))
            throw std::runtime_error("No need to load atlas \"" + atlasName +
                                     "\". All graphic class types are loaded automatically");
    }
    enqueueAtlasFiles(atlasName, scaler.graphicsClassForFilename(atlasName).key);
    if (!TEXTURE_ATLAS_AUTO_LOAD_ALL_GRAPHICS_CLASSES) return;
    for (const std::string& classKey : scaler.graphicsClassKeys)
        if (classKey != Scaler::GRAPHICS_CLASS_DEFAULT)
            enqueueAtlasFiles(atlasName + Config::ATLAS_GRAPHIC_CLASS_PREFIX + classKey, classKey);
}

// The scale factor in force when a file is queued is the one it loads with.
void AssetMan::enqueueAtlasFiles(const std::string& atlasName, const std::string& classKey) {
    const Scaler& scaler = Scaler::ref();
    setScaleFactor(scaler.graphicsClassForKey(classKey).assetManagerScaleFactor);
    for (const std::string& ext : {ATLAS_IMAGE_EXT, ATLAS_XML_EXT})
        enqueue(buildAssetPath(Config::ASSET_TEXTUREATLAS_DIR,
                               scaler.appendAtlasScaleVariantToFilename(atlasName + "." + ext)));
}

std::shared_ptr<display::TextureAtlas>
AssetMan::getTextureAtlas(const std::string& atlasName) const {
    return display::AssetManager::getTextureAtlas(
        Scaler::ref().appendAtlasScaleVariantToFilename(atlasName));
}

std::vector<std::string>
AssetMan::getTextureNamesMatching(const std::optional<std::string>& includeFilter,
                                  const std::optional<std::string>& excludeFilter,
                                  int maxResults) const {
    std::vector<std::string> taken;
    if (!includeFilter || maxResults == 0) return taken;
    std::optional<std::regex> include = compile(includeFilter), exclude = compile(excludeFilter);
    for (const std::string& name : getTextureNames()) {
        if (!std::regex_search(name, *include)) continue;
        if (exclude && std::regex_search(name, *exclude)) continue;
        taken.push_back(name);
        if (maxResults > 0 && int(taken.size()) >= maxResults) break;
    }
    return taken;
}

std::optional<std::string>
AssetMan::getTextureNameMatching(const std::optional<std::string>& includeFilter,
                                 const std::optional<std::string>& excludeFilter) const {
    auto names = getTextureNamesMatching(includeFilter, excludeFilter, 1);
    if (names.empty()) return std::nullopt;
    return names.front();
}

bool AssetMan::doesTextureExist(const std::string& textureName) const {
    return getTexture(textureName) != nullptr;
}

void AssetMan::beforePurge() {
    if (AudioMan::exists()) AudioMan::ref().purgeQueuedSoundsForAssets(*this);
}
