#pragma once
#include "app/core/AssetMan.hpp"
#include "platform/runtime/ListenerId.hpp"
#include "platform/runtime/Singleton.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The global asset pool: the one asset manager that lives for the whole run, loaded once by
// the boot scene with the global sounds, the music, the layout tables, the global and font
// atlases and the shared data files.
class AssetPool : public AssetMan, public runtime::Singleton<AssetPool> {
public:
    using ListenerId = runtime::ListenerId;

    // One entry of the load list: a folder, a file, or an atlas with its companions.
    struct LoadItem {
        enum class Kind { Folder, File, Atlas };
        Kind kind;
        std::vector<std::string> path; // elements under "assets"; an atlas: its plain name
        bool operator==(const LoadItem&) const = default;
    };

    AssetPool(const AssetPool&) = delete;
    AssetPool& operator=(const AssetPool&) = delete;

    // What initialLoad queues, in its order.
    static const std::vector<LoadItem>& loadList();
    // Queues the load list and starts loading with `progress` as the progress function.
    void initialLoad(std::function<void(double)> progress);

    // Marks the pool loaded and calls each waiting listener once, in the order added.
    void onLoadComplete();
    bool isLoaded() const { return loaded_; }
    // Called at once when the pool is already loaded, else when it is.
    ListenerId addLoadListener(std::function<void()> listener);
    void removeLoadListeners(ListenerId id);

private:
    friend class runtime::Singleton<AssetPool>;
    AssetPool() = default;

    struct Waiting {
        ListenerId id;
        std::function<void()> fn;
    };
    bool loaded_ = false;
    std::vector<Waiting> listeners_;
    ListenerId nextId_ = 0;
};
