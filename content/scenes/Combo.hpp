/*
 * Keeps the whole state of a two-part scene in one object: first the letter pairs with their sling
 * and equation, then the song with its lines. Steps named seq0 to seq3 sit beside handlers for
 * press, move and release, while loop and songLoop take elapsed time and carry the motion on
 * between events. Both parts share the module and the listener ids at the end of the class, where
 * zero stands for no listener. The pair and line indexes start at -1, one before the first entry.
 */
#pragma once
#include "app/core/Scene.hpp"
#include "app/utils/Point.hpp"
#include "content/scenes/MenuHandOver.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AssetMan;
class Btn;
class Img;
class Module;
namespace testsupport {
class SceneProbe;
}
namespace display {
class DisplayObject;
class Sprite;
class TouchEvent;
class Tween;
} // namespace display
namespace runtime {
class SoundChannel;
}
namespace skeleton {
class SkeletonAnimation;
}

// The scene of one combination module: a vowel joined with three consonants in turn by a
// slingshot, each joined letter bouncing off the stage's sides and read as an equation, then
// the module's song with its lyric lines in time.
class Combo : public Scene {
public:
    // Least launch speed (points a second); half of it is the least rebound and settling speed.
    static constexpr double MIN_FIRE_VEL_X = 2000;
    static constexpr double SONG_LINE_HEIGHT = 124;
    static constexpr double SONG_LINE_BASE_HEIGHT = 62;
    static constexpr double FADE_LINE_WRAPPER_DELAY = 0.5;
    static constexpr double FADE_LINE_WRAPPER_DURATION = 0.7;
    static constexpr double AUDIO_BTN_THROB_FREQUENCY = 1.2;
    static constexpr double SONG_LINE_SHOW_DUR = 1.3;
    static constexpr double INTERLINE_TRANSITION_DUR = 1.5;
    static constexpr double MIN_LINE_SCALE = 0.8;
    static constexpr double MIN_LINE_ALPHA = 1;

    explicit Combo(const ConfigData& configData);
    ~Combo() override;

    void onDidArrive(bool fromModal) override;
    void onWillExit(bool toModal) override;
    void dispose() override;

    void goBack();
    void killSeqTweens();
    // The sling waits for a press.
    bool takesTouches() const { return touchListener_ != 0; }

    // The pair sequence, the sling and the equation.
    void seq0();
    void seq1();
    void seq2();
    void seq3();
    void onTouch(display::TouchEvent& event);
    void loop(double dt);
    // The song.
    void songLoop(double dt);
    void onSongComplete();
    void onAudioBtn();

protected:
    void enqueueAssets() override;

private:
    // SceneProbe reaches private members by name, so renaming or retyping a field here can break
    // code outside this class.
    friend class testsupport::SceneProbe;

    std::shared_ptr<Module> module;
    std::vector<std::string> cursiveCharsA;
    std::string cursiveCharB;
    std::vector<double> lineTimes;
    unsigned totCharPairs = 0;
    // Signed so that -1 can stand before the first pair at 0. Cast before comparing it with the
    // unsigned totCharPairs: in a mixed comparison -1 converts to the largest unsigned value and
    // counts as greater than the total.
    int pairIndex = -1;

    std::shared_ptr<Img> charB, plusIcon, eqIcon, ropeT, ropeB, anchorT, anchorB;
    std::shared_ptr<Img> charA, charC;
    std::shared_ptr<skeleton::SkeletonAnimation> arrows;
    Point ropeOriginT, ropeOriginB;
    double ropeNaturalH = 0;

    bool inDrag = false;
    Point dragInputOrigin, dragCharOrigin;
    double maxDragLXOffset = 0, maxDragRXOffset = 0, maxCharLXOffset = 0, maxCharRXOffset = 0;
    bool stretchCalled = false;
    bool everPrompted = false;
    std::shared_ptr<Img> fireTarget;
    double fireTargetW = 0;
    double fireVelX = 0;
    bool ropeIsTaut = false;
    double tautRopeRot = 0;
    double wallHitTimer = 0;
    double revealPerc = 0;
    double revealStartingX = 0, posAX = 0, posBX = 0, posCX = 0;
    unsigned revealBStep = 0;
    double waiter = 0;

    // Song.
    bool moduleCompletedForFirstTime = false;
    std::shared_ptr<display::Sprite> lineWrapper;
    std::vector<std::shared_ptr<Img>> songLines;
    unsigned totalLines = 0;
    int lineIndex = -1;
    double songPos = 0;
    std::shared_ptr<runtime::SoundChannel> songChannel;
    bool sfxEnabled = false;
    bool audioBtnEnabled = false;
    bool redisableSFX = false;
    std::shared_ptr<display::Sprite> audioBtnThrobWrapper, audioBtnWrapper;
    std::shared_ptr<Btn> audioBtn;
    std::array<std::shared_ptr<Img>, 3> audioLines;
    std::shared_ptr<Img> audioDisabled;

    explicit Combo(std::shared_ptr<Module> mod);
    // Static, so it can run while a constructor's arguments are still being worked out, before any
    // member exists.
    static std::shared_ptr<Module> moduleFromConfig(const ConfigData& configData);
    void readModuleData();
    void build() override;
    std::shared_ptr<Img> addImg(const std::string& name, std::uint32_t tint, bool tinted = true);
    void buildRopes();
    void buildCornerButtons();
    // The corner buttons and the vowel that the menu flies in.
    MenuHandOver::Objects menuFlown() const;
    void onBtn(display::Event& event);
    bool onBackKey();
    void stopListening();

    void makePairLetters();
    void startDragMode();
    void enableDragInput();
    void killInputDelay();
    void bringInArrows();
    void fadeOutArrows();
    void killArrows();
    void onPress(const Point& at);
    void onMove(const Point& at);
    void onRelease();
    void limitFireVel(double factor);
    void updateRopeAngs(bool duringFiring);
    void lockRopeAssetAlphaOnUpdate();
    void tautenRope();
    void hitWall();
    void onCharCIn();
    void revealEquation();
    void onEqIn();
    void runRevealAction(unsigned step);
    void onEqRevealed();
    void onCharsOut();
    // The default for next is an empty function. Calling an empty std::function throws
    // std::bad_function_call, so next has to be tested before it is called.
    void pulse(const std::shared_ptr<Img>& img, std::function<void()> next = nullptr,
               double delay = 0, bool colourChange = false);
    std::string soundOf(const Img& img) const;
    void showIcon(bool show, const std::vector<std::shared_ptr<Img>>& icons, double delay = 0,
                  std::function<void()> next = nullptr);
    static void centerBetween(const display::DisplayObject& left, Img& sign,
                              const display::DisplayObject& right, double rightX);
    void removePairLetters();
    // The id is taken by reference so that the helper can write the caller's field, keeping it in
    // step with whether a listener is registered.
    void addFrameHandler(display::ListenerId& id, std::function<void(double)> fn);
    void removeFrameHandler(display::ListenerId& id);

    void beginSong();
    void buildLines();
    void buildAudioButton(double bandBottom);
    void updateAudioIconDisplay();
    void startPlayingSong();
    void updateSongLineDisplay(bool animated);
    void updateLineStyle(double t);
    void animateAudioIcon();
    void onActivityComplete();
    void stopSongIfPlaying();
    void killSong();
    void restoreSfxSwitch();

    // Zero means not listening, and takesTouches reads touchListener_ by that rule. Whoever
    // removes the touch listener must also set its id back to zero, or the sling would still be
    // reported as waiting for a press.
    display::ListenerId triggerListener_ = 0, touchListener_ = 0;
    display::ListenerId flightListener_ = 0, songListener_ = 0;
};
