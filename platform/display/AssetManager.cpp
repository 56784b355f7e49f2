/*
 * Turns queued files into named textures, atlases, sounds and JSON objects. loadQueue() hands the
 * decoding to the worker pool, then step() takes the results in queue order on the frame loop, a
 * budgeted share per frame, and stores them in the maps that the getters read. Workers write only
 * to their own Prepared; the maps and loading_ belong to the calling thread. Atlases are built
 * last, when every queued picture is in. A live loading_ means a load is running, and replacing or
 * resetting it is how a load is abandoned.
 */
#include "platform/display/AssetManager.hpp"

#include "platform/display/DecodePool.hpp"
#include "platform/display/DecodedImage.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/GpuTexture.hpp"
#include "platform/display/Texture.hpp"
#include "platform/runtime/DecodedSound.hpp"
#include "platform/runtime/SoundSystem.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace display {

// What a worker makes of one file; the frame loop reads it once the job is done.
struct AssetManager::Prepared {
    // Holds the pixels until uploadBands() releases them into gpu; from then on loadImage() uses
    // gpu alone.
    DecodedImage image;
    std::shared_ptr<GpuTexture> gpu; // the image, once it has begun to go up in bands
    std::optional<runtime::DecodedSound> sound;
    bool unreadable = false;
    std::shared_ptr<const nlohmann::json> object;
    std::optional<TextureAtlas::Parsed> atlas;
    std::string error; // as the load reports it
    // Anything thrown on the worker, thrown again by load() on the frame loop. Faults in error or
    // unreadable are only reported through fail(), and the load goes on.
    std::exception_ptr thrown;
};

// State of one load. items, jobs and prepared share one index, and next is the first file not yet
// handed over. A null job or null prepared entry marks a file with nothing to decode.
struct AssetManager::Loading {
    std::vector<Item> items;
    size_t next = 0;
    bool fixedBudget = false;
    bool waits = false; // for each decode, when no frames come or no worker runs
    std::vector<std::shared_ptr<DecodePool::Job>> jobs;
    std::vector<std::shared_ptr<Prepared>> prepared;
    std::vector<PendingAtlas> atlases;
    std::function<void(double)> onProgress;

    // A purge, a manager gone or a load ended: no worker is left on its files.
    ~Loading() {
        // step() resets the job of each file it hands over, so only jobs whose results nobody will
        // take are cancelled here.
        for (auto& job : jobs)
            if (job) DecodePool::ref().cancel(job);
    }
};

namespace {

// "art/Hero.PNG" gives "png", and a file without an extension gives an empty string. The lambda
// takes unsigned char because std::tolower is undefined for negative values.
std::string extensionOf(const std::string& path) {
    std::string e = fs::path(path).extension().string();
    if (!e.empty()) e.erase(0, 1);
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
    return e;
}

bool isImage(const std::string& ext) {
    static const std::set<std::string> kinds{"png", "atf", "jpg",  "jpeg",
                                             "bmp", "gif", "webp", "tga"};
    return kinds.count(ext) > 0;
}

bool isSound(const std::string& ext) {
    return ext == "mp3" || ext == "ogg" || ext == "wav";
}

// Gives no value only when the file cannot be opened; an empty file gives an empty string, which
// the parsers then judge.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Line and column of a byte offset, for messages.
std::string whereIn(const std::string& text, size_t offset) {
    // Both results count from 1. In "ab\ncd" offset 4 has one line break before it, at 2, so the
    // answer is 2:2. The search starts at offset - 1 so that an offset on a line break still
    // belongs to the line it ends.
    offset = std::min(offset, text.size());
    int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
    size_t lineStart = text.rfind('\n', offset ? offset - 1 : 0);
    size_t col = lineStart == std::string::npos ? offset + 1 : offset - lineStart;
    return std::to_string(line) + ":" + std::to_string(col);
}

std::string jsonError(const std::string& path, const std::string& text,
                      const nlohmann::json::parse_error& e) {
    // The parser counts bytes from 1 and whereIn() from 0, hence the subtraction; a byte of 0
    // stays 0 rather than wrapping round.
    return path + ":" + whereIn(text, e.byte ? e.byte - 1 : 0) + ": malformed JSON (offset " +
           std::to_string(e.byte) + "): " + e.what();
}

template <class Map> std::vector<std::string> namesIn(const Map& m, const std::string& prefix) {
    std::vector<std::string> out;
    // Needs a sorted map: names with the same prefix lie side by side, so the walk starts at the
    // first and stops at the first mismatch. An empty prefix matches every name.
    for (auto it = m.lower_bound(prefix); it != m.end() && it->first.starts_with(prefix); ++it)
        out.push_back(it->first);
    return out;
}

template <class Map> typename Map::mapped_type find(const Map& m, const std::string& name) {
    // Looks up without inserting, unlike operator[], so it works on const maps and leaves no null
    // entries behind.
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

} // namespace

// What one frame may spend on loading: wall time, or file bytes on a fixed clock.
class AssetManager::FrameBudget {
public:
    FrameBudget(bool fixed, double seconds)
        : fixed_(fixed), seconds_(seconds), start_(std::chrono::steady_clock::now()) {}
    // In wall-time mode this adds 0 and never touches the disk. In fixed mode a file whose size
    // cannot be read is left out, since file_size then returns the largest value and would use up
    // the budget at once.
    void charge(const std::string& path) {
        std::error_code ec;
        if (auto size = fixed_ ? fs::file_size(path, ec) : 0; !ec) bytes_ += size;
    }
    bool spent() const {
        // Counting bytes makes the split of files over frames depend on the files and not on the
        // machine's speed.
        if (fixed_) return bytes_ >= AssetManager::FRAME_BUDGET_BYTES;
        return std::chrono::steady_clock::now() - start_ >= std::chrono::duration<double>(seconds_);
    }

private:
    bool fixed_;
    double seconds_;
    std::chrono::steady_clock::time_point start_;
    std::uintmax_t bytes_ = 0;
};

// A zero, negative or NaN scale fails the comparison and becomes 1.
AssetManager::AssetManager(double scaleFactor) : scaleFactor_(scaleFactor > 0 ? scaleFactor : 1) {}

AssetManager::~AssetManager() = default;

// Takes the regular files directly inside a folder but does not descend into subfolders, and skips
// names that begin with a dot. A path that is neither a folder nor a file is ignored without an
// error.
void AssetManager::enqueue(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(path, ec)) {
            std::string file = e.path().filename().string();
            if (e.is_regular_file(ec) && !file.starts_with(".")) files.push_back(e.path().string());
        }
        // Directory order is unspecified. Sorting fixes the load order, and with it which of two
        // files of one kind and base name wins: the later one replaces the earlier.
        std::sort(files.begin(), files.end());
        for (const auto& f : files)
            enqueue(f);
    } else if (fs::is_regular_file(path, ec)) {
        // The asset is named by the file name without its last extension: "ui/hero.png" becomes
        // "hero".
        enqueueWithName(path, fs::path(path).stem().string());
    }
}

void AssetManager::enqueueWithName(const std::string& path, const std::string& name) {
    // The scale is stored per file at queueing time.
    queue_.push_back({path, name, scaleFactor_});
}

void AssetManager::loadQueue(std::function<void(double)> onProgress) {
    // One load at a time: step() and the atlas list work on the single loading_. Files queued
    // during a load wait in queue_ for the next call.
    if (loading_) throw std::logic_error("AssetManager: loadQueue while a load is running");
    loading_ = std::make_shared<Loading>();
    loading_->items = std::move(queue_);
    loading_->onProgress = std::move(onProgress);
    queue_.clear();
    Engine* engine = Engine::current();
    loading_->fixedBudget = engine && engine->fixedClock();
    loading_->waits = !engine || DecodePool::ref().threads() == 0;
    prepareAll(*loading_);
    if (!engine) {
        // With no engine there are no frames, so the whole load, final progress call included, is
        // done before loadQueue() returns.
        while (step()) {
        }
        return;
    }
    // loading_ is the lasting owner, so the weak pointer expires on a purge or when the manager is
    // destroyed. It is tested before step() so that a dead manager is never touched.
    std::weak_ptr<Loading> weak = loading_;
    engine->addFrameTask([this, weak] { return !weak.expired() && step(); });
}

// Every file that needs decoding or parsing goes to the workers at once, in queue order.
void AssetManager::prepareAll(Loading& l) {
    // Sized for all items up front, so that skipped files keep null entries and the indexes stay
    // in line.
    l.jobs.resize(l.items.size());
    l.prepared.resize(l.items.size());
    std::optional<bool> mixerOpen;
    for (size_t i = 0; i < l.items.size(); ++i) {
        std::string ext = extensionOf(l.items[i].path);
        Kind kind = isImage(ext)    ? Kind::Image
                    : isSound(ext)  ? Kind::Sound
                    : ext == "xml"  ? Kind::Xml
                    : ext == "json" ? Kind::Json
                                    : Kind::Other;
        // The null job lets ready() pass at once, and load() then ignores the file, though it
        // still counts towards progress.
        if (kind == Kind::Other) continue;
        // Sounds decode only into an open mixer, which the main thread opens.
        if (kind == Kind::Sound && !mixerOpen) mixerOpen = runtime::SoundSystem::ref().isOpen();
        if (kind == Kind::Sound && !*mixerOpen) continue;
        // Shared with the job, which also copies the path, so a worker still busy after the load
        // was dropped writes to live memory.
        auto out = std::make_shared<Prepared>();
        l.prepared[i] = out;
        l.jobs[i] = DecodePool::ref().submit(
            [out, kind, path = l.items[i].path] { prepare(*out, kind, path); });
    }
}

// On a worker: the file made ready to hand over. Every fault is kept for the frame loop.
void AssetManager::prepare(Prepared& out, Kind kind, const std::string& path) {
    // Catching everything here keeps exceptions off the worker thread, where nobody could handle
    // them; load() throws them again for the caller of step().
    try {
        switch (kind) {
        case Kind::Image:
            out.image = DecodedImage::decode(path);
            break;
        case Kind::Sound:
            out.sound = runtime::DecodedSound::decode(path);
            break;
        case Kind::Xml:
            prepareXml(out, path);
            break;
        case Kind::Json:
            prepareJson(out, path);
            break;
        case Kind::Other:
            break;
        }
    } catch (...) {
        out.thrown = std::current_exception();
    }
}

void AssetManager::prepareXml(Prepared& out, const std::string& path) {
    auto text = readFile(path);
    if (!text) {
        out.unreadable = true;
        return;
    }
    // On failure atlas is empty and error holds the reason, which loadXml() reports.
    out.atlas = TextureAtlas::parseXml(*text, path, out.error);
}

void AssetManager::prepareJson(Prepared& out, const std::string& path) {
    auto text = readFile(path);
    if (!text) {
        out.unreadable = true;
        return;
    }
    // Only malformed JSON becomes a message here; other exceptions pass on to prepare(), which
    // keeps them in thrown.
    try {
        out.object = std::make_shared<const nlohmann::json>(nlohmann::json::parse(*text));
    } catch (const nlohmann::json::parse_error& e) {
        out.error = jsonError(path, *text, e);
    }
}

// Whether file i may be handed over now: decoded, or waited for when the load may wait.
bool AssetManager::ready(Loading& l, size_t i) {
    const auto& job = l.jobs[i];
    // Files are handed over strictly in order, so a slow decode at the front holds back finished
    // ones behind it.
    if (!job || DecodePool::done(*job)) return true;
    // After a shutdown of the workers a queued decode runs here.
    if (!l.fixedBudget && !l.waits && DecodePool::ref().running()) return false;
    // Reached with a fixed clock too: waiting there keeps the frame in which a file arrives
    // independent of how fast the workers are.
    DecodePool::ref().wait(job);
    return true;
}

// One frame's share of the work; false once the load has ended.
bool AssetManager::step() {
    // Keeps the Loading alive through this call, because an error handler or progress callback may
    // purge the manager and reset loading_.
    auto keep = loading_;
    FrameBudget budget(keep->fixedBudget, frameBudget_);
    Loading& l = *keep;
    const size_t before = l.next;
    while (l.next < l.items.size() && ready(l, l.next)) {
        // The index has not moved yet, so the next frame carries on with the same picture.
        if (!uploadBands(l, budget)) break;
        // Moves on before load() runs, so if that throws, next is already past the failed file.
        size_t i = l.next++;
        budget.charge(l.items[i].path);
        // Taken out of the list so that the decoded data is freed at the end of this pass and not
        // at the end of the load.
        auto prepared = std::move(l.prepared[i]);
        l.jobs[i].reset();
        load(l.items[i], prepared.get());
        // Compares identity rather than testing for null: a callback may have purged and started
        // another load. The budget is tested after the file, so each frame hands over at least one
        // that is ready, however large.
        if (loading_ != keep || budget.spent()) break;
    }
    if (loading_ != keep) return false; // purged meanwhile
    if (l.next < l.items.size()) {
        // The extra 1 stands for the atlas stage: with three files the values are 0.25, 0.5 and so
        // on, and 1.0 comes only at the very end. A frame that hands over nothing reports nothing.
        if (l.onProgress && l.next > before)
            l.onProgress(double(l.next) / double(l.items.size() + 1));
        return true;
    }
    finishAtlases();
    // Moved out and loading_ reset before the final call, so that the callback can start the next
    // loadQueue() without meeting the running-load exception.
    auto onProgress = std::move(l.onProgress);
    loading_.reset();
    if (onProgress) onProgress(1.0);
    return false;
}

// In a window a picture goes up in bands of rows until the frame's time is spent, so that a
// large one never holds up a frame; it is handed out only once all of it is up. True when the
// next file needs no more bands.
bool AssetManager::uploadBands(Loading& l, const FrameBudget& budget) {
    SDL_Renderer* renderer = GpuTexture::defaultRenderer();
    Prepared* p = l.prepared[l.next].get();
    // Returning true without a gpu texture leaves the picture to loadImage(), which makes the
    // texture from the decoded image in one go.
    if (l.fixedBudget || !renderer || !p || p->thrown) return true;
    if (!p->gpu) {
        std::error_code ec;
        // A failed decode or a vanished file is not handled here: load() skips the missing file
        // and loadImage() reports the bad image.
        if (!p->image.ok() || !fs::is_regular_file(l.items[l.next].path, ec)) return true;
        p->gpu = std::make_shared<GpuTexture>(p->image.release(), nullptr);
    }
    // Rows per band at 4 bytes a pixel: a picture 1024 wide costs 4096 bytes a row, so wider
    // pictures go up in fewer rows at a time.
    int rows = int(BAND_BYTES / std::uintmax_t(4 * std::max(1, p->gpu->widthPx())));
    // The budget is tested only after a band, so even a spent frame sends one and the upload
    // cannot stall.
    while (!p->gpu->uploadRows(renderer, rows))
        if (budget.spent()) return false;
    return true;
}

void AssetManager::load(const Item& item, Prepared* prepared) {
    std::error_code ec;
    if (!fs::is_regular_file(item.path, ec)) return; // gone since it was queued: skipped
    if (!prepared) return;                           // nothing to load, or no sound device
    // Comes after the file check, so a file deleted since it was queued is skipped even if its
    // decode threw.
    if (prepared->thrown) std::rethrow_exception(prepared->thrown);
    std::string ext = extensionOf(item.path);
    if (isImage(ext)) {
        loadImage(item, *prepared);
    } else if (ext == "xml") {
        loadXml(item, *prepared);
    } else if (ext == "json") {
        loadJson(item, *prepared);
    } else if (isSound(ext) && prepared->sound) {
        // Without a sound nothing is stored, and one already held under the name stays.
        if (auto s = runtime::Sound::fromDecoded(std::move(*prepared->sound)))
            sounds_[item.name] = std::move(s);
    }
}

void AssetManager::loadImage(const Item& item, Prepared& prepared) {
    if (prepared.gpu) {
        // The pixels are already in the GPU texture, so it only has to be wrapped with the item's
        // scale.
        textures_[item.name] = Texture::fromGpu(std::move(prepared.gpu), item.scale);
        return;
    }
    std::string error;
    // Stores only on success; a broken file leaves an earlier texture of the same name in place.
    if (auto t = Texture::fromDecoded(std::move(prepared.image), item.scale, &error))
        textures_[item.name] = std::move(t);
    else
        fail(item.path + ": image does not decode (" + error + ")");
}

void AssetManager::loadXml(const Item& item, Prepared& prepared) {
    if (prepared.unreadable) return fail(item.path + ": cannot be read");
    if (!prepared.atlas) return fail(prepared.error);
    // Parked until every file is handed over, since the picture may stand later in the queue than
    // its XML.
    loading_->atlases.push_back({item.name, item.path, item.scale, std::move(*prepared.atlas)});
}

void AssetManager::loadJson(const Item& item, Prepared& prepared) {
    if (prepared.unreadable) return fail(item.path + ": cannot be read");
    if (!prepared.object) return fail(prepared.error);
    objects_[item.name] = std::move(prepared.object);
}

void AssetManager::finishAtlases() {
    // Moved to a local first: fail() may call a handler that purges, which would destroy the list
    // during the loop.
    auto pending = std::move(loading_->atlases);
    for (const auto& p : pending)
        finishAtlas(p);
}

// For "ui/menu.xml" naming "hero.png", the loaded texture "hero" is used if there is one, else
// "ui/hero.png" is read from disk on the calling thread. An XML that names no image can only use a
// loaded texture called "menu".
void AssetManager::finishAtlas(const PendingAtlas& p) {
    // The image is the one the XML names, else the image of the same base name.
    std::string imageName =
        p.parsed.imagePath.empty() ? p.name : fs::path(p.parsed.imagePath).stem().string();
    auto texture = find(textures_, imageName);
    if (!texture && !p.parsed.imagePath.empty()) {
        fs::path file = fs::path(p.path).parent_path() / p.parsed.imagePath;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            return fail(p.path + ": its image \"" + file.string() + "\" is missing");
        std::string error;
        texture = Texture::fromFile(file.string(), p.scale, &error);
        if (!texture) return fail(file.string() + ": image does not decode (" + error + ")");
    }
    if (!texture) return fail(p.path + ": its image \"" + imageName + "\" is missing");
    auto atlas = std::make_shared<TextureAtlas>(texture);
    atlas->addRegions(p.parsed.regions);
    atlases_[p.name] = atlas;
    // From here on the picture is reached through its atlas and no longer by its own name. A
    // second atlas naming the same image file has to read it from disk again.
    textures_.erase(imageName);
}

void AssetManager::fail(const std::string& message) {
    // Recorded before the handler runs, so a handler that looks at the list finds its own message
    // there.
    errors_.push_back(message);
    if (errorHandler_)
        errorHandler_(message);
    else
        std::cerr << "error: " << message << "\n";
}

void AssetManager::setErrorHandler(std::function<void(const std::string&)> handler) {
    errorHandler_ = std::move(handler);
}

std::shared_ptr<Texture> AssetManager::getTexture(const std::string& name) const {
    // A standalone texture hides an atlas region of the same name; among atlases the first in the
    // map's order that has the name wins.
    if (auto t = find(textures_, name)) return t;
    for (const auto& [n, atlas] : atlases_)
        if (auto t = atlas->getTexture(name)) return t;
    return nullptr;
}

std::vector<std::shared_ptr<Texture>> AssetManager::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    // Follows the sorted names, which matters for animation frames: "walk_10" comes before
    // "walk_2", so numbers need leading zeros to play in order.
    for (const auto& n : getTextureNames(prefix))
        out.push_back(getTexture(n));
    return out;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> out = namesIn(textures_, prefix);
    for (const auto& [n, atlas] : atlases_) {
        auto more = atlas->getNames(prefix);
        out.insert(out.end(), more.begin(), more.end());
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first. A name found
    // both alone and in an atlas is listed once.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    return find(atlases_, name);
}

std::vector<std::string> AssetManager::getTextureAtlasNames(const std::string& prefix) const {
    return namesIn(atlases_, prefix);
}

std::shared_ptr<const nlohmann::json> AssetManager::getObject(const std::string& name) const {
    return find(objects_, name);
}

std::vector<std::string> AssetManager::getObjectNames(const std::string& prefix) const {
    return namesIn(objects_, prefix);
}

std::shared_ptr<runtime::Sound> AssetManager::getSound(const std::string& name) const {
    return find(sounds_, name);
}

std::vector<std::string> AssetManager::getSoundNames(const std::string& prefix) const {
    return namesIn(sounds_, prefix);
}

void AssetManager::addTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    // Replaces whatever held the name; users of the old texture keep it alive through their own
    // pointers.
    textures_[name] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<TextureAtlas> atlas) {
    atlases_[name] = std::move(atlas);
}

void AssetManager::addObject(const std::string& name,
                             std::shared_ptr<const nlohmann::json> object) {
    objects_[name] = std::move(object);
}

void AssetManager::addSound(const std::string& name, std::shared_ptr<runtime::Sound> sound) {
    sounds_[name] = std::move(sound);
}

void AssetManager::purge() {
    // Runs first, while the assets are still in the maps.
    beforePurge();
    // Cancels the outstanding jobs and ends the frame task, whose weak pointer expires; a step()
    // in progress notices the change and stops. The collected error messages are kept.
    loading_.reset();
    queue_.clear();
    textures_.clear();
    atlases_.clear();
    objects_.clear();
    sounds_.clear();
}

} // namespace display
