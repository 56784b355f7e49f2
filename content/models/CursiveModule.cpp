#include "content/models/CursiveModule.hpp"

#include "app/core/Scaler.hpp"

#include <cmath>
#include <iostream>

CursiveModule::CursiveModule(std::string key, const std::shared_ptr<Activity>& activity,
                             bool menuPageBreakAfter)
    : Module(std::move(key), activity, menuPageBreakAfter) {
    plotData_ = readStoredDrawing();
    if (complete() && !plotData_) setComplete(false);
}

std::shared_ptr<PlotData> CursiveModule::readStoredDrawing() const {
    // The store reads a damaged record as null and says so on standard error.
    auto drawing = store.getObject<PlotData>(FIELD_PLOT_DATA);
    if (drawing && drawingFitsStage(*drawing)) return drawing;
    return nullptr;
}

namespace {
// Strictly within the limit; a difference that reads as the limit itself (1024.1 - 1024 is
// 0.0999... in doubles) does not count as within it.
bool within(double a, double b, double limit) {
    return std::abs(a - b) < limit - 1e-9;
}
} // namespace

bool CursiveModule::drawingFitsStage(const PlotData& d) {
    return within(d.width, Scaler::stageW, STAGE_SIZE_TOLERANCE) &&
           within(d.height, Scaler::stageH, STAGE_SIZE_TOLERANCE) &&
           within(d.coordSpaceFactor, Scaler::defaultCoordSpaceFactor, COORD_FACTOR_TOLERANCE);
}

void CursiveModule::setPlotData(std::shared_ptr<PlotData> drawing) {
    plotData_ = std::move(drawing);
    writeField(FIELD_PLOT_DATA, plotData_ ? runtime::StoreValue(runtime::StoredObjectPtr(plotData_))
                                          : runtime::StoreValue(std::monostate{}));
}

void CursiveModule::setComplete(bool value) {
    Module::setComplete(value);
    if (!complete()) setPlotData(nullptr);
}

void CursiveModule::clearPersistantData() {
    Module::clearPersistantData();
    setPlotData(nullptr);
}
