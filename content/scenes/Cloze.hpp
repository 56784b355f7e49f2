#pragma once
#include "app/core/Scene.hpp"
#include "app/models/ConfigData.hpp"
#include "app/utils/Point.hpp"
#include "app/utils/Rect.hpp"
#include "content/scenes/MenuHandOver.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AssetMan;
class Btn;
class ClozeModule;
class Img;
namespace testsupport {
class SceneProbe;
}
namespace display {
class DisplayObject;
class MeshBatch;
class TouchEvent;
class Tween;
} // namespace display
namespace skeleton {
class SkeletonAnimation;
}

// One word module: the word grows out of the menu's word image and its letter's animation
// plays; an elephant walks across the stage and knocks the letters out of the word, and the
// child drags them back; then the word flies into a sentence, whose words the elephant
// scatters in turn. When the last word is back the module is complete and the word flies to
// its slot on the menu page.
class Cloze : public Scene {
public:
    static constexpr int DRAG_PHASE_LETTERS_TO_WORD = 0;
    static constexpr int DRAG_PHASE_WORDS_TO_SENTENCE = 1;

    static constexpr double POS_GAP = 15;
    static constexpr double TOP_UI_SAFE_Y = 45;
    static constexpr int LETTER_BOUNCE_COUNT = 9;
    static constexpr double PHANTY_BOUNDS_WIDTH = 359;
    static constexpr double PHANTY_HIT_PERIOD = 0.5;
    static constexpr double PHANTY_WALK_DURATION = 6;
    static constexpr double SHUDDER_MAG = 5;
    static constexpr double PLACE_ROT_OFF = 10;
    static constexpr double PLACE_ROT_OFF_INTER = 25;
    static constexpr double LETTER_SHADOW_OFFSET_Y = 5.625;
    static constexpr double LETTER_RAND_RANGE = 25;
    static constexpr double DRAG_CORRECT_THRESHOLD_DIST_1 = 55;
    static constexpr double DRAG_CORRECT_THRESHOLD_DIST_0 = 15;
    static constexpr double DRAG_HEIGHT_FACTOR_Y = 0;
    static constexpr std::uint32_t SHADOW_COL = 0;
    static constexpr double SHADOW_ALPHA = 0.3;

    static constexpr double ANIM_GUIDE_SCALE = 0.75;
    static constexpr int MAX_NUM_WORDS = 6;
    static constexpr double SCALED_DOWN_SENTENCE_GAP_X = 30;
    static constexpr double SCALED_DOWN_SENTENCE_GAP_Y = 20;
    // The letter animation: its feature comes this long after the spawn, the next step this
    // long after the feature.
    static constexpr double SPRITE_FEATURE_DELAY = 0.7;
    static constexpr double SPRITE_NEXT_STEP_DELAY = 4;

    // Where a piece stands while it is dragged or settles: its place on the ground and its
    // lift above it.
    struct DragProps {
        Point pos;
        double y = 0;        // height above the ground
        double rotation = 0; // radians
        std::shared_ptr<display::Tween> hop;
    };
    struct SentenceProps {
        double x = 0, y = 0, scale = 1;
    };

    explicit Cloze(const ConfigData& configData);
    ~Cloze() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    // Moves the pivot of an object registered at its top-left corner to the centre of its
    // size (or of `box`), keeping it where it is on screen.
    static void centerPivotOfTLRegClip(display::DisplayObject& object,
                                       const std::optional<Rect>& box = std::nullopt);

    // The drag exercise.
    void calculateDragItemPositions(const Rect& wordBounds);
    void registerClonedDragItems();
    void beginDragExercise(int phase);
    void onTouch(display::TouchEvent& event);
    void onAllDragItemsInPlace();
    void killDragTweens();
    // The slot that item i may fill from where it stands now, or -1.
    int captureSlot(int i);
    // One stomp of the elephant (its skeleton's "hit").
    void onPhantyHit();
    // The touch handler is attached: pieces can be picked.
    bool dragOpen() const { return touchListener_ != 0; }

    // The intro and the letter animation.
    void seq0();
    void seq1();
    void seq3();
    void onSeqComplete();
    void addSprite(std::function<void()> next);
    void exitSprite();
    void killSeqTweens(bool killAnim = false);
    void goBack();

    // The sentence and the completion.
    void beginWordDrag();
    void seqB0();
    void addActiveWordToSentenceGuide();
    void seqB1();
    void seqB2();
    void onWordsDraggedToSentence();
    void outSeqB0();
    void outSeqB1();

protected:
    void enqueueAssets() override;

private:
    friend class testsupport::SceneProbe;

    std::shared_ptr<ClozeModule> module;
    std::shared_ptr<Img> charImg; // the menu word image
    Rect menuCharBounds;

    std::vector<std::string> letterCursiveKeys;
    std::set<std::string> letterIsComboLookup;

    int dragPhase = DRAG_PHASE_LETTERS_TO_WORD;
    std::vector<std::shared_ptr<Img>> dragItems;
    std::vector<std::shared_ptr<Img>> dragItemShadows;
    std::vector<std::vector<int>> dragItemClones;
    std::vector<std::array<Point, LETTER_BOUNCE_COUNT>> letterPos;
    std::vector<std::shared_ptr<DragProps>> dragProps;
    std::vector<bool> dragItemsInPlace;
    std::vector<bool> dragSlotIndexesInPlace;
    int dragIndex = -1;
    bool inDrag = false;
    Point dragOffset;
    double lastCorrectDragPosDist = 0;

    std::shared_ptr<display::MeshBatch> guide, guideOther, wordGuide;
    std::shared_ptr<skeleton::SkeletonAnimation> phanty;
    int bounceCount = 0;
    double shudderTimer = 100;

    std::shared_ptr<skeleton::SkeletonAnimation> sprite;
    std::function<void()> spiteAnimCompleteCB;
    double smallGuideScale = 1, bigCharScale = 1, wordBtmPosY = 0;

    int activeWordIndex = 0;
    Rect fullGuideRestingRect, activeWordRelativeBounds;
    SentenceProps scaledDownSentenceProps;
    bool moduleCompletedForFirstTime = false;

    void build() override;
    void loadWordData();
    void enqueueSounds();
    void buildLetters();
    void makeCornerButtons();
    // The corner buttons and the menu word image that the menu flies in.
    MenuHandOver::Objects menuFlown() const;
    void pushUIBtnsToTop();
    std::shared_ptr<Img> makeDragItem(const std::string& textureName, int index);
    Rect centreOnStage();
    static std::shared_ptr<display::MeshBatch>
    makeGuide(const std::vector<std::shared_ptr<Img>>& imgs, const Rect& box);
    static Rect boundsOf(const display::DisplayObject& object);
    std::uint32_t brushCol() const;
    std::uint32_t brushColLight() const;
    std::uint32_t guideCol() const;

    void startPhanty();
    void moveItemsToStep(int step);
    void onShakeFrame(double passedTime);
    void openDrag();
    void pick(const Point& p);
    void startHop(int i);
    void move(const Point& p);
    void drop();
    void rightDrop(int i, int slot);
    void wrongDrop(int i);
    void playPickSound(int i);
    void applyDragItemPos(int i, bool withShadow = true);
    // The same as a tween's update, guarded.
    std::function<void(double)> applyDragItemPosOf(int i, bool withShadow = true);
    void stopHop(DragProps& props);
    void killItemTweens(int i);
    void releaseDragItems(int keep);
    void insertBelowFirstShadow(const std::shared_ptr<display::DisplayObject>& object);

    void featureThenNextStep();
    void spawnSprite(const std::string& k);
    void spriteFeature();
    void removeSprite();
    void listenForBackBtn(bool listen);
    void onBtn(display::Event& event);
    std::string wordSoundName(int index) const;

    double fadeP_ = 0;
    std::shared_ptr<display::Tween> walkTw_, spriteExitTw_;
    display::ListenerId touchListener_ = 0;
    display::ListenerId shakeListener_ = 0;
    display::ListenerId triggerListener_ = 0;
    std::uint64_t phantyHitListener_ = 0;
    std::uint64_t spriteSfxListener_ = 0;
    std::vector<double> itemW_, itemH_;
};
