#pragma once
#include "app/core/SceneClass.hpp"
#include "platform/runtime/KeyValueStore.hpp"
#include "tests/support/AppRun.hpp"

#include <string>
#include <vector>

class TabBtn;

namespace testsupport {

// The app on a stand-in home screen with an interface language chosen, and a modal screen
// opened over it as home opens it (a pan from `fromRight` or the left).
struct ModalRun {
    ModalRun(const SceneClass& screenClass, const std::string& lang, bool fromRight,
             const std::vector<std::string>& args = {});

    template <class T> T& screen() { return *app.currentAs<T>(); }
    // Taps the middle of a child of the screen in front, or of a push-down button.
    void tapChild(const std::string& name);
    void tapBtn(const TabBtn& btn);
    bool shown(const std::string& childName);
    // A field as the database file holds it now.
    runtime::StoreValue stored(const std::string& store, const std::string& field) const;

    AppRun app;
};

} // namespace testsupport
