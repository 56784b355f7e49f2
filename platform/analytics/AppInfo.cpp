/*
 * Fills an AppInfo from the build descriptor's constants, given in the order of the struct's
 * fields.
 */
#include "platform/analytics/AppInfo.hpp"

#include "platform/runtime/AppDescriptor.hpp"

namespace analytics {

AppInfo AppInfo::fromDescriptor() {
    return {runtime::descriptor::NAME, runtime::descriptor::ID, runtime::descriptor::VERSION_LABEL};
}

} // namespace analytics
