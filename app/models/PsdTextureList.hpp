#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// One art document's texture names from "textureTags.json", topmost layer first; text
// placeholders and markers are listed too.
struct PsdTextureList {
    std::string psdName; // the document's file name, such as "home.psd"
    std::vector<std::string> textureNames;

    // A list of texts is required; anything else raises.
    static PsdTextureList fromJson(const std::string& psdName, const nlohmann::json& list);
};
