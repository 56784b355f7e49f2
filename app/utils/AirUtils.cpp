/*
 * Returns the descriptor's constants as strings and keeps no state itself.
 */
#include "app/utils/AirUtils.hpp"

#include "platform/runtime/AppDescriptor.hpp"

std::string AirUtils::getAppVersion() {
    return runtime::descriptor::VERSION;
}

std::string AirUtils::getAppID() {
    return runtime::descriptor::ID;
}
