#include "tests/support/CleanState.hpp"

#include "app/ads/AdMan.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Scaler.hpp"
#include "app/core/SceneClass.hpp"
#include "content/scenes/Home.hpp"
#include "platform/display/DecodePool.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/runtime/Singleton.hpp"
#include "platform/ui/Theme.hpp"

namespace testsupport {

void CleanState::reset() {
    // Each singleton goes before the ones it was made after, which it may use.
    runtime::SingletonOrder::dropAll();
    // The asset managers have cancelled their jobs; no worker outlives the test.
    display::DecodePool::ref().shutdown();
    // State that no instance holds (tests may set it with none made): no order among them.
    Home::resetForTests();
    AdMan::resetForTests();
    Scaler::resetForTests();
    ui::Theme::setFontsFolder("");
    display::Transitions::resetForTests();
    SceneClass::restoreFactoriesForTests();
    AssetMan::resetKeysForTests();
}

void CleanState::OnTestProgramStart(const testing::UnitTest&) {
    SceneClass::keepFactoriesForTests();
}

void CleanState::OnTestEnd(const testing::TestInfo&) {
    reset();
}

} // namespace testsupport
