/*
 * A push button that turns touches into states and a completed press into a TRIGGERED event.
 * onTouch picks the state, setState stores it, and refresh derives the whole look from it. Picture
 * and label sit in an inner sprite, contents_, which takes the state's scale and alpha, so those
 * set on the button itself are left alone.
 */
#include "platform/display/Button.hpp"

#include "platform/display/TouchEvent.hpp"

namespace display {

Button::Button(std::shared_ptr<Texture> upState, std::string text,
               std::shared_ptr<Texture> downState, std::shared_ptr<Texture> overState,
               std::shared_ptr<Texture> disabledState)
    : up_(std::move(upState)), down_(std::move(downState)), over_(std::move(overState)),
      disabled_(std::move(disabledState)) {
    contents_ = addChild(std::make_shared<Sprite>());
    body_ = contents_->addChild(std::make_shared<Image>(up_));
    // Must follow the creation of body_, whose bounds give the label its box.
    if (!text.empty()) setText(text);
    // The listener belongs to the button itself, so it never outlives it.
    on<TouchEvent>(TouchEvent::TOUCH, [this](TouchEvent& e) { onTouch(e); });
}

void Button::onTouch(const TouchEvent& event) {
    if (!enabled_) return;
    const Touch* t = event.getTouch(*this);
    if (!t) {
        setState(ButtonState::UP); // the pointer hovers something else now
        return;
    }
    switch (t->phase) {
    case TouchPhase::Hover:
        return setState(ButtonState::OVER);
    case TouchPhase::Began:
        return setState(ButtonState::DOWN);
    case TouchPhase::Moved: {
        // Sliding off releases the button and sliding back presses it again, so the state at the
        // end tells whether the touch ended on it.
        bool inside = getBounds(nullptr).contains(t->globalX, t->globalY);
        if (inside && state_ == ButtonState::UP)
            setState(ButtonState::DOWN);
        else if (!inside && state_ == ButtonState::DOWN)
            setState(ButtonState::UP);
        return;
    }
    case TouchPhase::Ended:
        // A touch that slid off has left the state UP, so letting go there triggers nothing.
        if (state_ != ButtonState::DOWN) return;
        // Set before the event goes out, so listeners find the button already released.
        setState(ButtonState::UP);
        dispatchEventWith(Event::TRIGGERED, true);
        return;
    }
}

void Button::setState(const std::string& state) {
    state_ = state;
    refresh();
}

// Starts from the up picture at full size and alpha each time, so nothing lingers from the state
// before. A state without a picture of its own keeps the up picture; a disabled button is dimmed
// only in that case.
void Button::refresh() {
    std::shared_ptr<Texture> tex = up_;
    double scale = 1, alpha = 1;
    if (state_ == ButtonState::DOWN) {
        if (down_) tex = down_;
        scale = scaleWhenDown_;
        alpha = alphaWhenDown_;
    } else if (state_ == ButtonState::OVER) {
        if (over_) tex = over_;
        scale = scaleWhenOver_;
    } else if (state_ == ButtonState::DISABLED) {
        if (disabled_)
            tex = disabled_;
        else
            alpha = alphaWhenDisabled_;
    }
    body_->setTexture(tex);
    contents_->setAlpha(alpha);
    // Shrink or grow about the centre of the picture.
    Rectangle b = body_->bounds();
    contents_->setScale(scale);
    // Scaling works from the origin, so the shift puts the centre back. For a picture at 0, 100
    // wide, at scale 0.9, x is 0.1 * 50 = 5, and the centre lands at 5 + 0.9 * 50 = 50.
    contents_->setPosition((1 - scale) * (b.x + b.width / 2), (1 - scale) * (b.y + b.height / 2));
}

void Button::setEnabled(bool enabled) {
    // Enabling an enabled button must not knock it out of a pressed state.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    setState(enabled ? ButtonState::UP : ButtonState::DISABLED);
}

void Button::setUpState(std::shared_ptr<Texture> t) {
    up_ = std::move(t);
    refresh();
}

void Button::setDownState(std::shared_ptr<Texture> t) {
    down_ = std::move(t);
    refresh();
}

void Button::setOverState(std::shared_ptr<Texture> t) {
    over_ = std::move(t);
    refresh();
}

void Button::setDisabledState(std::shared_ptr<Texture> t) {
    disabled_ = std::move(t);
    refresh();
}

const std::string& Button::text() const {
    // The result is a reference, so the empty text needs storage that outlives the call.
    static const std::string none;
    return label_ ? label_->text() : none;
}

void Button::setText(const std::string& text) {
    // The label is made with the first non-empty text; later an empty text only blanks it. Its 1
    // by 1 box is replaced at once by fitLabel().
    if (!label_) {
        if (text.empty()) return;
        label_ = contents_->addChild(std::make_shared<TextField>(1, 1, "", format_));
        label_->setTouchable(false);
        fitLabel();
    }
    label_->setText(text);
}

void Button::setTextFormat(const TextFormat& format) {
    format_ = format;
    if (label_) label_->setFormat(format);
}

void Button::fitLabel() {
    if (!label_) return;
    Rectangle b = body_->bounds();
    label_->setPosition(b.x, b.y);
    label_->setBoxSize(b.width, b.height);
}

// Resizes the picture alone and gives the label a new box, so the text is not stretched with it.
void Button::setWidth(double w) {
    body_->setWidth(w);
    fitLabel();
}

void Button::setHeight(double h) {
    body_->setHeight(h);
    fitLabel();
}

void Button::readjustSize() {
    body_->setScale(1);
    body_->setTexture(up_);
    body_->readjustSize();
    fitLabel();
}

} // namespace display
