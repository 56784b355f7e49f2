#pragma once
#include "platform/display/AssetManager.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The app's asset manager: the asset folder layout, atlases loaded in their graphics class's
// scale variant together with their UI companions, lookups by plain atlas name, texture names
// by pattern, and a purge that also cancels the sounds delayed for this manager.
class AssetMan : public display::AssetManager {
public:
    static constexpr int TEXTURE_FORMAT_16BIT = 16;
    static constexpr int TEXTURE_FORMAT_32BIT = 32;
    static constexpr int DEFAULT_TEXTURE_FORMAT = TEXTURE_FORMAT_16BIT;
    static inline const std::string ATLAS_IMAGE_EXT = "atf";
    static inline const std::string ATLAS_XML_EXT = "xml";
    static constexpr bool TEXTURE_ATLAS_AUTO_LOAD_ALL_GRAPHICS_CLASSES = true;

    // A negative format means the default.
    explicit AssetMan(bool useMipmaps = false, int textureFormat = -1);
    ~AssetMan() override;

    // The file or folder under "assets", one path step per element.
    static std::string buildAssetPath(const std::vector<std::string_view>& elements);
    // Tests only: keys start over as in a new run (no earlier manager is alive then).
    static void resetKeysForTests();
    template <class... Elements> static std::string buildAssetPath(const Elements&... elements) {
        return buildAssetPath(std::vector<std::string_view>{std::string_view(elements)...});
    }

    // Set at construction: local time to the millisecond (17 digits); a manager made in the
    // same millisecond as an earlier one gets "-" and a tie counter behind it.
    const std::string& key() const { return key_; }
    bool useMipmaps() const { return useMipmaps_; }
    int textureFormat() const { return textureFormat_; }
    // Expires with the manager: what outlives it (a delayed sound) checks this first.
    std::weak_ptr<void> lifetime() const { return alive_; }

    // Queues the atlas in its class's variant, then its companions of the other classes, each
    // at its own class's load scale factor. The folder is always the atlas folder.
    void enqueueTextureAtlas(std::string_view folder, const std::string& atlasName);
    // The loaded atlas of a plain name (the variant suffix is added here), or null.
    std::shared_ptr<display::TextureAtlas> getTextureAtlas(const std::string& atlasName) const;

    // Texture names in name order that match `includeFilter` and do not match
    // `excludeFilter` (case-insensitive patterns); none without an include filter. At most
    // `maxResults` (-1: no limit).
    std::vector<std::string>
    getTextureNamesMatching(const std::optional<std::string>& includeFilter = std::nullopt,
                            const std::optional<std::string>& excludeFilter = std::nullopt,
                            int maxResults = -1) const;
    std::optional<std::string>
    getTextureNameMatching(const std::optional<std::string>& includeFilter = std::nullopt,
                           const std::optional<std::string>& excludeFilter = std::nullopt) const;
    bool doesTextureExist(const std::string& textureName) const;

protected:
    // A purge first cancels the sounds delayed for this manager.
    void beforePurge() override;

private:
    void enqueueAtlasFiles(const std::string& atlasName, const std::string& classKey);

    std::string key_;
    bool useMipmaps_;
    int textureFormat_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
