#pragma once
#include "content/models/Module.hpp"
#include "content/models/PlotData.hpp"

// A letter or shape to trace, with the child's drawing. A drawing only counts on the stage it
// was made on: on another stage size or scale the module goes back to incomplete, so that a
// complete tracing module always has a drawing to show.
class CursiveModule : public Module {
public:
    static inline const std::string FIELD_PLOT_DATA = "plotData";
    // Strict limits between the capture stage and this one.
    static constexpr double STAGE_SIZE_TOLERANCE = 0.1;
    static constexpr double COORD_FACTOR_TOLERANCE = 0.5;

    CursiveModule(std::string key, const std::shared_ptr<Activity>& activity,
                  bool menuPageBreakAfter = false);

    const std::shared_ptr<PlotData>& plotData() const { return plotData_; }
    // Stores the drawing at once; null stores the empty drawing.
    void setPlotData(std::shared_ptr<PlotData> drawing);
    // Incomplete also stores the empty drawing, every time.
    void setComplete(bool value) override;
    void clearPersistantData() override;

    // Whether a drawing was made on the stage of this run (Scaler's size and factor).
    static bool drawingFitsStage(const PlotData& drawing);

private:
    std::shared_ptr<PlotData> readStoredDrawing() const;

    std::shared_ptr<PlotData> plotData_;
};
