#include "tests/support/CleanState.hpp"

#include "app/ads/AdMan.hpp"
#include "app/analytics/AnalyticsMan.hpp"
#include "app/core/AssetMan.hpp"
#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/core/SceneClass.hpp"
#include "app/media/AudioMan.hpp"
#include "app/sprites/ConstantHolder.hpp"
#include "app/utils/DeviceInfo.hpp"
#include "content/AssetPool.hpp"
#include "content/managers/AppMan.hpp"
#include "content/managers/BadgeMan.hpp"
#include "content/managers/LangMan.hpp"
#include "content/scenes/Home.hpp"
#include "content/themes/AppTheme.hpp"
#include "platform/ads/TestNetwork.hpp"
#include "platform/display/DecodePool.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Transitions.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/runtime/SoundSystem.hpp"
#include "platform/ui/Theme.hpp"

namespace testsupport {

void CleanState::reset() {
    // Users before what they use, so that no destructor brings back a stale instance.
    Home::resetForTests();
    AnalyticsMan::resetForTests();
    Navi::resetForTests();
    ConstantHolder::resetForTests();
    AppMan::resetForTests();
    BadgeMan::resetForTests();
    LangMan::resetForTests();
    AdMan::resetForTests();
    ads::TestNetwork::resetForTests();
    AudioMan::resetForTests();
    display::Juggler::main().resetForTests();
    AppTheme::resetForTests();
    ui::Theme::setFontsFolder("");
    AssetPool::resetForTests();
    display::DecodePool::ref().shutdown();
    Scaler::resetForTests();
    DeviceInfo::resetForTests();
    runtime::SoundSystem::resetForTests();
    runtime::KeyValueStore::resetForTests();
    runtime::Runtime::resetForTests();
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
