/*
 * Classifies the device from the runtime's facts, then measures the screen and reports through a
 * one-time callback. sniff sets system, type and density at once, and on mobile collects the size
 * straight away. On other types the third frame and the first resize each count as one condition,
 * and the second one met collects; a desktop also collects on the frame alone.
 */
#include "app/utils/DeviceInfo.hpp"

#include "app/utils/MathsUtils.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string osFor(const runtime::DeviceFacts& facts) {
    // Only the first three characters count, in either case, and they win over the OS name.
    std::string version = lowerCase(facts.versionString.substr(0, 3));
    if (version == "and") return DeviceInfo::OS_ANDROID;
    if (version == "ios") return DeviceInfo::OS_IOS;
    std::string os = lowerCase(facts.osName);
    if (contains(os, "mac")) return DeviceInfo::OS_MAC;
    if (contains(os, "windows")) return DeviceInfo::OS_WINDOWS;
    if (contains(os, "linux")) return DeviceInfo::OS_LINUX;
    return DeviceInfo::OS_UNKOWN;
}

std::string deviceTypeFor(const std::string& os, const std::string& playerType) {
    if (os == DeviceInfo::OS_ANDROID || os == DeviceInfo::OS_IOS) return DeviceType::MOBILE;
    std::string player = lowerCase(playerType);
    if (contains(player, "desktop")) return DeviceType::DESKTOP;
    if (contains(player, "plugin") || contains(player, "activex")) return DeviceType::BROWSER;
    if (contains(player, "standalone")) return DeviceType::STANDALONE;
    if (contains(player, "external")) return DeviceType::IDE;
    return DeviceType::UNKOWN;
}

double densityFactorFloatFor(double ppi) {
    if (ppi <= 72) return 1;
    // Between 72 and 145 ppi the quotient is below 1 and is raised to 1.
    return std::max(1.0, ppi / DeviceInfo::PPI_TO_SCALE_VARIANT_RATIO);
}

bool ratioNear(double ratio, double target) {
    return std::abs(ratio - target) < 0.001;
}

} // namespace

std::shared_ptr<DeviceInfo> DeviceInfo::make() {
    return std::shared_ptr<DeviceInfo>(new DeviceInfo(SingletonKey{}));
}

void DeviceInfo::resetForTests() {
    if (exists()) {
        // The listeners capture this, so they come off the stage before the instance is dropped.
        auto& info = ref();
        info.stopListening(info.frameListener_);
        info.stopListening(info.resizeListener_);
    }
    Singleton::resetForTests();
}

DeviceInfo::DeviceInfo() {
    throw std::runtime_error("DeviceInfo is a singleton");
}

void DeviceInfo::sniff(std::shared_ptr<INativeStage> stage, std::function<void()> callback) {
    // On a repeated sniff the ids belong to the old stage, so they are removed before stage_ is
    // replaced.
    if (stage_) {
        stopListening(frameListener_);
        stopListening(resizeListener_);
    }
    stage_ = std::move(stage);
    callback_ = std::move(callback);
    metConditions_ = 0;
    frameCount_ = 0;

    runtime::DeviceFacts facts = stage_->facts();
    deviceOS = osFor(facts);
    deviceType = deviceTypeFor(deviceOS, facts.playerType);
    ppi = facts.ppi;
    densityFactorFloat = densityFactorFloatFor(ppi);
    // 326 ppi gives 326 / 145 = 2.248, kept as 2; 400 ppi gives 2.759, kept as 3.
    densityFactor = MathsUtils::roundToNearest(densityFactorFloat, 0.5);

    if (deviceType == TYPE_MOBILE) {
        collectDimensions();
        return;
    }
    frameListener_ = stage_->onFrame([this] { onSniffFrame(); });
    resizeListener_ = stage_->onResize([this] { onSniffResize(); });
}

void DeviceInfo::onSniffFrame() {
    if (++frameCount_ < 3) return;
    stopListening(frameListener_);
    // Read before conditionMet adds to the count: if the resize came first, conditionMet collects
    // by itself and a desktop must not collect twice here.
    bool firstCondition = metConditions_ == 0;
    conditionMet();
    // A desktop window may never be resized: its third frame is enough.
    if (firstCondition && deviceType == TYPE_DESKTOP) collectDimensions();
}

void DeviceInfo::onSniffResize() {
    stopListening(resizeListener_);
    conditionMet();
}

void DeviceInfo::conditionMet() {
    if (++metConditions_ == 2) collectDimensions();
}

void DeviceInfo::collectDimensions() {
    runtime::DeviceFacts facts = stage_->facts();
    bool mobile = deviceType == TYPE_MOBILE;
    double w = mobile ? facts.screenWidthPx : stage_->stageWidthPx();
    double h = mobile ? facts.screenHeightPx : stage_->stageHeightPx();
    screenSizePx = {0, 0, w, h};
    screenSizePt = {0, 0, MathsUtils::round(w / densityFactor),
                    MathsUtils::round(h / densityFactor)};
    // Called once; a later collection only refreshes the fields.
    auto callback = std::move(callback_);
    // A moved-from std::function has no specified state, so it is emptied explicitly. This comes
    // before the call, so a callback that starts a new sniff keeps its own callback.
    callback_ = nullptr;
    if (callback) callback();
}

void DeviceInfo::stopListening(INativeStage::ListenerId& id) {
    // An id of 0 means no listener, which lets this run twice or before any stage is set.
    if (id != 0) stage_->removeListener(id);
    id = 0;
}

bool DeviceInfo::isIphoneX() const {
    double shorter = std::min(screenSizePx.width, screenSizePx.height);
    double longer = std::max(screenSizePx.width, screenSizePx.height);
    // Before the first measurement both sides are 0 and the ratio would be NaN.
    if (longer <= 0) return false;
    double ratio = shorter / longer;
    // 828 by 1792 gives 0.462 and matches; 750 by 1334 gives 0.562 and does not.
    return ratioNear(ratio, 1125.0 / 2436) || ratioNear(ratio, 414.0 / 896);
}
