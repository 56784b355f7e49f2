/*
 * Drives the real navigator with probe scenes on a software screen and a hand-stepped clock. The
 * factories registered here note each scene they build by name and UID, and the listeners use
 * those notes to turn navigator events into log lines. A test defines its classes, calls boot(),
 * then alternates navigation with step() or runToIdle() and reads the log.
 */
#include "tests/support/NaviRig.hpp"

#include "app/core/Navi.hpp"
#include "app/core/Scaler.hpp"
#include "app/events/NaviEvent.hpp"
#include "content/Scenes.hpp"
#include "platform/display/Juggler.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/Texture.hpp"

#include <cctype>

namespace testsupport {

NaviRig::NaviRig(int widthPts, int heightPts, bool withWhite) : screen(widthPts, heightPts) {
    // Probe scenes size their plates from these statics, so they are set before a scene can be
    // built.
    Scaler::stageW = widthPts;
    Scaler::stageH = heightPts;
    root = std::make_shared<display::Sprite>();
    screen.engine().stage()->addChild(root);
    if (withWhite) white = display::Texture::fromColor(4, 4, 0xFFFFFF);
    auto boot = [this](const ConfigData&) -> std::shared_ptr<Scene> {
        // setupCol is read when the factory runs, so a test can still change it between
        // construction and boot().
        auto made = std::make_shared<ProbeScene>(Scenes::SCENE_SETUP, setupCol, true, log);
        latest_["Setup"] = made;
        ++built_["Setup"];
        namesByUid_[made->UID()] = "Setup";
        return made;
    };
    Scenes::SCENE_SETUP.registerFactory(boot);
    listen();
}

NaviRig::~NaviRig() {
    // The main juggler is shared by the whole process, so it is emptied here to keep this rig's
    // animations from running on into the next one.
    display::Juggler::main().purge();
}

void NaviRig::listen() {
    for (const std::string& type : {NaviEvent::SCENE_WILL_EXIT, NaviEvent::SCENE_WILL_ARRIVE,
                                    NaviEvent::SCENE_DID_EXIT, NaviEvent::SCENE_DID_ARRIVE}) {
        // What follows the prefix becomes the label: "will-exit" turns into "WILL_EXIT". The
        // lambda below copies it, because the loop's strings are gone when events arrive.
        std::string label = type.substr(std::string("navi-scene-").size());
        for (auto& c : label)
            c = c == '-' ? '_' : char(std::toupper(static_cast<unsigned char>(c)));
        Navi::ref().on<NaviEvent>(type, [this, label](NaviEvent& e) {
            log.add(label + " " + namesByUid_[e.sceneUID] + " " + (e.fromModal ? "1" : "0") + " " +
                    (e.toModal ? "1" : "0"));
        });
    }
}

SceneClass NaviRig::define(const std::string& name, std::uint32_t bgCol, bool readyAtOnce) {
    SceneClass cls = SceneClass::named(name, "probe");
    cls.registerFactory([this, cls, name, bgCol, readyAtOnce](const ConfigData&) {
        auto made = std::make_shared<ProbeScene>(cls, bgCol, readyAtOnce, log);
        // Held weakly, so the rig does not keep a scene alive after the navigator lets go of it.
        latest_[name] = made;
        ++built_[name];
        namesByUid_[made->UID()] = name;
        return made;
    });
    return cls;
}

void NaviRig::boot(bool runIn) {
    Navi::ref().onRootCanvasReady(*root, white);
    if (runIn) runToIdle();
}

void NaviRig::step(int frames) {
    for (int i = 0; i < frames; ++i)
        display::Juggler::main().advanceTime(FRAME);
}

bool NaviRig::runToIdle(int maxFrames) {
    // The lock is tested before each step, so an idle navigator costs no frames. The default of
    // 600 frames is ten seconds of stepped time.
    for (int i = 0; i < maxFrames && Navi::ref().locked(); ++i)
        step();
    return !Navi::ref().locked();
}

ProbeScene* NaviRig::scene(const std::string& name) const {
    auto found = latest_.find(name);
    if (found == latest_.end()) return nullptr;
    // The temporary lock ends with this line, so the pointer is good only while something else
    // owns the scene. It is null once the scene has been destroyed.
    return found->second.lock().get();
}

int NaviRig::built(const std::string& name) const {
    auto found = built_.find(name);
    return found == built_.end() ? 0 : found->second;
}

} // namespace testsupport
