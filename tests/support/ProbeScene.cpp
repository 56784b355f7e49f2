/*
 * Implements a scene that does little but report: the navigator's calls go through record(), which
 * writes a log line and then tells the test's hook. The log is held by reference, so it has to
 * outlive the scene.
 */
#include "tests/support/ProbeScene.hpp"

#include "app/core/Scaler.hpp"
#include "platform/display/Quad.hpp"

namespace testsupport {

ProbeScene::ProbeScene(SceneClass sceneClass, std::uint32_t bgCol, bool readyAtOnce, CallLog& log)
    : Scene(std::move(sceneClass), bgCol), readyAtOnce_(readyAtOnce), log_(log) {}

void ProbeScene::onAddedToStage() {
    // The base class goes first, so that the plate is added on top of what it sets up.
    Scene::onAddedToStage();
    plate = std::make_shared<display::Quad>(Scaler::stageW, Scaler::stageH, bgCol());
    plate->setName("plate");
    addChild(plate);
    // The hook runs before ready(), so a test can act while the scene still counts as loading.
    if (onMoment) onMoment("added");
    if (readyAtOnce_) ready();
}

void ProbeScene::record(const std::string& call, bool flag) {
    // Logged before the hook runs, so lines that the hook causes come after this one, such as
    // "Name.willExit(1)".
    log_.add(sceneClass().name() + "." + call + "(" + (flag ? "1" : "0") + ")");
    if (onMoment) onMoment(call);
}

void ProbeScene::onWillExit(bool toModal) {
    record("willExit", toModal);
}
void ProbeScene::onWillArrive(bool fromModal) {
    record("willArrive", fromModal);
}
void ProbeScene::onDidExit(bool toModal) {
    record("didExit", toModal);
}
void ProbeScene::onDidArrive(bool fromModal) {
    record("didArrive", fromModal);
}

void ProbeScene::dispose() {
    // Tested before the base class disposes, so a repeated call adds no second line.
    if (!disposed()) log_.add(sceneClass().name() + ".dispose");
    // Dropping the hook also releases whatever it captured, which could otherwise include the
    // scene itself.
    onMoment = nullptr;
    Scene::dispose();
}

} // namespace testsupport
