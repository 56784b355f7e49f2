/*
 * Stores a colour and hands it on to a stage or image at once; when the target has expired, the
 * casts give null and the colour is only stored.
 */
#include "app/display/ColTarget.hpp"

#include "platform/display/Image.hpp"
#include "platform/display/Stage.hpp"

ColTarget::ColTarget(std::weak_ptr<display::DisplayObject> target) : target_(std::move(target)) {}

void ColTarget::setColor(std::uint32_t rgb) {
    color_ = rgb;
    auto target = target_.lock();
    if (auto* stage = dynamic_cast<display::Stage*>(target.get()))
        stage->setColor(rgb);
    else if (auto* image = dynamic_cast<display::Image*>(target.get()))
        image->setColor(rgb);
}
