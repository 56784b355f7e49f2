/*
 * Lays out a tab made of a face button, a plate and two groups of labels, and does so again when
 * the button goes down or up, the position or gap changes, or a pre-label is switched. The parts
 * are held weakly, so one that is gone is passed over. zeroY_ is the tab's resting height; the
 * face's own y may differ while it is pressed.
 */
#include "content/sprites/TabBtn.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/Btn.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/utils/MathsUtils.hpp"
#include "platform/display/ButtonState.hpp"

namespace {

std::vector<std::weak_ptr<Img>> weakAll(const TabBtn::Imgs& imgs) {
    return {imgs.begin(), imgs.end()};
}

} // namespace

TabBtn::TabBtn(const std::shared_ptr<Btn>& face, const std::shared_ptr<Img>& plate,
               const Imgs& lbls, const Imgs& preLbls)
    : btn_(face), bg_(plate), lbls_(weakAll(lbls)), preLbls_(weakAll(preLbls)),
      self_(std::make_shared<TabBtn*>(this)) {
    if (!face) return;
    // The callback stored on the button may outlive this object; self_ expires with it, so a late
    // state change finds nothing to call.
    std::weak_ptr<TabBtn*> self = self_;
    face->onStateChangeCallback = [self](Btn& b) {
        if (auto alive = self.lock()) (*alive)->onFaceState(b);
    };
    isUIScale_ =
        Scaler::ref().graphicsClassForFilename(face->name()).key == Scaler::GRAPHICS_CLASS_UI;
    setPos(face->x(), face->y());
}

TabBtn::~TabBtn() {
    dispose();
}

void TabBtn::onFaceState(const Btn& face) {
    if (face.state() == display::ButtonState::DOWN)
        isDown_ = true;
    else if (face.state() == display::ButtonState::UP)
        isDown_ = false;
    else
        return;
    layout();
}

void TabBtn::setPos(double x, double y) {
    auto face = btn_.lock();
    if (!face) return;
    face->setX(x);
    zeroY_ = y;
    DispoHelper::savePos(*face);
    layout();
}

void TabBtn::layout() {
    auto face = btn_.lock();
    if (!face) return;
    placePlateAndFace(*face);
    placeLabels(*face);
}

void TabBtn::placePlateAndFace(Btn& face) {
    // Back to rest before the plate is placed against the face; otherwise each layout of a pressed
    // tab would start from the pressed position.
    face.setY(zeroY_);
    auto plate = bg_.lock();
    if (plate) {
        DispoHelper::positionRelative(*plate, face, true, true, isUIScale_);
        DispoHelper::savePos(*plate);
    }
    if (isDown_ && plate) face.setY(plate->y());
    DispoHelper::savePos(face);
}

void TabBtn::placeLabels(const Btn& face) {
    auto lbl = pickShown(lbls_);
    auto pre = pickShown(preLbls_);
    for (const auto& shown : {lbl, pre})
        if (shown) DispoHelper::positionRelative(*shown, face, false, true, isUIScale_);
    double c = face.x() + face.width() / 2;
    if (lbl && pre) {
        // The other class's factor, on purpose: the screens were laid out with it.
        double g = isUIScale_ ? Scaler::defaultCoordSpaceFactor : Scaler::uiCoordSpaceFactor;
        // A label's x is its middle. With c 200, widths 40 and 100 and a scaled gap of 10, w is
        // 150: pre centres on 145 and lbl on 225, leaving 165 to 175 free.
        double w = MathsUtils::round(pre->width() + labelInterGap_ * g + lbl->width());
        pre->setX(MathsUtils::round(c - w / 2 + pre->width() / 2));
        lbl->setX(MathsUtils::round(c + w / 2 - lbl->width() / 2));
    } else if (pre) {
        pre->setX(MathsUtils::round(c));
    } else if (lbl) {
        lbl->setX(MathsUtils::round(c));
    }
    for (const auto& shown : {lbl, pre})
        if (shown) DispoHelper::savePos(*shown);
}

// The first visible image wins and later ones are hidden, so a group shows at most one; null when
// none is visible.
std::shared_ptr<Img> TabBtn::pickShown(const std::vector<std::weak_ptr<Img>>& imgs) {
    std::shared_ptr<Img> shown;
    for (const auto& weak : imgs) {
        auto img = weak.lock();
        if (!img) continue;
        if (shown)
            img->setVisible(false);
        else if (img->visible())
            shown = img;
    }
    return shown;
}

// Uses zeroY_, so the bounds stay put while the tab is pressed.
display::Rectangle TabBtn::getBounds() const {
    auto face = btn_.lock();
    if (!face) return {};
    return {face->x(), zeroY_, face->width(), face->height()};
}

// An index that matches none hides them all, and layout then centres the main label alone.
void TabBtn::showPreLabel(bool show, int index) {
    for (int i = 0; i < int(preLbls_.size()); ++i)
        if (auto pre = preLbls_[size_t(i)].lock()) pre->setVisible(show && i == index);
    layout();
}

void TabBtn::setFgCol(std::uint32_t rgb) {
    if (auto face = btn_.lock()) face->body()->setColor(rgb);
}

void TabBtn::setBgCol(std::uint32_t rgb) {
    if (auto plate = bg_.lock()) plate->setColor(rgb);
}

void TabBtn::setLabelInterGap(double gap) {
    labelInterGap_ = gap;
    layout();
}

void TabBtn::centerToStage() {
    auto face = btn_.lock();
    if (!face) return;
    setPos(MathsUtils::round(Scaler::stageW / 2 - face->width() / 2), zeroY_);
}

// May run twice, as the destructor calls it too. The button keeps its callback, which does nothing
// once self_ is gone.
void TabBtn::dispose() {
    self_.reset();
    btn_.reset();
    bg_.reset();
    lbls_.clear();
    preLbls_.clear();
}
