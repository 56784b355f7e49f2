// Seeds and dumps the child's store for the stress runners, with the app's own store and
// drawing classes, so what it reads is what the app reads.
//   pelmora-storetool dump DB               one line a field: STORE FIELD VALUE (status 1 when
//                                           the file was moved aside or cannot be used)
//   pelmora-storetool seed DB LEVEL W H F   LEVEL partial or full: progress with drawings made
//                                           on a stage of W x H points at coordinate factor F
//                                           (full also holds the interface language)
#include "content/models/PlotData.hpp"
#include "platform/runtime/KeyValueStore.hpp"

#include <cstdio>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using runtime::KeyValueStore;
using runtime::StoreValue;

std::vector<std::string> keys(char prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%c%02d", prefix, i);
        out.push_back(key);
    }
    return out;
}

std::vector<std::string> tracingKeys() {
    auto all = keys('c', 48);
    auto shapes = keys('d', 18);
    all.insert(all.end(), shapes.begin(), shapes.end());
    return all;
}

std::string describe(const StoreValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (auto* b = std::get_if<bool>(&v)) return *b ? "bool:true" : "bool:false";
    if (auto* n = std::get_if<double>(&v)) return "num:" + std::to_string(*n);
    if (auto* s = std::get_if<std::string>(&v)) return "txt:" + *s;
    auto obj = std::get<runtime::StoredObjectPtr>(v);
    auto d = std::dynamic_pointer_cast<PlotData>(obj);
    if (!d) return obj ? "obj:" + obj->storedClassName() : "null";
    char line[160];
    std::snprintf(line, sizeof line, "PlotData:%.3f:%.3f:%.3f:%zu", d->width, d->height,
                  d->coordSpaceFactor, d->pts.size());
    return line;
}

// Store names straight from the file: the store offers fields by store, not the stores.
std::vector<std::string> storeNames(const std::string& path) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT DISTINCT store FROM fields ORDER BY store", -1, &st,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

int dump(const std::string& path) {
    KeyValueStore db(path);
    if (db.movedAsideTo()) {
        std::cout << "moved-aside " << *db.movedAsideTo() << "\n";
        return 1;
    }
    if (db.inMemoryOnly()) {
        std::cout << "cannot-use " << path << "\n";
        return 1;
    }
    for (auto& store : storeNames(path))
        for (auto& field : db.fields(store))
            std::cout << store << " " << field << " " << describe(db.get(store, field)) << "\n";
    return 0;
}

std::shared_ptr<PlotData> drawing(double w, double h, double f) {
    auto d = PlotData::plotDataWithProps(9 * f, f, w, h, 0.8);
    for (int i = 0; i < 40; ++i)
        d->addPoint(w * (0.3 + 0.01 * i), h * (0.4 + 0.005 * i), i > 0);
    return d;
}

int seed(const std::string& path, const std::string& level, double w, double h, double f) {
    KeyValueStore db(path);
    bool full = level == "full";
    if (!full && level != "partial") return 2;
    // Partial progress keeps the first launch's language gate and the first letter undone,
    // so that the road from a first launch runs on it too.
    if (full) db.set("lang-6", "prefLangKey", std::string("eng"));
    auto tracing = tracingKeys();
    for (size_t i = 0; i < tracing.size(); ++i) {
        if (!full && i % 4 != 1) continue;
        std::string store = "mod-22-" + tracing[i];
        db.set(store, "complete", true);
        db.set(store, "plotData", runtime::StoredObjectPtr(drawing(w, h, f)));
    }
    for (char prefix : {'m', 'z'})
        for (auto& key : keys(prefix, prefix == 'm' ? 9 : 15))
            if (full || key.back() % 2 == 0) db.set("mod-22-" + key, "complete", true);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    PlotData::registerStoredClass();
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 2 && a[0] == "dump") return dump(a[1]);
    if (a.size() == 6 && a[0] == "seed")
        return seed(a[1], a[2], std::stod(a[3]), std::stod(a[4]), std::stod(a[5]));
    std::cerr << "usage: pelmora-storetool dump DB | seed DB partial|full W H F\n";
    return 2;
}
