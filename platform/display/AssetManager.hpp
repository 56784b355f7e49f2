#pragma once
#include "platform/display/TextureAtlas.hpp"

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace runtime {
class Sound;
}

namespace display {

class Texture;

// Loads images, atlases (an image and an XML list of the same base name), JSON and sounds,
// and hands them out by file name without extension. Each queued file keeps the scale factor
// in force when it was queued. Bad files give an error naming the file; the rest still loads.
// Files are decoded and parsed on the decode pool's workers; the frame loop takes them over in
// queue order (textures are made there), so callers see the same order, progress and errors.
class AssetManager {
public:
    explicit AssetManager(double scaleFactor = 1);
    virtual ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    double scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(double factor) { scaleFactor_ = factor > 0 ? factor : 1; }

    // A file, or every file of a folder (sorted, hidden files left out, not the folders below).
    // A path that does not exist is skipped.
    void enqueue(const std::string& path);
    void enqueueWithName(const std::string& path, const std::string& name);
    int numQueuedAssets() const { return int(queue_.size()); }

    // Loads the queue a little each frame of the current engine (all at once when there is
    // none), reporting progress from 0 to 1; 1 comes once, when everything is in.
    void loadQueue(std::function<void(double)> onProgress);
    bool isLoading() const { return loading_ != nullptr; }

    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
    // Plain textures and every atlas's sub-textures, ascending by name.
    std::vector<std::string> getTextureNames(const std::string& prefix = "") const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;
    std::vector<std::string> getTextureAtlasNames(const std::string& prefix = "") const;
    std::shared_ptr<const nlohmann::json> getObject(const std::string& name) const;
    std::vector<std::string> getObjectNames(const std::string& prefix = "") const;
    std::shared_ptr<runtime::Sound> getSound(const std::string& name) const;
    std::vector<std::string> getSoundNames(const std::string& prefix = "") const;

    void addTexture(const std::string& name, std::shared_ptr<Texture> texture);
    void addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas);
    void addObject(const std::string& name, std::shared_ptr<const nlohmann::json> object);
    void addSound(const std::string& name, std::shared_ptr<runtime::Sound> sound);

    // Releases everything held and stops a running load, after beforePurge(). Not virtual:
    // a subclass adds to it through the hook, so no purge can skip what the subclass adds.
    void purge();

    const std::vector<std::string>& errors() const { return errors_; }
    // Called with each error as it happens (by default it goes to standard error).
    void setErrorHandler(std::function<void(const std::string&)> handler);

    // How long a frame may spend taking decoded files over, in seconds; it takes at least one
    // when one is decoded. A frame whose next file is still decoding takes none.
    static constexpr double FRAME_BUDGET = 0.008;
    // The wall time a windowed frame may spend, FRAME_BUDGET unless set; at 0 each frame takes
    // one file, or one band of a picture.
    void setFrameBudget(double seconds) { frameBudget_ = std::max(0.0, seconds); }
    // On an engine with a fixed clock a frame loads files until their sizes add up to this
    // instead, waiting for their decodes, so that a headless replay loads on the same frames
    // however busy the machine is.
    static constexpr std::uintmax_t FRAME_BUDGET_BYTES = 32 * 1024;
    // In a window a picture goes up this many bytes of pixels at a time, between which the
    // frame's time is checked.
    static constexpr std::uintmax_t BAND_BYTES = 1024 * 1024;

protected:
    // What a subclass must do before every purge.
    virtual void beforePurge() {}

private:
    struct Item {
        std::string path;
        std::string name;
        double scale;
    };
    struct PendingAtlas {
        std::string name;
        std::string path;
        double scale;
        TextureAtlas::Parsed parsed;
    };
    struct Prepared;
    struct Loading;
    class FrameBudget;
    enum class Kind { Image, Sound, Xml, Json, Other };

    static void prepareAll(Loading& l);
    static void prepare(Prepared& out, Kind kind, const std::string& path);
    static void prepareXml(Prepared& out, const std::string& path);
    static void prepareJson(Prepared& out, const std::string& path);
    static bool ready(Loading& l, size_t i);
    static bool uploadBands(Loading& l, const FrameBudget& budget);
    bool step();
    void load(const Item& item, Prepared* prepared);
    void loadImage(const Item& item, Prepared& prepared);
    void loadXml(const Item& item, Prepared& prepared);
    void loadJson(const Item& item, Prepared& prepared);
    void finishAtlases();
    void finishAtlas(const PendingAtlas& pending);
    void fail(const std::string& message);

    double scaleFactor_;
    double frameBudget_ = FRAME_BUDGET;
    std::vector<Item> queue_;
    std::shared_ptr<Loading> loading_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<TextureAtlas>> atlases_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> objects_;
    std::map<std::string, std::shared_ptr<runtime::Sound>> sounds_;
    std::vector<std::string> errors_;
    std::function<void(const std::string&)> errorHandler_;
};

} // namespace display
