#pragma once
#include "platform/display/Rectangle.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class Btn;
class Img;

// Turns a button face, the plate under it and its label images into a push-down button:
// pressed, the face sinks onto its plate and carries its labels with it. The parts belong to
// the scene that built them; this only arranges them.
class TabBtn {
public:
    using Imgs = std::vector<std::shared_ptr<Img>>;

    static constexpr double DEFAULT_LABEL_INTER_GAP = 15; // art points

    // Labels and pre-labels are alternatives: the first visible one of each is shown.
    TabBtn(const std::shared_ptr<Btn>& face, const std::shared_ptr<Img>& plate,
           const Imgs& lbls = {}, const Imgs& preLbls = {});
    // The face's callback points here, so the controller stays where it was made.
    TabBtn(const TabBtn&) = delete;
    TabBtn& operator=(const TabBtn&) = delete;
    ~TabBtn();

    // Null once the face is gone or the controller disposed.
    std::shared_ptr<Btn> btn() const { return btn_.lock(); }
    std::shared_ptr<Img> bg() const { return bg_.lock(); }

    void setPos(double x, double y);
    // Call after changing which labels are visible.
    void layout();
    // At the face's x and resting y, whether pressed or not.
    display::Rectangle getBounds() const;
    void showPreLabel(bool show, int index = 0);
    void setFgCol(std::uint32_t rgb);
    void setBgCol(std::uint32_t rgb);
    double labelInterGap() const { return labelInterGap_; }
    void setLabelInterGap(double gap);
    void centerToStage();
    void dispose();

    bool isUIScale() const { return isUIScale_; }
    double zeroY() const { return zeroY_; }
    bool isDown() const { return isDown_; }

private:
    void onFaceState(const Btn& face);
    void placePlateAndFace(Btn& face);
    void placeLabels(const Btn& face);
    // The first visible one; every later one is hidden.
    static std::shared_ptr<Img> pickShown(const std::vector<std::weak_ptr<Img>>& imgs);

    std::weak_ptr<Btn> btn_;
    std::weak_ptr<Img> bg_;
    std::vector<std::weak_ptr<Img>> lbls_;
    std::vector<std::weak_ptr<Img>> preLbls_;
    bool isUIScale_ = false;
    double zeroY_ = 0;
    bool isDown_ = false;
    double labelInterGap_ = DEFAULT_LABEL_INTER_GAP;
    // Held by the face's callback; gone once disposed, so the face no longer reaches here.
    std::shared_ptr<TabBtn*> self_;
};
