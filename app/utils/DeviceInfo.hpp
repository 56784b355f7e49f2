#pragma once
#include "app/utils/DeviceType.hpp"
#include "app/utils/INativeStage.hpp"
#include "app/utils/Rect.hpp"
#include "platform/runtime/Singleton.hpp"

#include <functional>
#include <memory>
#include <string>

// The device, measured once at start: operating system, device type, density and screen size.
class DeviceInfo : public runtime::Singleton<DeviceInfo> {
    struct SingletonKey {
        explicit SingletonKey() = default;
    };

public:
    static inline const std::string TYPE_UNKOWN = DeviceType::UNKOWN;
    static inline const std::string TYPE_MOBILE = DeviceType::MOBILE;
    static inline const std::string TYPE_DESKTOP = DeviceType::DESKTOP;
    static inline const std::string TYPE_IDE = DeviceType::IDE;
    static inline const std::string TYPE_BROWSER = DeviceType::BROWSER;
    static inline const std::string TYPE_STANDALONE = DeviceType::STANDALONE;

    static inline const std::string OS_UNKOWN = "unknown";
    static inline const std::string OS_ANDROID = "android";
    static inline const std::string OS_IOS = "ios";
    static inline const std::string OS_MAC = "mac";
    static inline const std::string OS_WINDOWS = "windows";
    static inline const std::string OS_LINUX = "linux";

    static constexpr double PPI_TO_SCALE_VARIANT_RATIO = 145;

    // Tests only: stops the sniffing and drops the instance; the next ref() makes a fresh one.
    static void resetForTests();

    // Only ref() may make the instance; any other construction raises.
    DeviceInfo();
    DeviceInfo(const DeviceInfo&) = delete;
    DeviceInfo& operator=(const DeviceInfo&) = delete;

    // Calls `callback` once the screen size is known: on phones and tablets before returning,
    // on desktops at the third frame, on other types after the third frame and a resize.
    void sniff(std::shared_ptr<INativeStage> stage, std::function<void()> callback);
    // The tall notched phones' aspect ratio, either way round.
    bool isIphoneX() const;

    std::string deviceOS = OS_UNKOWN;
    std::string deviceType = TYPE_UNKOWN;
    double ppi = 0;
    double densityFactorFloat = 1;
    double densityFactor = 1;
    Rect screenSizePx;
    Rect screenSizePt;

private:
    friend class runtime::Singleton<DeviceInfo>;
    explicit DeviceInfo(SingletonKey) {}
    static std::shared_ptr<DeviceInfo> make();

    void onSniffFrame();
    void onSniffResize();
    void conditionMet();
    void collectDimensions();
    void stopListening(INativeStage::ListenerId& id);

    std::shared_ptr<INativeStage> stage_;
    std::function<void()> callback_;
    INativeStage::ListenerId frameListener_ = 0;
    INativeStage::ListenerId resizeListener_ = 0;
    int metConditions_ = 0;
    int frameCount_ = 0;
};
