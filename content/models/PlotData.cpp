#include "content/models/PlotData.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using nlohmann::json;

[[noreturn]] void damaged(const std::string& why) {
    throw std::runtime_error("damaged drawing: " + why);
}

double realField(const json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>()))
        damaged(std::string("\"") + name + "\" is missing or not a number");
    return it->get<double>();
}

bool isMarker(const json& e) {
    return e.is_string() && e.get_ref<const std::string&>() == PlotData::JOIN_MARKER;
}

bool isCoordinate(const json& e) {
    return e.is_number() && std::isfinite(e.get<double>());
}

// Pairs are a point or a marker; a marker always has a point on either side.
std::vector<PlotData::Entry> readPoints(const json& list) {
    if (!list.is_array()) damaged("\"pts\" is not a list");
    if (list.size() % 2 != 0) damaged("the point list has an odd length");
    std::vector<PlotData::Entry> pts;
    pts.reserve(list.size());
    bool prevWasMarker = true; // the list may not begin with a marker
    for (size_t i = 0; i < list.size(); i += 2) {
        const json &a = list[i], &b = list[i + 1];
        if (isMarker(a) && isMarker(b)) {
            if (prevWasMarker) damaged("a join marker without a point before it");
            pts.insert(pts.end(), 2, PlotData::Entry{0, true});
            prevWasMarker = true;
        } else if (isCoordinate(a) && isCoordinate(b)) {
            pts.push_back({a.get<double>(), false});
            pts.push_back({b.get<double>(), false});
            prevWasMarker = false;
        } else {
            damaged("entry " + std::to_string(i) + " is not a point or a join marker");
        }
    }
    if (!pts.empty() && prevWasMarker) damaged("a join marker at the end");
    return pts;
}

} // namespace

std::shared_ptr<PlotData> PlotData::plotDataWithProps(double strokeRadius, double coordSpaceFactor,
                                                      double width, double height,
                                                      double guideToCharScale) {
    auto d = std::make_shared<PlotData>();
    d->strokeRadius = strokeRadius;
    d->coordSpaceFactor = coordSpaceFactor;
    d->width = width;
    d->height = height;
    d->guideToCharScale = guideToCharScale;
    return d;
}

void PlotData::addPoint(double x, double y, bool preInterStroke) {
    if (preInterStroke) pts.insert(pts.end(), 2, Entry{0, true});
    pts.push_back({x, false});
    pts.push_back({y, false});
}

void PlotData::clear() {
    pts.clear();
}

bool PlotData::plot(const DotStamp& dot, const StrokeStamp& stroke, double scale, bool reset,
                    int indexSteps) {
    if (reset) cursor_ = 0, hasPrev_ = false, joinPending_ = false;
    const long steps = indexSteps == -1 ? long(pts.size()) - 1 : long(indexSteps);
    if (steps <= 0 || cursor_ >= pts.size()) return drawnToEnd();
    const size_t last = std::min(pts.size() - 1, cursor_ + size_t(steps));
    while (cursor_ <= last) {
        if (!pts[cursor_].joinMarker && cursor_ + 1 >= pts.size()) break; // x without its y
        plotPair(dot, stroke, scale);
    }
    return drawnToEnd();
}

void PlotData::plotPair(const DotStamp& dot, const StrokeStamp& stroke, double scale) {
    if (pts[cursor_].joinMarker) {
        // A marker with nothing before it has nothing to join; it is passed over.
        joinPending_ = hasPrev_;
        cursor_ += 2;
        return;
    }
    const double x = pts[cursor_].value * scale, y = pts[cursor_ + 1].value * scale;
    if (joinPending_) stroke(prevX_, prevY_, x, y);
    joinPending_ = false;
    dot(x, y);
    prevX_ = x, prevY_ = y, hasPrev_ = true;
    cursor_ += 2;
}

void PlotData::registerStoredClass() {
    runtime::StoredClassRegistry::registerClass(
        STORED_CLASS_NAME, [](const std::string& bytes) { return fromBytes(bytes); });
}

std::shared_ptr<PlotData> PlotData::fromBytes(const std::string& bytes) {
    json j = json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) damaged("not a drawing record");
    auto d = plotDataWithProps(realField(j, "strokeRadius"), realField(j, "coordSpaceFactor"),
                               realField(j, "width"), realField(j, "height"),
                               realField(j, "guideToCharScale"));
    auto list = j.find("pts");
    if (list == j.end()) damaged("\"pts\" is missing");
    d->pts = readPoints(*list);
    return d;
}

std::string PlotData::toBytes() const {
    json list = json::array();
    for (const Entry& e : pts)
        list.push_back(e.joinMarker ? json(JOIN_MARKER) : json(e.value));
    return json{{"strokeRadius", strokeRadius},
                {"coordSpaceFactor", coordSpaceFactor},
                {"guideToCharScale", guideToCharScale},
                {"width", width},
                {"height", height},
                {"pts", std::move(list)}}
        .dump();
}
