#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// The layout record of one texture, as exported from the art documents into "textures.json".
// Positions and sizes are art points; grid9, grid9W, grid9H and the text sizes are art pixels.
// Records are shared and never changed once read.
struct TextureInfo {
    std::string name; // the key of the record in the table
    double x = 0, y = 0;
    double regPercX = 0.5, regPercY = 0.5;
    std::string hug;
    double z = 0;
    double width = 0, height = 0;
    bool placeholder = false;
    std::string url;
    std::string grid9, grid9W, grid9H;
    std::string txt, html, md, txtprops;
    std::string ds;
    std::string clone;
    std::string tilt;
    std::string proxy;
    std::string doc;
    std::vector<std::string> tas;
    bool seq = false;
    int seqFrames = 0;

    // Every field but seq and seqFrames is required; a missing or mistyped one raises.
    static TextureInfo fromJson(const std::string& name, const nlohmann::json& record);
    // The texture name and the frame number written with four digits (frame 1: NAME0001).
    static std::string frameName(const std::string& name, int frame);
};
