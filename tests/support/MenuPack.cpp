/*
 * Builds a temporary assets folder that mirrors the real one through symbolic links, then adds the
 * menu atlases it lacks. catalogue() lists the keys, make() walks them three at a time, and
 * addPage() turns each group into one atlas plus layout records. Atlases go to disk at once, while
 * the records gather in one JSON table that is saved last.
 */
#include "tests/support/MenuPack.hpp"

#include "tests/support/AssetFixtures.hpp"
#include "tests/support/LayoutRecord.hpp"
#include "tests/support/TestPaths.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Pages {
    std::string atlasPrefix, txPrefix;
    int firstAtlas;
    std::vector<std::string> keys;
    bool pictures, symbols;
};

std::vector<std::string> keyRange(char prefix, int first, int last) {
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%c%02d", prefix, i);
        keys.emplace_back(buf);
    }
    return keys;
}

std::vector<Pages> catalogue() {
    auto vowels = keyRange('c', 0, 9);
    vowels.insert(vowels.end(), {"c46", "c47"});
    std::vector<std::string> words = {"z03", "z01", "z02", "z00"};
    for (auto& k : keyRange('z', 4, 14))
        words.push_back(k);
    // The first list has 12 keys, so at three to an atlas it fills cursive-menu-0 to 3. The next
    // entry therefore starts at 4, and its 36 keys run on to cursive-menu-15.
    return {{"cursive", "cv", 0, vowels, true, false},
            {"cursive", "cv", 4, keyRange('c', 10, 45), true, false},
            {"drawing", "cv", 0, keyRange('d', 0, 17), false, false},
            {"combo", "cb", 0, keyRange('m', 0, 8), false, true},
            {"cloze", "cz", 0, words, true, false}};
}

void linkEntries(const fs::path& from, const fs::path& to, const std::string& except = "") {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().filename() != except)
            fs::create_symlink(entry.path(), to / entry.path().filename());
}

void addPage(const fs::path& atlases, json& table, const Pages& p, size_t first) {
    // With firstAtlas 4 and first 6, the atlas is number 4 + 6 / 3 = 6 and holds the keys at
    // indexes 6 to 8.
    const std::string atlas = p.atlasPrefix + "-menu-" + std::to_string(p.firstAtlas + first / 3);
    // An atlas that the pack already has keeps its layout records too, since the table is only
    // touched below.
    if (fs::exists(atlases / (atlas + "~1x.xml"))) return;
    std::vector<std::string> names = {"common-bg-pattern-1"};
    for (size_t i = first; i < first + 3 && i < p.keys.size(); ++i) {
        const std::string& k = p.keys[i];
        names.push_back(p.txPrefix + "-txt-" + k);
        table[names.back()] = testsupport::layoutRecord(
            {{"x", 512}, {"y", 520}, {"width", 120}, {"height", 120}, {"tas", {atlas}}});
        if (!p.pictures && !p.symbols) continue;
        names.push_back(p.txPrefix + "-pic-" + k);
        table[names.back()] = testsupport::layoutRecord({{"x", 512},
                                                         {"y", p.symbols ? 208 : 256},
                                                         {"width", 150},
                                                         {"height", 150},
                                                         {"tas", {atlas}}});
    }
    for (const char* variant : {"~1x", "~2x"})
        testsupport::writeAtlas(atlases.string(), atlas + variant, names);
}

std::string make() {
    const fs::path real = testsupport::assetsDir();
    const fs::path dir = fs::path(testsupport::freshTempDir("menu-pack")) / "assets";
    fs::create_directories(dir);
    for (const char* sub : {"anim", "audio", "fonts"})
        fs::create_symlink(real / sub, dir / sub);
    linkEntries(real / "textureatlases", dir / "textureatlases");
    // textures.json is left out because writing through a link to it would change the real pack;
    // the merged table takes its place as a plain file.
    linkEntries(real / "data", dir / "data", "textures.json");
    json table = json::parse(std::ifstream(real / "data" / "textures.json"));
    for (const auto& pages : catalogue())
        for (size_t first = 0; first < pages.keys.size(); first += 3)
            addPage(dir / "textureatlases", table, pages, first);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // path is returned.
    std::ofstream(dir / "data" / "textures.json") << table.dump();
    return dir.string();
}

} // namespace

namespace testsupport {

const std::string& MenuPack::assetsDir() {
    // If make() throws, the static stays unset and the next call tries again.
    static const std::string dir = make();
    return dir;
}

} // namespace testsupport
