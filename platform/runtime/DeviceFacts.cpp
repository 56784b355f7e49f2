/*
 * Builds the device description from the options: the device type picks a set of defaults, and
 * explicit screen sizes or a density override them.
 */
#include "platform/runtime/DeviceFacts.hpp"

#include "platform/runtime/Options.hpp"

namespace runtime {

DeviceFacts deviceFactsFor(const Options& o) {
    DeviceFacts f;
    if (o.device == "desktop") {
        f.versionString = "LNX 1,0,0,0";
        f.osName = "Linux";
        f.playerType = "Desktop";
        f.ppi = 72;
        f.screenWidthPx = o.screenWidth ? o.screenWidth : o.windowWidth;
        f.screenHeightPx = o.screenHeight ? o.screenHeight : o.windowHeight;
    } else {
        // Whatever is neither "desktop" nor "phone" gets the tablet figures.
        bool phone = o.device == "phone";
        f.versionString = "AND 1,0,0,0";
        f.osName = "Android Linux";
        f.playerType = "StandAlone";
        f.mobile = true;
        f.ppi = phone ? 441 : 216;
        // Zero means not given, and width and height fall back separately.
        f.screenWidthPx = o.screenWidth ? o.screenWidth : (phone ? 1920 : 1280);
        f.screenHeightPx = o.screenHeight ? o.screenHeight : (phone ? 1080 : 800);
    }
    if (o.ppi > 0) f.ppi = o.ppi;
    return f;
}

} // namespace runtime
