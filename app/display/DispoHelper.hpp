#pragma once
#include "app/models/PsdTextureList.hpp"
#include "app/models/TextureInfo.hpp"
#include "app/utils/Point.hpp"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace display {
class DisplayObject;
class Sprite;
class Texture;
} // namespace display
class AssetMan;

// Finds layout records and the images they name, and places display objects the way their
// records say. The records live in the global pool ("textures", "textureTags"). The functions
// that place take an object built from a record (an IDispo) unless said otherwise.
class DispoHelper {
public:
    DispoHelper() = delete;

    static constexpr int MULTIPACK_MAX_SHEET_COUNT = 5;
    // Managers searched, in order, before the global pool; null entries are skipped.
    using AssetMans = std::vector<AssetMan*>;
    // A filter of layer names: a pattern text, matched without regard to case, or a compiled
    // expression, matched by its own rules (a case-sensitive one stays case-sensitive).
    using NameFilter = std::variant<std::string, std::regex>;

    // Records: null when the name has none. The tables themselves stand for "*".
    static std::shared_ptr<const TextureInfo> textureInfo(const std::string& textureName);
    static std::shared_ptr<const PsdTextureList> psdInfo(const std::string& psdName);
    static std::shared_ptr<const nlohmann::json> textureInfoTable();
    static std::shared_ptr<const nlohmann::json> psdInfoTable();

    // One texture per frame (one for a plain record); null where no atlas holds the image.
    // A name without a record raises.
    static std::vector<std::shared_ptr<display::Texture>>
    texturesFromName(const std::string& textureName, const AssetMans& assetMans = {});
    static std::shared_ptr<display::Texture> textureFromName(const std::string& textureName,
                                                             const AssetMans& assetMans = {});

    static void applyInfoPivotPoint(display::DisplayObject& dispo);
    // Any display object; a negative fraction leaves that axis alone.
    static void applyPivotPointPerc(display::DisplayObject& object, double pivotPercX,
                                    double pivotPercY);
    static void applyArtPos(display::DisplayObject& dispo,
                            std::string_view scaledArtBoardAlignment = "C", bool thenSave = true);
    // Moves the object to the stage edges its record hugs, from where it stands now.
    static void applyHug(display::DisplayObject& dispo);
    static Point getOriginalLayoutPos(const display::DisplayObject& dispo,
                                      std::string_view scaledArtBoardAlignment = "C");
    static void savePos(display::DisplayObject& dispo);
    static void applyGrid9(display::DisplayObject& dispo);
    static void snapDimsToPixelsIfGrid9Exists(display::DisplayObject& dispo,
                                              bool applyOverrideDims = false);
    static void applyAutoFilters(display::DisplayObject& dispo);

    // Keeps the follower at its designed offset from the target; nothing happens unless both
    // carry records.
    static void positionRelative(display::DisplayObject& follower,
                                 const display::DisplayObject& target, bool applyX = true,
                                 bool applyY = true, bool uiCoordSpace = false, bool round = true);
    // The same for an art point; 0 on an axis not applied, or when the target has no record.
    static Point positionPtRelative(double followerArtX, double followerArtY,
                                    const display::DisplayObject& target, bool applyX = true,
                                    bool applyY = true, bool uiCoordSpace = false,
                                    bool round = true);
    // Direct children whose names match (case-insensitive); all without a pattern.
    static std::vector<std::shared_ptr<display::DisplayObject>>
    getChildrenByRegexName(const display::Sprite& parent,
                           const std::optional<std::string>& filter = std::nullopt);

    // Adds the layers of an art document to `doc`, bottom-up so that the topmost ends on top.
    // Filters are tested against the texture name (see NameFilter). Returns the names built
    // when a filter is given, else the document's whole list.
    static std::vector<std::string> addPSD(const std::string& psdName, display::Sprite& doc,
                                           const AssetMans& assetMans = {},
                                           const std::vector<NameFilter>& includeFilters = {},
                                           const std::vector<NameFilter>& excludeFilters = {},
                                           std::string_view scaledArtBoardAlignment = "C",
                                           std::optional<Point> posOffset = std::nullopt);

    // "-btn-" exactly once, or "-btn" at the end.
    static bool isButtonName(std::string_view textureName);
};
