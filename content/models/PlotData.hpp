#pragma once
#include "platform/runtime/KeyValueStore.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The child's traced drawing: the capture stage and brush, and the points in stage points of
// that stage. A point after a join marker continues the mark before it with a stroke; any
// other point starts a new mark as a dot. Kept in the module stores as "PlotData".
class AssetMan;
namespace display {
class MeshBatch;
class Quad;
} // namespace display

class PlotData : public runtime::StoredObject {
public:
    static inline const std::string STORED_CLASS_NAME = "PlotData";
    // Stored as the pair of texts "-", "-" in front of the point it joins.
    static inline const std::string JOIN_MARKER = "-";

    // One entry of the flat list: a coordinate, or half of a join marker.
    struct Entry {
        double value = 0;
        bool joinMarker = false;
        bool operator==(const Entry&) const = default;
    };

    // Stamps: a dot at a point, and a stroke from the previous point to this one.
    using DotStamp = std::function<void(double x, double y)>;
    using StrokeStamp = std::function<void(double fromX, double fromY, double toX, double toY)>;

    double strokeRadius = 0;
    double coordSpaceFactor = 0;
    double guideToCharScale = 0;
    double width = 0;
    double height = 0;
    std::vector<Entry> pts;

    static std::shared_ptr<PlotData> plotDataWithProps(double strokeRadius, double coordSpaceFactor,
                                                       double width, double height,
                                                       double guideToCharScale);
    void addPoint(double x, double y, bool preInterStroke);
    void clear();

    // Draws the list, or with indexSteps >= 0 the pairs that start within that many entries
    // of the cursor; the cursor carries over between calls unless reset. True when all drawn.
    bool plot(const DotStamp& dot, const StrokeStamp& stroke, double scale = 1, bool reset = true,
              int indexSteps = -1);

    // Stamps into the mesh: drawDot at each point, drawStroke at the previous point, turned
    // toward this one and stretched across the gap (its registration point at the middle of
    // its left end; drawStrokeNaturalW its width as built). Same stepping as plot().
    bool plotToMesh(display::MeshBatch& drawCanvas, display::Quad& drawDot,
                    display::Quad& drawStroke, double drawStrokeNaturalW, double scale = 1,
                    bool reset = true, int indexSteps = -1);

    static inline const std::string TX_BRUSH_DOT = "cv-common-brush-dot";
    static inline const std::string TX_BRUSH_STROKE = "cv-common-brush-stroke";

    // The whole drawing in one colour and scale, as the menu shows it: an untouchable mesh
    // pivoted on the capture stage's centre. Brush art from `assets`, else the pool; each
    // brush image takes its registration point from its layout record.
    std::shared_ptr<display::MeshBatch> staticVersion(AssetMan* assets, std::uint32_t col = 0,
                                                      double scale = 1);

    // Registers the byte reader under "PlotData"; needed before a module store is read.
    static void registerStoredClass();
    // Throws on damage: a record cut short or too long, a marker first, last or twice in a
    // row, a field or coordinate that is not a finite number, an unknown pair.
    static std::shared_ptr<PlotData> fromBytes(const std::string& bytes);
    std::string storedClassName() const override { return STORED_CLASS_NAME; }
    std::string toBytes() const override;

private:
    // The drawing cursor; never stored.
    size_t cursor_ = 0;
    double prevX_ = 0;
    double prevY_ = 0;
    bool hasPrev_ = false;
    bool joinPending_ = false;

    bool drawnToEnd() const { return cursor_ + 1 >= pts.size(); }
    void plotPair(const DotStamp& dot, const StrokeStamp& stroke, double scale);
};
