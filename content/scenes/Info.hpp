#pragma once
#include "app/core/Scene.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AssetMan;
class TabBtn;
namespace display {
class Event;
}

// The modal information screen for parents: three buttons that share the app (mail, web
// sharer, tweet) and one that writes to support. Each opens its link at once; the screen is
// the gated area, so no further question is asked. Only the chosen language's art is built.
class Info : public Scene {
public:
    static constexpr std::uint32_t BG_COL = 0xF98526;
    static constexpr std::uint32_t BTN_FG_COL = 0xB181FC;
    static constexpr std::uint32_t BTN_BG_COL = 0x6734B7;
    static constexpr double BTN_VERT_GAP = 100; // art points, default class
    static constexpr double SHARE_BTN_GAP = 25; // art points, default class
    static constexpr double BG_PATTERN_GRID = 230;
    static constexpr double BG_PATTERN_ROT_RANGE = 15; // degrees

    static inline const std::string SHARE_SUBJECT =
        "Pelmora Hindi - A great new app for kids to learn Hindi";
    static inline const std::string SHARE_BODY_FIRST_LINE =
        "There is a great new app for kids to learn Hindi - Pelmora Hindi.";
    static inline const std::string SHARE_TAGLINE = "Teach kids Hindi the fun way!";
    static inline const std::string SHARE_HASHTAGS = "Pelmora";
    static inline const std::string SUPPORT_SUBJECT = "Enquiries/Issues";

    using Params = std::vector<std::pair<std::string, std::string>>;
    // The legacy URL escape: letters, digits and *@-./+_ stay; other characters below 256
    // become %HH, the rest %uHHHH (UTF-16 units). `text` is UTF-8.
    static std::string escape(const std::string& text);
    // The base, then "?" and "&" between name=escaped value pairs, in order.
    static std::string buildLink(const std::string& base, const Params& params);
    // The link a button of the screen opens; none for other names.
    static std::optional<std::string> linkFor(const std::string& buttonName);

    explicit Info(const ConfigData& configData);
    ~Info() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    // Mail, web sharer and tweet, from left to right.
    std::vector<std::shared_ptr<TabBtn>> shareBtns;
    std::shared_ptr<TabBtn> supportBtn;

protected:
    void enqueueAssets() override;

private:
    void build() override;
    void makeShareBtns();
    void makeSupportBtn();
    void onTriggered(display::Event& event);
    void stopListening();

    display::ListenerId triggerListener_ = 0;
};
