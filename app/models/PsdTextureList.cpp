/*
 * Copies a JSON array of names in its given order; an empty array gives an empty list, and the
 * first item that is not a string raises an error naming the document.
 */
#include "app/models/PsdTextureList.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

PsdTextureList PsdTextureList::fromJson(const std::string& psdName, const nlohmann::json& list) {
    auto fail = [&] {
        throw std::runtime_error("PSD \"" + psdName + "\" layer list is not a list of names");
    };
    if (!list.is_array()) fail();
    PsdTextureList result{psdName, {}};
    for (const auto& item : list) {
        if (!item.is_string()) fail();
        result.textureNames.push_back(item.get<std::string>());
    }
    return result;
}
