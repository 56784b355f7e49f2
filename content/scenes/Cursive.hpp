#pragma once
#include "app/core/Scene.hpp"
#include "app/models/ConfigData.hpp"
#include "app/utils/Point.hpp"
#include "content/scenes/GuideDots.hpp"
#include "content/scenes/MenuHandOver.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AssetMan;
class Btn;
class CursiveActivity;
class CursiveModule;
class Img;
class PlotData;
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

// The tracing scene of a letter or shape: the letter's presentation with its voice, word and
// animation, the strokes traced dot by dot with the brush, the drawing recorded with the
// module, the presentation again with the drawing, and its flight to the module's menu slot.
// A module finished before opens with its drawing, which can be replayed or traced again.
class Cursive : public Scene {
public:
    // Guide dots (art points unless said otherwise).
    static constexpr double DOT_INTER_DIST = 25;
    static constexpr double SMALL_DOT_RAD = 12;
    static constexpr double DOT_SHADOW_HEIGHT = 5;
    static constexpr double DOTS_IN_WAIT = 0.5;
    static constexpr double DOTS_IN_INPUT_OPENING = 0.5;
    static constexpr double ANIM_DOT_IN_SCALE_DUR = 0.07;
    static constexpr double ANIM_DOT_IN_UP_DUR = 0.2;
    static constexpr double ANIM_DOT_IN_ALL_DUR_PER_DOT = 2.0 / 38;
    // Tracing.
    static constexpr double GUIDE_TO_CHAR_STANDARD_SCALE = 500.0 / 1800;
    static constexpr double DRAW_MIN_DIST_FACTOR = 0.1;
    static constexpr double ANIM_DOT_OUT_DOWN_DUR = 0.2;
    static constexpr double ANIM_DOT_OUT_SCALE_DUR = 0.1;
    static constexpr double DOT_HINT_DELAY = 2.5;
    static constexpr double RESTART_DOT_STAGGER = 0.02;
    static constexpr double CANVAS_WIPE_MAX_DUR = 0.6;
    static constexpr double CANVAS_WIPE_DUR_PER_VERTEX = 0.001;
    static inline const std::string ANIM_OUT_TYPE_DOT = "anim-out-type-dot";
    static inline const std::string ANIM_OUT_TYPE_CANVAS = "anim-out-type-canvas";
    // Presentation.
    static constexpr double ANIM_PLOT_REPLAY_DUR = 6;
    static constexpr double REPLAY_PLOT_DELAY = 0.5;
    static constexpr double WORD_BTM_MARGIN = 10;

    static inline const std::string TX_START_DOT = "cv-common-start-dot";
    static inline const std::string TX_DOT = "cv-common-dot";
    static inline const std::string TX_START_ARROW = "cv-common-start-arrow";
    static inline const std::string TX_START_PT = "cv-common-start-pt";
    static inline const std::string TX_HOME_BTN = "common-home-btn-ui";
    static inline const std::string TX_BACK_BTN = "common-back-btn-ui";
    static inline const std::string TX_PLAY_BTN = "common-play-btn-ui";
    static inline const std::string TX_RESTART_BTN = "common-restart-btn-ui";

    explicit Cursive(const ConfigData& configData);
    // Needs its definition outside this header, because assets is a unique_ptr to a type that is
    // incomplete here and destroying it takes the full definition of AssetMan. Since assets is
    // also the first data member of the class, C++ destroys it last, after the handles to pictures
    // and buttons declared below it.
    ~Cursive() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    // Entries of a drawing's point list that a replay has drawn `elapsed` seconds after its
    // pause: the whole list (less one) over ANIM_PLOT_REPLAY_DUR.
    static long replayEntriesAt(double elapsed, size_t numEntries);
    // The y of the letter beside its word: `h` is how far the letter (or its word) reaches
    // below the letter's registration point at scale 1.
    static double wordBtmY(bool hasAnim, double h);

    bool replaying() const { return replayListener_ != 0; }
    bool dotsInRunning() const { return dotsInListener_ != 0; }
    bool hintRunning() const { return twDotHint != nullptr; }
    size_t numDotOutEntries() const { return dotOutData.size(); }

    // The restart button's handler (also pressed by tests).
    void goRestart();

protected:
private:
    friend class testsupport::SceneProbe;

    // Scene state; the tests read it through their probe.
    std::shared_ptr<CursiveModule> module;
    std::shared_ptr<CursiveActivity> activity;
    std::shared_ptr<Img> guide, character, word;
    bool wordExists = false;
    bool moduleHasAnim = false;
    std::shared_ptr<Btn> replayBtn, restartBtn;
    std::shared_ptr<skeleton::SkeletonAnimation> sprite;

    std::vector<GuideDots::Stroke> strokes;
    // Starts at -1, one before the first valid index into strokes, so that an advance by one lands
    // on stroke 0.
    int strokeIndex = -1;
    std::vector<Point> dots;
    std::vector<std::shared_ptr<Img>> dotImgs, dotImgShadows;
    std::shared_ptr<Img> firstDotIcon;
    double startDotRadius = 0;

    double guideToCharScale = 1;
    double drawDotRad = 0;
    std::shared_ptr<display::MeshBatch> drawCanvas;
    std::shared_ptr<Img> drawDot, drawStroke;
    double drawStrokeNaturalW = 1;
    std::shared_ptr<PlotData> plotData;
    int drawDotIndex = 0;
    // Signed because it starts below the first dot index. Compare it with dots.size() only after a
    // cast, since -1 turned unsigned becomes a huge number.
    int drawDotCheckIndex = -1;
    Point drawLastPos;
    bool lastDrawPtWasValid = false;
    bool cursiveDrawingMode = false;
    bool restartEnabled = false;

    bool seqWithPlotLine = false;
    double smallGuideScale = 1;
    double bigCharScale = 1;
    double wordBtmPosY = 0;
    int infoRptSeq1Counter = 0;
    bool exitToMenuAfterNextPlotLineSeq = false;
    bool moduleCompletedForFirstTime = false;
    bool exitToMenuOnPlotCompletionReached = false;
    bool replayBtnShown = false;
    int hintIndex = -1;

    // One leaving item, either a dot or the canvas. stepDotOut and stepCanvasOut take the same
    // record, so type has to tell the two kinds apart; a number that an entry doesn't set stays 0.
    struct DotOut {
        std::string type;
        double zero = 0;
        int index = 0;
        double dur = 0;
        int startNumV = 0;
    };
    using TweenPtr = std::shared_ptr<display::Tween>;

    // Set-up, hand-over and exits.
    explicit Cursive(std::shared_ptr<CursiveModule> mod);
    static std::shared_ptr<CursiveModule> moduleFor(const ConfigData& configData);
    void enqueueAssets() override;
    void build() override;
    void buildPictures();
    void buildButtons();
    // The corner buttons and the picture that the menu flies in.
    MenuHandOver::Objects menuFlown() const;
    std::shared_ptr<Btn> addButton(const std::string& name, double x, double y);
    void onTriggered(display::Event& event);
    static void onUiBtnStateChange(Btn& btn);
    void listenForBackBtn(bool listen);
    bool onNativeAppKeyDown();
    void goBack();
    void goHome();
    void onCursiveComplete();
    void exitToMenuOnPlotCompletion();
    void stopEverything();
    std::string atlasName() const;
    bool isShape() const;

    // Letter animation.
    void spawnLetterAnim();
    void exitLetterAnim();
    void animTween(double dur, const char* easing, double delay, double y);
    void removeLetterAnim();

    // Guide dots.
    void initCursive();
    void displayNextStroke();
    Point transDataPos(const Point& p) const;
    void buildDots(const GuideDots::Stroke& stroke);
    std::shared_ptr<Img> addDotImg(const std::string& tx, const Point& at, bool shadow);
    void animateCursiveDotsIn();
    void onDotsInFrame(double passedTime);
    bool stepDotIn(size_t index, double tau);
    void cancelAnimCursiveDotsInLoop();
    void onAnimCursiveDotInComplete();
    void removeDotImgs(int index);

    // Tracing.
    void initDrawing();
    void createPlotData();
    void beginCursiveDrawing();
    void endCursiveDrawing();
    void onDrawingTouch(display::TouchEvent& event);
    void checkOff(int upTo);
    void paintPoint(const Point& p, bool press);
    void onStrokeComplete();
    void animateDotOut(int index, double delay = 0);
    void animateCanvasOut(double dur, double delay = 0);
    void animateAllDotsAndCanvasOut(std::function<void()> callback);
    void registerDotsOutCallback(std::function<void()> callback);
    void resetDotOutAnim();
    void startDotOutLoop();
    void onDotOutFrame(double passedTime);
    bool stepDotOut(const DotOut& entry, double tau);
    bool stepCanvasOut(const DotOut& entry, double tau);
    void onAllDotsGone();
    void killExistingCursiveDotsIn();
    void enableRestart(bool enabled = true);
    void queueDotHint();
    void loopDotHint(double delay = 0);
    void cancelQueuedDotHint();

    // Intro, outro and replay.
    void seq0(bool withPlotLine = false);
    void seq1();
    void afterInfo();
    void seq2();
    void seq3();
    void seq4();
    void seq5();
    void onSeqComplete();
    void outSeq0();
    void outSeq1();
    void outSeq2();
    void outSeq3();
    void replayPlot();
    void animateReplayPlotLoop(double passedTime);
    void cancelAnimateReplayPlotLoop();
    void restartDuringReplay();
    void restartDuringReplayAfterStageCleared();
    void goRestartDuringReplay();
    void showReplayBtn(bool show, double delay = 0);
    void killReplayBtnTween();
    void killSeqTweens(bool killAnim = false);
    // The incoming picture fades in over the first half, the outgoing out over the second.
    display::Tween& seqCrossfade(const std::shared_ptr<display::DisplayObject>& in,
                                 const std::shared_ptr<display::DisplayObject>& out, double dur,
                                 double delay);
    void playName(double delay);
    void playIfExists(const std::string& sound, double delay, double volume = 1);
    double charWidthScaleFor(const display::DisplayObject& target, double targetScale) const;
    double lowestBelowCharReg() const;
    // The drawing canvas in drawing mode, else the letter picture.
    std::shared_ptr<display::DisplayObject> subjectFor(bool withPlotLine) const;
    bool hasDrawing() const;

    display::ListenerId triggerListener_ = 0;
    display::ListenerId touchListener_ = 0;
    display::ListenerId dotsInListener_ = 0;
    display::ListenerId dotOutListener_ = 0;
    display::ListenerId replayListener_ = 0;
    double dotsInWait_ = 0;
    double dotsInTime_ = 0;
    bool dotsInInputOpened_ = false;
    std::uint64_t animEventListener_ = 0;
    int dotsInFinished_ = 0;
    std::vector<DotOut> dotOutData;
    double dotOutTime = 0;
    std::function<void()> dotOutCallback, dotAllOutCalback;
    bool dotAllOutMode = false;
    TweenPtr twRestart, twDotHint, replayBtnTw;
    int dotHintMod = 1;
    TweenPtr twAnim;
    double replayPlotTime = 0;
    double replayPlotDelay = 0;
    bool isFirstReplayPlotLoop = true;
    long replayEntriesDrawn_ = 0;
    double wordStartX_ = 0;
};
