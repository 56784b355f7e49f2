/*
 * Queues a fixed list of shared assets and holds callbacks back until the load is reported
 * complete. initialLoad turns the list's entries into queue requests, then starts the queue once.
 * onLoadComplete sets a flag that is never cleared, and from then on addLoadListener calls instead
 * of storing.
 */
#include "content/AssetPool.hpp"

#include "content/Config.hpp"

#include <algorithm>

const std::vector<AssetPool::LoadItem>& AssetPool::loadList() {
    using K = LoadItem::Kind;
    const std::string& data = Config::ASSET_DATA_DIR;
    const std::string& audio = Config::ASSET_AUDIO_DIR;
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<LoadItem> list = {
        {K::Folder, {audio, Config::AUDIO_SFX_DIR_NAME, Config::AUDIO_GLOBAL_DIR_NAME}},
        {K::Folder,
         {audio, Config::AUDIO_LANG_DIR_NAME, Config::AUDIO_ALL_LANG_DIR_NAME,
          Config::AUDIO_GLOBAL_DIR_NAME}},
        {K::Folder, {audio, Config::AUDIO_MUSIC_DIR_NAME}},
        {K::File, {data, "textures.json"}},
        {K::File, {data, "textureTags.json"}},
        {K::Atlas, {"global"}},
        {K::Atlas, {"fonts"}},
        {K::File, {data, "copy", "copy.json"}},
        {K::File, {data, "combo", "combo-data.json"}},
        {K::File, {data, "cloze", "cloze-data.json"}},
    };
    return list;
}

void AssetPool::initialLoad(std::function<void(double)> progress) {
    for (const LoadItem& item : loadList()) {
        if (item.kind == LoadItem::Kind::Atlas) {
            enqueueTextureAtlas(Config::ASSET_TEXTUREATLAS_DIR, item.path.front());
            continue;
        }
        // These views point into the static list's strings, which outlive the call.
        std::vector<std::string_view> elements(item.path.begin(), item.path.end());
        enqueue(buildAssetPath(elements));
    }
    loadQueue(std::move(progress));
}

void AssetPool::onLoadComplete() {
    loaded_ = true;
    // Taken out first: a listener added meanwhile runs at once, and a second call finds nobody.
    auto waiting = std::move(listeners_);
    listeners_.clear();
    // Removal from inside a callback comes too late for this round: the entries have left
    // listeners_ and still run.
    for (auto& w : waiting)
        w.fn();
}

AssetPool::ListenerId AssetPool::addLoadListener(std::function<void()> listener) {
    // The first id is 1. A listener called at once gets one too, but removing it later finds
    // nothing.
    ListenerId id = ++nextId_;
    if (loaded_) {
        listener();
        return id;
    }
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void AssetPool::removeLoadListeners(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [id](const Waiting& w) { return w.id == id; });
    if (it != listeners_.end()) listeners_.erase(it);
}
