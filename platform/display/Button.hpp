#pragma once
#include "platform/display/ButtonState.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/TextField.hpp"

#include <memory>
#include <optional>
#include <string>

namespace display {

// A button with up, down, over and disabled pictures and an optional label. A press makes it
// "down"; sliding the held press off makes it "up" and sliding back "down" again; releasing
// while down makes it "up" and dispatches a bubbling TRIGGERED event. Hovering makes it "over".
class Button : public Sprite {
public:
    explicit Button(std::shared_ptr<Texture> upState, std::string text = "",
                    std::shared_ptr<Texture> downState = nullptr,
                    std::shared_ptr<Texture> overState = nullptr,
                    std::shared_ptr<Texture> disabledState = nullptr);

    const std::string& state() const { return state_; }
    // Every state change, by touch or by a caller, goes through here.
    virtual void setState(const std::string& state);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    double scaleWhenDown() const { return scaleWhenDown_; }
    void setScaleWhenDown(double s) { scaleWhenDown_ = s; }
    double scaleWhenOver() const { return scaleWhenOver_; }
    void setScaleWhenOver(double s) { scaleWhenOver_ = s; }
    double alphaWhenDown() const { return alphaWhenDown_; }
    void setAlphaWhenDown(double a) { alphaWhenDown_ = a; }
    double alphaWhenDisabled() const { return alphaWhenDisabled_; }
    void setAlphaWhenDisabled(double a) { alphaWhenDisabled_ = a; }

    const std::shared_ptr<Texture>& upState() const { return up_; }
    void setUpState(std::shared_ptr<Texture> t);
    void setDownState(std::shared_ptr<Texture> t);
    void setOverState(std::shared_ptr<Texture> t);
    void setDisabledState(std::shared_ptr<Texture> t);

    const std::string& text() const;
    void setText(const std::string& text);
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& format);

    const std::optional<Rectangle>& scale9Grid() const { return body_->scale9Grid(); }
    void setScale9Grid(std::optional<Rectangle> grid) { body_->setScale9Grid(grid); }
    // Sizes the picture (nine-slice aware) and the label's box, not the whole button's scale.
    void setWidth(double w) override;
    void setHeight(double h) override;
    // Back to the up picture's own size.
    void readjustSize();

    const std::shared_ptr<Image>& body() const { return body_; }
    const std::shared_ptr<TextField>& label() const { return label_; }

private:
    void onTouch(const class TouchEvent& event);
    void refresh();
    void fitLabel();

    std::shared_ptr<Texture> up_, down_, over_, disabled_;
    std::shared_ptr<Sprite> contents_;
    std::shared_ptr<Image> body_;
    std::shared_ptr<TextField> label_;
    TextFormat format_;
    std::string state_ = ButtonState::UP;
    bool enabled_ = true;
    double scaleWhenDown_ = 0.9, scaleWhenOver_ = 1, alphaWhenDown_ = 1, alphaWhenDisabled_ = 0.5;
};

} // namespace display
