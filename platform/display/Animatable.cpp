/*
 * Records an owner weakly; the flag tells an owner never given from one that died.
 */
#include "platform/display/Animatable.hpp"

namespace display {

void Animatable::setLifetime(std::weak_ptr<void> owner) {
    lifetime_ = std::move(owner);
    hasLifetime_ = true;
}

} // namespace display
