/*
 * Reads layout records and uses them to find textures and to size, pivot, place and filter display
 * objects, up to whole screens. Records come from two pooled JSON tables through a cache, and
 * textures from atlases searched manager by manager. A position starts as art coordinates, passes
 * through Scaler and is then adjusted by the record's hug letters. The steps build on each other:
 * grid and size first, then pivot, then position. Steps that need a record throw for an object
 * without one, while relative placing leaves it alone.
 */
#include "app/display/DispoHelper.hpp"

#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/IDispo.hpp"
#include "app/display/Img.hpp"
#include "app/display/TF.hpp"
#include "app/utils/ColorUtils.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/AssetPool.hpp"
#include "content/Config.hpp"
#include "platform/display/Button.hpp"
#include "platform/display/DropShadowFilter.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TextureAtlas.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <map>
#include <numbers>
#include <regex>
#include <stdexcept>

namespace {

using display::DisplayObject;
using display::Texture;
using display::TextureAtlas;
using nlohmann::json;

// Parsed records, kept while the pool holds the same table; a reloaded table starts afresh.
template <class Record> struct RecordCache {
    // Weak, so the cache does not keep an unloaded table in memory. Once the old table is gone
    // this locks to null, so a new table at the same address is not mistaken for it.
    std::weak_ptr<const json> source;
    std::map<std::string, std::shared_ptr<const Record>> records;

    template <class Parse>
    std::shared_ptr<const Record> get(const std::string& tableName, const std::string& key,
                                      Parse parse) {
        auto table = AssetPool::ref().getObject(tableName);
        // Null covers a table that is not loaded, one that is not an object and, below, an unknown
        // key. Misses are not stored, and records already parsed are not served while the table is
        // absent.
        if (!table || !table->is_object()) return nullptr;
        if (source.lock() != table) {
            records.clear();
            source = table;
        }
        if (auto it = records.find(key); it != records.end()) return it->second;
        auto found = table->find(key);
        if (found == table->end()) return nullptr;
        auto record = std::make_shared<const Record>(parse(key, *found));
        records.emplace(key, record);
        return record;
    }
};

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

std::string_view trimmed(std::string_view s) {
    // Only spaces are cut. The result is a view into the caller's text, which must outlive it.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // For the last piece comma is npos, and npos - start still exceeds what is left, so substr
        // takes the rest. Empty pieces are kept: "1,,2" gives three parts and "" gives one, so the
        // callers' length checks count them.
        parts.emplace_back(trimmed(std::string_view(text).substr(start, comma - start)));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

std::optional<double> parseNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars does not accept a leading plus, so it is cut here: "+12" reads as 12.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "12px" would otherwise pass as 12.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A field's part that must be a number; the error names the object, the field and the text.
double numberPart(const std::string& part, const DisplayObject& dispo, const char* field,
                  const std::string& value) {
    if (auto n = parseNumber(part)) return *n;
    throw std::runtime_error("Dispo " + dispo.name() + " psd info prop `" + field +
                             "` holds a part that is not a number (" + value + ")");
}

[[noreturn]] void noRecord(const DisplayObject& object) {
    throw std::runtime_error("Dispo " + object.name() + " has no layout record");
}

const TextureInfo* recordOf(const DisplayObject& object) {
    auto* dispo = dynamic_cast<const IDispo*>(&object);
    // Null both for an object that is no IDispo and for one that has no record, so callers need a
    // single test.
    return dispo && dispo->infoPtr() ? dispo->infoPtr().get() : nullptr;
}

const IDispo& dispoOf(const DisplayObject& object) {
    // After this check the reference cast cannot fail, since recordOf has already made the same
    // cast.
    if (!recordOf(object)) noRecord(object);
    return dynamic_cast<const IDispo&>(object);
}

IDispo& dispoOf(DisplayObject& object) {
    if (!recordOf(object)) noRecord(object);
    return dynamic_cast<IDispo&>(object);
}

} // namespace

// Records ----------------------------------------------------------------------------------

std::shared_ptr<const TextureInfo> DispoHelper::textureInfo(const std::string& textureName) {
    // One cache for the whole program. Records are shared with their holders, so an object keeps
    // the record it was built from when a reloaded table clears the cache.
    static RecordCache<TextureInfo> cache;
    return cache.get("textures", textureName, TextureInfo::fromJson);
}

std::shared_ptr<const PsdTextureList> DispoHelper::psdInfo(const std::string& psdName) {
    static RecordCache<PsdTextureList> cache;
    return cache.get("textureTags", psdName, PsdTextureList::fromJson);
}

std::shared_ptr<const json> DispoHelper::textureInfoTable() {
    return AssetPool::ref().getObject("textures");
}

std::shared_ptr<const json> DispoHelper::psdInfoTable() {
    return AssetPool::ref().getObject("textureTags");
}

// Textures -----------------------------------------------------------------------------------

namespace {

// The atlas that serves an image, and, for a multi-sheet atlas, all its sheets in order.
struct AtlasHit {
    // Null when nothing was found; callers test it before they use the sheets.
    std::shared_ptr<TextureAtlas> atlas;
    std::vector<std::shared_ptr<TextureAtlas>> sheets;
};

// Sheets A-0, A-1 ... or, for a name of another graphics class (A = B-ui), B-0-ui, B-1-ui ...
std::vector<std::shared_ptr<TextureAtlas>> sheetsOf(const AssetMan& manager,
                                                    const std::string& atlasName) {
    std::string base = atlasName, classSuffix;
    // A plain first sheet settles the naming; only without one is the graphics class read from the
    // name.
    if (!manager.getTextureAtlas(atlasName + "-0")) {
        const std::string& key = Scaler::ref().graphicsClassForFilename(atlasName).key;
        // A name of the default class has no second form to try.
        if (key == Scaler::GRAPHICS_CLASS_DEFAULT) return {};
        classSuffix = Config::ATLAS_GRAPHIC_CLASS_PREFIX + key;
        // Relies on the name ending in the suffix. If that is "-ui", "menu-ui" loses its last 3
        // characters and the sheets are looked up as "menu-0-ui", "menu-1-ui" and so on.
        base = atlasName.substr(0, atlasName.size() - classSuffix.size());
        if (!manager.getTextureAtlas(base + "-0" + classSuffix)) return {};
    }
    std::vector<std::shared_ptr<TextureAtlas>> sheets;
    for (int n = 0; n < DispoHelper::MULTIPACK_MAX_SHEET_COUNT; ++n) {
        auto sheet = manager.getTextureAtlas(base + "-" + std::to_string(n) + classSuffix);
        // The first gap ends the list: with sheets 0, 1 and 3 loaded, only 0 and 1 are found.
        if (!sheet) break;
        sheets.push_back(sheet);
    }
    return sheets;
}

AtlasHit findAtlas(const AssetMan& manager, const std::string& atlasName,
                   const std::string& imageName) {
    // An atlas with exactly this name decides alone: if it lacks the image, numbered sheets are
    // not tried.
    if (auto atlas = manager.getTextureAtlas(atlasName))
        return atlas->getTexture(imageName) ? AtlasHit{atlas, {atlas}} : AtlasHit{};
    auto sheets = sheetsOf(manager, atlasName);
    // The last sheet that holds the image serves.
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if ((*it)->getTexture(imageName)) return {*it, sheets};
    return {};
}

std::shared_ptr<Texture> frameFrom(const AtlasHit& hit, const std::string& frameName) {
    // A sequence may be spread over several sheets. The sheet that holds the first frame is asked
    // first, then the others in order; a frame in none of them is null.
    if (auto t = hit.atlas->getTexture(frameName)) return t;
    for (const auto& sheet : hit.sheets)
        if (sheet != hit.atlas)
            if (auto t = sheet->getTexture(frameName)) return t;
    return nullptr;
}

std::vector<AssetMan*> searchOrder(const DispoHelper::AssetMans& assetMans) {
    std::vector<AssetMan*> order;
    for (AssetMan* m : assetMans)
        if (m) order.push_back(m);
    // The shared pool comes last, so an image in a manager passed by the caller takes precedence
    // over one in the pool.
    order.push_back(&AssetPool::ref());
    return order;
}

} // namespace

std::vector<std::shared_ptr<Texture>> DispoHelper::texturesFromName(const std::string& textureName,
                                                                    const AssetMans& assetMans) {
    auto info = textureInfo(textureName);
    if (!info) throw std::runtime_error("Texture not found " + quoted(textureName));
    // A record with a clone name draws that image instead of its own, but its frame count and
    // atlas list still come from this record. A placeholder ignores the clone name.
    const std::string& image =
        !info->clone.empty() && !info->placeholder ? info->clone : textureName;
    // A sequence recorded with 0 frames still yields one, so the result is never empty.
    int frames = info->seq ? std::max(1, info->seqFrames) : 1;
    std::string firstName = info->seq ? TextureInfo::frameName(image, 1) : image;
    std::vector<std::shared_ptr<Texture>> result(static_cast<size_t>(frames));
    // The manager is the outer loop: every atlas of the first manager is tried before the second
    // manager is asked. The first atlas that holds the first frame serves the whole sequence.
    for (AssetMan* manager : searchOrder(assetMans))
        for (const std::string& atlasName : info->tas) {
            AtlasHit hit = findAtlas(*manager, atlasName, firstName);
            if (!hit.atlas) continue;
            if (frames == 1) {
                result[0] = hit.atlas->getTexture(firstName);
                return result;
            }
            for (int n = 1; n <= frames; ++n)
                result[size_t(n - 1)] = frameFrom(hit, TextureInfo::frameName(image, n));
            return result;
        }
    // Nothing was found: the list has its full length, filled with nulls.
    return result;
}

std::shared_ptr<Texture> DispoHelper::textureFromName(const std::string& textureName,
                                                      const AssetMans& assetMans) {
    // Taking the front is valid because texturesFromName returns at least one element, though that
    // element may be null.
    return texturesFromName(textureName, assetMans).front();
}

// Placement ----------------------------------------------------------------------------------

namespace {

// One letter per axis; empty where the alignment gives none.
struct AxisLetters {
    std::string h, v;
};

AxisLetters axisLetters(std::string_view alignment) {
    if (alignment == "C" || alignment == "*")
        return {std::string(alignment), std::string(alignment)};
    if (alignment.size() != 2) return {};
    if (alignment == "CC") return {"C", "C"};
    // A letter counts only when it appears once, so "LL" gives no letter for either axis, while
    // "TL" and "LT" both give left and top.
    auto once = [&](char c) { return std::count(alignment.begin(), alignment.end(), c) == 1; };
    AxisLetters letters;
    if (once('L'))
        letters.h = "L";
    else if (once('R'))
        letters.h = "R";
    if (once('T'))
        letters.v = "T";
    else if (once('B'))
        letters.v = "B";
    // A single C fills whichever axis is still free: "CR" gives right and a centred vertical axis.
    // When neither axis has a letter, as in "CX", nothing shows where the C belongs and both stay
    // empty.
    if (once('C') && letters.h.empty() != letters.v.empty())
        (letters.h.empty() ? letters.h : letters.v) = "C";
    return letters;
}

// The transX and transY error shows an axis without a letter as "?".
std::string_view orUnknown(const std::string& letter) {
    return letter.empty() ? std::string_view("?") : std::string_view(letter);
}

// The pivot in the parent's units, so that hugging puts a scaled object's edges right too.
Point shownPivot(const DisplayObject& o) {
    return {o.pivotX() * o.scaleX(), o.pivotY() * o.scaleY()};
}

Point hugged(const DisplayObject& o, const std::string& hugText, Point p) {
    if (hugText.empty()) return p;
    std::string hug;
    for (char c : hugText) {
        char up = char(std::toupper(static_cast<unsigned char>(c)));
        // M is another way to write C, and case does not matter.
        hug += up == 'M' ? 'C' : up;
    }
    auto has = [&](char c) { return hug.find(c) != std::string::npos; };
    Point pivot = shownPivot(o);
    double w = o.width(), h = o.height();
    char used = 0;
    // Each axis takes the first letter that fits, and C serves an axis whose own letters are
    // absent: "L" sets only x, "TC" puts the object at the top and centres it across, and "C"
    // centres both. On a stage 480 wide, "R" puts an object 100 wide with its pivot at 50 at x
    // 430, so its right edge meets 480.
    if (has('L'))
        p.x = pivot.x, used = 'L';
    else if (has('R'))
        p.x = Scaler::stageW - w + pivot.x, used = 'R';
    else if (has('C'))
        p.x = Scaler::stageW / 2 - w / 2 + pivot.x, used = 'C';
    if (hug.size() == 1 && used && used != 'C') return p;
    if (has('T'))
        p.y = pivot.y;
    else if (has('B'))
        p.y = Scaler::stageH - h + pivot.y;
    else if (has('C'))
        p.y = Scaler::stageH / 2 - h / 2 + pivot.y;
    return p;
}

Point layoutPos(const DisplayObject& dispo, std::string_view alignment) {
    const TextureInfo& info = dispoOf(dispo).infoRef();
    AxisLetters letters = axisLetters(alignment);
    // Rounding comes before hugging, so an axis set by hug can keep a fraction, such as the half
    // point from centring an odd width.
    double x = MathsUtils::round(Scaler::transX(info.x, orUnknown(letters.h)));
    double y = MathsUtils::round(Scaler::transY(info.y, orUnknown(letters.v)));
    return hugged(dispo, info.hug, {x, y});
}

double ratio(double shown, double designed) {
    // A record without a size gives 1, which leaves the grid unscaled instead of dividing by zero.
    return designed != 0 ? shown / designed : 1;
}

double ownUnits(double shown, double scale) {
    // At scale 0 the division has no result, so the shown value is kept.
    return scale != 0 ? shown / scale : shown;
}

} // namespace

void DispoHelper::applyHug(DisplayObject& dispo) {
    // Starts from the current position, so an axis the record does not hug stays where it is. The
    // result depends on size and pivot, so a later change to either needs another call.
    Point p = hugged(dispo, dispoOf(dispo).infoRef().hug, {dispo.x(), dispo.y()});
    dispo.setPosition(p.x, p.y);
}

void DispoHelper::applyInfoPivotPoint(DisplayObject& dispo) {
    const TextureInfo& info = dispoOf(dispo).infoRef();
    applyPivotPointPerc(dispo, info.regPercX, info.regPercY);
}

void DispoHelper::applyPivotPointPerc(DisplayObject& object, double pivotPercX, double pivotPercY) {
    // Whole points of the shown size; a stretched object holds its pivot in its own units.
    if (pivotPercX >= 0)
        object.setPivotX(ownUnits(MathsUtils::round(pivotPercX * object.width()), object.scaleX()));
    if (pivotPercY >= 0)
        object.setPivotY(
            ownUnits(MathsUtils::round(pivotPercY * object.height()), object.scaleY()));
}

void DispoHelper::applyArtPos(DisplayObject& dispo, std::string_view scaledArtBoardAlignment,
                              bool thenSave) {
    // Reads the object's size and pivot when the record hugs an edge, so both must be final before
    // this call.
    Point p = layoutPos(dispo, scaledArtBoardAlignment);
    dispo.setPosition(p.x, p.y);
    if (thenSave) savePos(dispo);
}

Point DispoHelper::getOriginalLayoutPos(const DisplayObject& dispo,
                                        std::string_view scaledArtBoardAlignment) {
    return layoutPos(dispo, scaledArtBoardAlignment);
}

void DispoHelper::savePos(DisplayObject& dispo) {
    // The values are taken as they stand, so this belongs after sizing and placing.
    IDispo& d = dispoOf(dispo);
    d.savedProp("x", dispo.x());
    d.savedProp("y", dispo.y());
    d.savedProp("width", dispo.width());
    d.savedProp("height", dispo.height());
    d.savedProp("scaleX", dispo.scaleX());
    d.savedProp("scaleY", dispo.scaleY());
}

// Nine-slice grid and drop shadow -------------------------------------------------------------

namespace {

std::optional<display::Rectangle> gridOf(DisplayObject& o, const char* unsupported) {
    // An empty result means the type supports a grid but has none set; a type that cannot have one
    // throws below.
    if (auto* img = dynamic_cast<display::Image*>(&o)) return img->scale9Grid();
    if (auto* btn = dynamic_cast<display::Button*>(&o)) return btn->scale9Grid();
    throw std::runtime_error("Dispo " + o.name() + unsupported);
}

// grid9W or grid9H: "" keeps the size, "*" takes the stage's, a number is art pixels.
double overrideDim(const DisplayObject& o, const char* field, const std::string& value,
                   double stageDim, double factor, double current) {
    if (value.empty()) return current;
    if (value == "*") return stageDim;
    // Art pixels are halved into points before the factor applies: "300" at factor 1 becomes 150.
    return numberPart(value, o, field, value) * 0.5 * factor;
}

} // namespace

void DispoHelper::applyGrid9(DisplayObject& dispo) {
    const TextureInfo& info = dispoOf(dispo).infoRef();
    // No grid in the record is normal and leaves the object untouched, whatever its type.
    if (info.grid9.empty()) return;
    auto parts = splitAtCommas(info.grid9);
    if (parts.size() != 4)
        throw std::runtime_error("Img " + quoted(dispo.name()) + " grid9 wrong length " +
                                 quoted(info.grid9));
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = numberPart(parts[size_t(i)], dispo, "grid9", info.grid9) * 0.5;
    // The grid was drawn for the recorded size, so it is scaled to the shown one. An inset of 20
    // art pixels is 10 points; if the object shows at 200 where the record says 100, it becomes
    // 20.
    double sx = ratio(dispo.width(), info.width), sy = ratio(dispo.height(), info.height);
    display::Rectangle grid{v[0] * sx, v[1] * sy, v[2] * sx, v[3] * sy};
    if (auto* img = dynamic_cast<display::Image*>(&dispo))
        img->setScale9Grid(grid);
    else if (auto* btn = dynamic_cast<display::Button*>(&dispo))
        btn->setScale9Grid(grid);
    else
        throw std::runtime_error("Dispo " + dispo.name() +
                                 " doesn't support grid9 defined in psd info");
}

void DispoHelper::snapDimsToPixelsIfGrid9Exists(DisplayObject& dispo, bool applyOverrideDims) {
    // Without a grid nothing is snapped, not even the position. That is why applyGrid9 has to run
    // first.
    if (!gridOf(dispo, " doesn't support grid9 property for snapping")) return;
    dispo.setPosition(MathsUtils::round(dispo.x()), MathsUtils::round(dispo.y()));
    const Scaler& scaler = Scaler::ref();
    // The object's name, not its record, selects the factor, so it must be set before this call.
    double f = scaler.graphicsClassForFilename(dispo.name()).key == Scaler::GRAPHICS_CLASS_UI
                   ? Scaler::uiCoordSpaceFactor
                   : Scaler::defaultCoordSpaceFactor;
    double w = dispo.width(), h = dispo.height();
    if (applyOverrideDims) {
        // Only the override needs a layout record; plain snapping works without one.
        const TextureInfo& info = dispoOf(dispo).infoRef();
        w = overrideDim(dispo, "grid9W", info.grid9W, Scaler::stageW, f, w);
        h = overrideDim(dispo, "grid9H", info.grid9H, Scaler::stageH, f, h);
    }
    // Both sizes were worked out before either is set, so changing the width cannot affect the
    // height used here.
    dispo.setWidth(MathsUtils::round(w));
    dispo.setHeight(MathsUtils::round(h));
}

void DispoHelper::applyAutoFilters(DisplayObject& dispo) {
    const TextureInfo& info = dispoOf(dispo).infoRef();
    if (info.ds.empty()) return;
    auto parts = splitAtCommas(info.ds);
    std::string subject = "Auto filter on " + dispo.name() + " psd info prop `ds` ";
    // The five parts are colour, opacity, angle, distance and blur, in that order.
    if (parts.size() != 5) throw std::runtime_error(subject + "wrong length (" + info.ds + ")");
    double alpha = numberPart(parts[1], dispo, "ds", info.ds);
    // Stops an opacity written as a percentage: "50" throws, while "0.5" passes.
    if (alpha > 1)
        throw std::runtime_error(subject + "opacity needs to between (0-1) (" + parts[1] + ")");
    // The record's zero lies a quarter turn from the filter's: 90 becomes 0 and 180 becomes pi / 2
    // radians.
    double angle = (numberPart(parts[2], dispo, "ds", info.ds) - 90) * std::numbers::pi / 180;
    double distance =
        numberPart(parts[3], dispo, "ds", info.ds) * 0.5 * Scaler::defaultCoordSpaceFactor;
    // Blur acts as a switch: 0 stays 0, and other numbers, whatever their size, become 1.
    double blur = numberPart(parts[4], dispo, "ds", info.ds) == 0 ? 0 : 1;
    dispo.setFilter(std::make_shared<display::DropShadowFilter>(
        distance, angle, ColorUtils::colFromHexStr(parts[0]), alpha, blur));
}

// Relative placing and lookups by name ---------------------------------------------------------

namespace {

Point relativePoint(double followerArtX, double followerArtY, const DisplayObject& target,
                    const TextureInfo& targetInfo, bool uiCoordSpace, bool round) {
    double f = uiCoordSpace ? Scaler::uiCoordSpaceFactor : Scaler::defaultCoordSpaceFactor;
    // The gap between the two art positions is scaled and added to where the target is now, so the
    // follower keeps its designed distance after the target has moved. With art x 120 and 100, a
    // factor of 0.5 and the target at 300, the follower goes to 310.
    Point p{target.x() + (followerArtX - targetInfo.x) * f,
            target.y() + (followerArtY - targetInfo.y) * f};
    if (round) p = {MathsUtils::round(p.x), MathsUtils::round(p.y)};
    return p;
}

std::vector<std::regex> compileAll(const std::vector<DispoHelper::NameFilter>& filters) {
    std::vector<std::regex> compiled;
    for (const auto& f : filters) {
        // A text filter ignores case, while a ready-made regex keeps its own flags. Text that is
        // not a valid pattern throws std::regex_error here.
        if (const auto* text = std::get_if<std::string>(&f))
            compiled.emplace_back(*text, std::regex::ECMAScript | std::regex::icase);
        else
            compiled.push_back(std::get<std::regex>(f));
    }
    return compiled;
}

bool anyMatches(const std::vector<std::regex>& patterns, const std::string& name) {
    // A match anywhere in the name is enough: "home" matches "bg-home-2". An empty pattern list
    // matches nothing.
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::regex& r) { return std::regex_search(name, r); });
}

} // namespace

void DispoHelper::positionRelative(DisplayObject& follower, const DisplayObject& target,
                                   bool applyX, bool applyY, bool uiCoordSpace, bool round) {
    const TextureInfo* followerInfo = recordOf(follower);
    const TextureInfo* targetInfo = recordOf(target);
    // If either record is missing, the follower keeps its position and no error is raised.
    if (!followerInfo || !targetInfo) return;
    Point p =
        relativePoint(followerInfo->x, followerInfo->y, target, *targetInfo, uiCoordSpace, round);
    if (applyX) follower.setX(p.x);
    if (applyY) follower.setY(p.y);
}

Point DispoHelper::positionPtRelative(double followerArtX, double followerArtY,
                                      const DisplayObject& target, bool applyX, bool applyY,
                                      bool uiCoordSpace, bool round) {
    const TextureInfo* targetInfo = recordOf(target);
    if (!targetInfo) return {};
    Point p = relativePoint(followerArtX, followerArtY, target, *targetInfo, uiCoordSpace, round);
    // An axis that was not asked for comes back as 0, not as the target's coordinate.
    return {applyX ? p.x : 0, applyY ? p.y : 0};
}

std::vector<std::shared_ptr<DisplayObject>>
DispoHelper::getChildrenByRegexName(const display::Sprite& parent,
                                    const std::optional<std::string>& filter) {
    // No filter returns all children, whereas an empty string is still compiled and used as a
    // pattern.
    if (!filter) return parent.children();
    auto pattern = compileAll({*filter});
    std::vector<std::shared_ptr<DisplayObject>> found;
    for (const auto& child : parent.children())
        if (anyMatches(pattern, child->name())) found.push_back(child);
    return found;
}

// Screens from art documents -------------------------------------------------------------------

bool DispoHelper::isButtonName(std::string_view textureName) {
    static constexpr std::string_view mark = "-btn-";
    int count = 0;
    for (size_t at = textureName.find(mark); at != std::string_view::npos;
         at = textureName.find(mark, at + mark.size()))
        ++count;
    // Exactly one inner mark or the closing one makes a button: "home-btn-play" and "play-btn" do,
    // but "a-btn-b-btn-c" has two marks and does not.
    return count == 1 || textureName.ends_with("-btn");
}

namespace {

std::shared_ptr<DisplayObject> buildLayer(const std::string& name, const TextureInfo& info,
                                          const DispoHelper::AssetMans& assetMans,
                                          std::string_view alignment) {
    // Tested before the name, so a placeholder with a button-like name still becomes a text field.
    if (info.placeholder) return TF::tfFromPlaceholderTx(name, alignment);
    if (DispoHelper::isButtonName(name))
        return std::make_shared<Btn>(name, assetMans, "", std::nullopt, std::nullopt, std::nullopt,
                                     alignment);
    return std::make_shared<Img>(name, assetMans, alignment);
}

} // namespace

std::vector<std::string> DispoHelper::addPSD(const std::string& psdName, display::Sprite& doc,
                                             const AssetMans& assetMans,
                                             const std::vector<NameFilter>& includeFilters,
                                             const std::vector<NameFilter>& excludeFilters,
                                             std::string_view scaledArtBoardAlignment,
                                             std::optional<Point> posOffset) {
    auto list = psdInfo(psdName);
    if (!list) throw std::runtime_error("PSD " + quoted(psdName) + " not found");
    bool filtered = !includeFilters.empty() || !excludeFilters.empty();
    // Compiled once before the loop, so a malformed pattern throws before any layer is added.
    auto include = compileAll(includeFilters), exclude = compileAll(excludeFilters);
    Point offset = posOffset.value_or(Point{});
    std::vector<std::string> built;
    const auto& names = list->textureNames;
    // The list is walked backwards: its last name is added first, and its first name becomes the
    // last child.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        const std::string& name = *it;
        auto info = textureInfo(name);
        // Checked before the filters, so a name without a record stops the build even if it would
        // have been excluded. Layers added up to then stay in the document.
        if (!info) throw std::runtime_error("Texture " + quoted(name) + " not found");
        // A placeholder without text properties gives no text field to build.
        if (info->placeholder && info->txtprops.empty()) continue;
        // An empty include list admits every name, and a name that matches both lists is left out
        // by the next test.
        if (!include.empty() && !anyMatches(include, name)) continue;
        if (anyMatches(exclude, name)) continue;
        auto layer = buildLayer(name, *info, assetMans, scaledArtBoardAlignment);
        // The offset is added after alignment and hugging, so it also shifts a layer that hugs a
        // stage edge.
        layer->setPosition(layer->x() + offset.x, layer->y() + offset.y);
        doc.addChild(layer);
        if (filtered) built.push_back(name);
    }
    // With filters the result names the layers built, in build order; without them it is the whole
    // list in its own order, skipped placeholders included. For a list of a, b and c, excluding b
    // returns c, a, while no filters returns a, b, c.
    return filtered ? built : names;
}
