/*
 * Holds a traced drawing as a flat list in which a point takes two slots, x then y, and a join
 * marker also takes two. Plotting walks that list with a cursor that survives between calls, so a
 * drawing can appear in steps; the mesh methods supply the stamps it calls. toBytes and fromBytes
 * turn the drawing into a record and back, and registerStoredClass hands the reading half to the
 * store's class registry.
 */
#include "content/models/PlotData.hpp"

#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/utils/MathsUtils.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Quad.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// Byte form: "PLOT", a version byte, the five reals, the number of pairs, then each pair as
// a tag ('p' a point with x and y, 'j' a join marker). Numbers are little-endian IEEE doubles,
// so a drawing reads back alike on every device.
constexpr char MAGIC[] = {'P', 'L', 'O', 'T', 1};
constexpr char TAG_POINT = 'p';
constexpr char TAG_JOIN = 'j';

[[noreturn]] void damaged(const std::string& why) {
    throw std::runtime_error("damaged drawing: " + why);
}

void putU64(std::string& out, std::uint64_t v) {
    // The lowest byte goes first: 0x0102 becomes 02, 01 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void putReal(std::string& out, double v) {
    putU64(out, std::bit_cast<std::uint64_t>(v));
}

// Reads the byte form front to back; every read checks what is left.
class Reader {
public:
    // Only a reference is kept, so the bytes must outlive the reader.
    explicit Reader(const std::string& bytes) : b_(bytes) {}
    std::uint64_t u64() {
        need(8);
        std::uint64_t v = 0;
        // Without the cast to uint8_t a signed char of 0xFF would widen to all ones and overwrite
        // the higher bytes.
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(std::uint8_t(b_[pos_ + size_t(i)])) << (8 * i);
        pos_ += 8;
        return v;
    }
    double real(const char* what) {
        double v = std::bit_cast<double>(u64());
        // Refuses infinities as well as NaN.
        if (!std::isfinite(v)) damaged(std::string(what) + " is not a number");
        return v;
    }
    char byte() {
        need(1);
        return b_[pos_++];
    }
    // Cannot wrap below zero, because pos_ advances only after need() has found enough bytes.
    size_t left() const { return b_.size() - pos_; }

private:
    void need(size_t n) const {
        if (left() < n) damaged("the record is cut short");
    }
    const std::string& b_;
    size_t pos_ = 0;
};

// A marker always has a point on either side.
std::vector<PlotData::Entry> readPoints(Reader& in) {
    const std::uint64_t pairs = in.u64();
    // Each pair takes at least its tag byte, so a larger count cannot be true. Checking before
    // reserve keeps a damaged count from asking for huge memory.
    if (pairs > in.left()) damaged("the point list has the wrong length");
    std::vector<PlotData::Entry> pts;
    pts.reserve(size_t(pairs) * 2);
    bool prevWasMarker = true; // the list may not begin with a marker
    for (std::uint64_t i = 0; i < pairs; ++i) {
        char tag = in.byte();
        if (tag == TAG_JOIN) {
            if (prevWasMarker) damaged("a join marker without a point before it");
            // Two entries for one marker keep every pair starting at an even index.
            pts.insert(pts.end(), 2, PlotData::Entry{0, true});
        } else if (tag == TAG_POINT) {
            double x = in.real("a coordinate");
            pts.push_back({x, false});
            pts.push_back({in.real("a coordinate"), false});
        } else {
            damaged("pair " + std::to_string(i) + " is not a point or a join marker");
        }
        prevWasMarker = tag == TAG_JOIN;
    }
    // prevWasMarker starts as true, so an empty list has to be let through explicitly.
    if (!pts.empty() && prevWasMarker) damaged("a join marker at the end");
    if (in.left() != 0) damaged("the point list has the wrong length");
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
    // The marker goes before the new point and joins it to the previous one. Pass false for the
    // first point, as readPoints refuses a list that begins with a marker.
    if (preInterStroke) pts.insert(pts.end(), 2, Entry{0, true});
    pts.push_back({x, false});
    pts.push_back({y, false});
}

void PlotData::clear() {
    pts.clear();
}

// indexSteps counts list slots, not points, and -1 means the rest of the list. With three points
// (6 slots) and 2 steps from the start, last is 2: the pairs at 0 and 2 are drawn and the cursor
// stops at 4. The next such call has last capped at 5 and draws the third point.
bool PlotData::plot(const DotStamp& dot, const StrokeStamp& stroke, double scale, bool reset,
                    int indexSteps) {
    if (reset) cursor_ = 0, hasPrev_ = false, joinPending_ = false;
    const long steps = indexSteps == -1 ? long(pts.size()) - 1 : long(indexSteps);
    // Also catches the empty list, for which pts.size() - 1 below would wrap around.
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
    // The pending join and the previous point are members, so a stroke is still drawn when its
    // marker and its end point fall into different calls.
    if (joinPending_) stroke(prevX_, prevY_, x, y);
    joinPending_ = false;
    dot(x, y);
    prevX_ = x, prevY_ = y, hasPrev_ = true;
    cursor_ += 2;
}

bool PlotData::plotToMesh(display::MeshBatch& drawCanvas, display::Quad& drawDot,
                          display::Quad& drawStroke, double drawStrokeNaturalW, double scale,
                          bool reset, int indexSteps) {
    auto dot = [&](double x, double y) {
        drawDot.setPosition(x, y);
        drawCanvas.addMesh(drawDot);
    };
    auto stroke = [&](double fromX, double fromY, double toX, double toY) {
        drawStroke.setPosition(fromX, fromY);
        // Stretches the stroke art to span both points: a distance of 100 with a natural width of
        // 50 gives 2.
        drawStroke.setScaleX(MathsUtils::distanceBetweenPoints(toX, toY, fromX, fromY) /
                             drawStrokeNaturalW);
        drawStroke.setRotation(MathsUtils::angleRadBetweenPoints(toX, toY, fromX, fromY));
        drawCanvas.addMesh(drawStroke);
    };
    return plot(dot, stroke, scale, reset, indexSteps);
}

std::shared_ptr<display::MeshBatch> PlotData::staticVersion(AssetMan* assets, std::uint32_t col,
                                                            double scale) {
    auto mesh = std::make_shared<display::MeshBatch>();
    const DispoHelper::AssetMans managers{assets};
    Img dot(TX_BRUSH_DOT, managers);
    // Makes the dot as wide as the scaled stroke diameter: radius 10, art 40 wide and scale 0.5
    // give 0.25, so it is drawn 10 wide.
    const double brushScale = 2 * strokeRadius / dot.width() * scale;
    dot.setScale(brushScale);
    dot.setColor(col);
    Img stroke(TX_BRUSH_STROKE, managers);
    // Taken before setScale, because plotToMesh needs the unscaled width as its divisor.
    const double strokeNaturalW = stroke.width();
    stroke.setScale(brushScale);
    stroke.setColor(col);
    // Puts the pivot in the middle of the scaled drawing area; a width of 1024 at scale 0.5 gives
    // 256.
    mesh->setPivot(MathsUtils::round(width * 0.5 * scale), MathsUtils::round(height * 0.5 * scale));
    plotToMesh(*mesh, dot, stroke, strokeNaturalW, scale);
    mesh->setTouchable(false);
    return mesh;
}

void PlotData::registerStoredClass() {
    runtime::StoredClassRegistry::registerClass(
        STORED_CLASS_NAME, [](const std::string& bytes) { return fromBytes(bytes); });
}

std::shared_ptr<PlotData> PlotData::fromBytes(const std::string& bytes) {
    // The version byte is part of the comparison, so another version is refused, as is a record
    // shorter than the header.
    if (bytes.compare(0, sizeof MAGIC, MAGIC, sizeof MAGIC) != 0) damaged("not a drawing record");
    Reader in(bytes);
    for (size_t i = 0; i < sizeof MAGIC; ++i)
        in.byte();
    auto d = std::make_shared<PlotData>();
    // The reals must be read in the order in which toBytes writes them, since the record carries
    // no field names.
    d->strokeRadius = in.real("strokeRadius");
    d->coordSpaceFactor = in.real("coordSpaceFactor");
    d->guideToCharScale = in.real("guideToCharScale");
    d->width = in.real("width");
    d->height = in.real("height");
    // Has to come last: readPoints refuses a record with bytes left over after the pairs.
    d->pts = readPoints(in);
    return d;
}

// Writes what the list holds; the reader decides whether that is a drawing.
std::string PlotData::toBytes() const {
    std::string out(MAGIC, sizeof MAGIC);
    for (double v : {strokeRadius, coordSpaceFactor, guideToCharScale, width, height})
        putReal(out, v);
    // Rounds up to match the loop below: 5 entries count as 3 pairs.
    putU64(out, (pts.size() + 1) / 2);
    for (size_t i = 0; i < pts.size(); i += 2) {
        if (pts[i].joinMarker) {
            out.push_back(TAG_JOIN);
            continue;
        }
        out.push_back(TAG_POINT);
        putReal(out, pts[i].value);
        // A last x without its y gets NaN as y, which fromBytes refuses.
        putReal(out, i + 1 < pts.size() ? pts[i + 1].value : std::nan(""));
    }
    return out;
}
