/*
 * Gives tests access to the private members of Cursive, Cloze and Combo through static functions
 * that take the scene as their first argument. Getters hand out references to the live members,
 * and setters write the members directly without running any scene logic. A setter therefore
 * changes just the fields it names, and a test has to bring related fields into line itself. The
 * class holds no state of its own.
 */
#pragma once
#include "content/scenes/Cloze.hpp"
#include "content/scenes/Combo.hpp"
#include "content/scenes/Cursive.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace runtime {
// A declaration is enough here, because the header only moves a shared pointer to the channel and
// does not look inside it.
class SoundChannel;
}

namespace testsupport {

// The tests' window on the scenes' private state: read-only views of what they check, and a
// few setters for the states a test or bench sets up directly.
class SceneProbe {
public:
    // Cursive.
    static const auto& activity(const Cursive& s) { return s.activity; }
    // The return type is deduced from the member, so a member can change its type without an edit
    // here. Bind the result to a const reference to follow the scene as it runs; plain auto takes
    // a copy that stays as it was. A reference must not be used after its scene is gone.
    static const auto& character(const Cursive& s) { return s.character; }
    static const auto& cursiveDrawingMode(const Cursive& s) { return s.cursiveDrawingMode; }
    static const auto& dotImgs(const Cursive& s) { return s.dotImgs; }
    static const auto& dots(const Cursive& s) { return s.dots; }
    static const auto& drawCanvas(const Cursive& s) { return s.drawCanvas; }
    static const auto& drawDot(const Cursive& s) { return s.drawDot; }
    static const auto& drawDotCheckIndex(const Cursive& s) { return s.drawDotCheckIndex; }
    static const auto& drawDotIndex(const Cursive& s) { return s.drawDotIndex; }
    static const auto& drawDotRad(const Cursive& s) { return s.drawDotRad; }
    static const auto& drawStroke(const Cursive& s) { return s.drawStroke; }
    static const auto& drawStrokeNaturalW(const Cursive& s) { return s.drawStrokeNaturalW; }
    static const auto& exitToMenuAfterNextPlotLineSeq(const Cursive& s) {
        return s.exitToMenuAfterNextPlotLineSeq;
    }
    static const auto& guide(const Cursive& s) { return s.guide; }
    static const auto& guideToCharScale(const Cursive& s) { return s.guideToCharScale; }
    static const auto& hintIndex(const Cursive& s) { return s.hintIndex; }
    static const auto& lastDrawPtWasValid(const Cursive& s) { return s.lastDrawPtWasValid; }
    // The same name serves Cloze and Combo further down, and the type of the scene passed in picks
    // the overload. A call through a plain Scene reference does not compile, so cast to the
    // concrete scene first.
    static const auto& module(const Cursive& s) { return s.module; }
    static const auto& plotData(const Cursive& s) { return s.plotData; }
    static const auto& replayBtn(const Cursive& s) { return s.replayBtn; }
    static const auto& replayBtnShown(const Cursive& s) { return s.replayBtnShown; }
    static const auto& restartBtn(const Cursive& s) { return s.restartBtn; }
    static const auto& restartEnabled(const Cursive& s) { return s.restartEnabled; }
    static const auto& sprite(const Cursive& s) { return s.sprite; }
    static const auto& strokeIndex(const Cursive& s) { return s.strokeIndex; }
    static const auto& strokes(const Cursive& s) { return s.strokes; }
    static const auto& word(const Cursive& s) { return s.word; }

    // Cloze.
    static const auto& activeWordIndex(const Cloze& s) { return s.activeWordIndex; }
    static const auto& bounceCount(const Cloze& s) { return s.bounceCount; }
    static const auto& charImg(const Cloze& s) { return s.charImg; }
    static const auto& dragIndex(const Cloze& s) { return s.dragIndex; }
    static const auto& dragItemClones(const Cloze& s) { return s.dragItemClones; }
    static const auto& dragItemShadows(const Cloze& s) { return s.dragItemShadows; }
    // The const covers the vector and its pointers but not what they point to: a test can still
    // move or alter an Img reached from here, and the scene will see the change.
    static const auto& dragItems(const Cloze& s) { return s.dragItems; }
    static const auto& dragItemsInPlace(const Cloze& s) { return s.dragItemsInPlace; }
    static const auto& dragPhase(const Cloze& s) { return s.dragPhase; }
    static const auto& dragProps(const Cloze& s) { return s.dragProps; }
    // This is a different member from dragItemsInPlace; setSlotsInPlace() and markSlotInPlace()
    // below change this one only.
    static const auto& dragSlotIndexesInPlace(const Cloze& s) { return s.dragSlotIndexesInPlace; }
    static const auto& fullGuideRestingRect(const Cloze& s) { return s.fullGuideRestingRect; }
    static const auto& guide(const Cloze& s) { return s.guide; }
    static const auto& guideOther(const Cloze& s) { return s.guideOther; }
    static const auto& inDrag(const Cloze& s) { return s.inDrag; }
    static const auto& letterPos(const Cloze& s) { return s.letterPos; }
    static const auto& module(const Cloze& s) { return s.module; }
    static const auto& phanty(const Cloze& s) { return s.phanty; }
    static const auto& scaledDownSentenceProps(const Cloze& s) { return s.scaledDownSentenceProps; }
    static const auto& sprite(const Cloze& s) { return s.sprite; }
    static const auto& wordBtmPosY(const Cloze& s) { return s.wordBtmPosY; }
    // A stand-in set of pieces, their drag states and their slots, for the slot search alone.
    static void setDragItems(Cloze& s, std::vector<std::shared_ptr<Img>> items) {
        s.dragItems = std::move(items);
    }
    // The states are shared with the caller, so a test that keeps its pointers can alter a state
    // after handing it over.
    static void setDragProps(Cloze& s, std::vector<std::shared_ptr<Cloze::DragProps>> props) {
        s.dragProps = std::move(props);
    }
    // Each entry is an array of exactly LETTER_BOUNCE_COUNT points, so the compiler rejects a
    // longer list, while points left out of a shorter one are default-made.
    static void setLetterPos(Cloze& s,
                             std::vector<std::array<Point, Cloze::LETTER_BOUNCE_COUNT>> pos) {
        s.letterPos = std::move(pos);
    }
    // Replaces the whole vector, so its length also sets which slot numbers markSlotInPlace() may
    // be given.
    static void setSlotsInPlace(Cloze& s, std::vector<bool> inPlace) {
        s.dragSlotIndexesInPlace = std::move(inPlace);
    }
    // The index is not checked: slot has to lie from 0 to one less than the vector's size, and an
    // empty vector accepts none. After setSlotsInPlace(s, {false, false, false}), marking slot 1
    // leaves {false, true, false}. There is no call that clears a single slot; set the whole
    // vector for that.
    static void markSlotInPlace(Cloze& s, int slot) {
        s.dragSlotIndexesInPlace[std::size_t(slot)] = true;
    }

    // Combo.
    static const auto& anchorB(const Combo& s) { return s.anchorB; }
    static const auto& anchorT(const Combo& s) { return s.anchorT; }
    static const auto& arrows(const Combo& s) { return s.arrows; }
    static const auto& audioBtnEnabled(const Combo& s) { return s.audioBtnEnabled; }
    static const auto& audioBtnThrobWrapper(const Combo& s) { return s.audioBtnThrobWrapper; }
    static const auto& charA(const Combo& s) { return s.charA; }
    static const auto& charB(const Combo& s) { return s.charB; }
    static const auto& charC(const Combo& s) { return s.charC; }
    static const auto& cursiveCharB(const Combo& s) { return s.cursiveCharB; }
    static const auto& cursiveCharsA(const Combo& s) { return s.cursiveCharsA; }
    static const auto& dragCharOrigin(const Combo& s) { return s.dragCharOrigin; }
    static const auto& eqIcon(const Combo& s) { return s.eqIcon; }
    static const auto& fireTarget(const Combo& s) { return s.fireTarget; }
    static const auto& fireVelX(const Combo& s) { return s.fireVelX; }
    static const auto& inDrag(const Combo& s) { return s.inDrag; }
    static const auto& lineIndex(const Combo& s) { return s.lineIndex; }
    static const auto& lineTimes(const Combo& s) { return s.lineTimes; }
    static const auto& lineWrapper(const Combo& s) { return s.lineWrapper; }
    static const auto& module(const Combo& s) { return s.module; }
    static const auto& moduleCompletedForFirstTime(const Combo& s) {
        return s.moduleCompletedForFirstTime;
    }
    static const auto& pairIndex(const Combo& s) { return s.pairIndex; }
    static const auto& plusIcon(const Combo& s) { return s.plusIcon; }
    static const auto& redisableSFX(const Combo& s) { return s.redisableSFX; }
    static const auto& revealBStep(const Combo& s) { return s.revealBStep; }
    static const auto& ropeOriginB(const Combo& s) { return s.ropeOriginB; }
    static const auto& ropeOriginT(const Combo& s) { return s.ropeOriginT; }
    static const auto& ropeT(const Combo& s) { return s.ropeT; }
    static const auto& sfxEnabled(const Combo& s) { return s.sfxEnabled; }
    // Returns the member pointer itself, so after setSongChannel() it refers to the very channel
    // the test passed in.
    static const auto& songChannel(const Combo& s) { return s.songChannel; }
    static const auto& songLines(const Combo& s) { return s.songLines; }
    static const auto& songPos(const Combo& s) { return s.songPos; }
    static const auto& totCharPairs(const Combo& s) { return s.totCharPairs; }
    static const auto& totalLines(const Combo& s) { return s.totalLines; }
    // The tween in the slot that leads the pair's steps, or null.
    static std::shared_ptr<display::Tween> tw0(const Combo& s) { return s.stepTweenIn("tw0"); }
    // Straight to a given pair.
    static void setPairIndex(Combo& s, int index) { s.pairIndex = index; }
    // The song played on a channel the test drives.
    static void setSongChannel(Combo& s, std::shared_ptr<runtime::SoundChannel> channel) {
        // The scene shares ownership, so a test keeps its own pointer to go on driving the
        // channel. The song position and line index are left as they were.
        s.songChannel = std::move(channel);
    }
    // A letter in flight from the sling without a drag: its image, width and speed.
    static void setFlight(Combo& s, std::shared_ptr<Img> target, double targetW, double velX) {
        // The three fields are set together so that the width and speed belong to the new image
        // and not to an earlier flight. inDrag is not touched. The image and speed can be read
        // back through fireTarget() and fireVelX(); the width has no getter here.
        s.fireTarget = std::move(target);
        s.fireTargetW = targetW;
        s.fireVelX = velX;
    }
    // The point is copied, so later changes to the caller's point have no effect on the scene.
    static void setDragCharOrigin(Combo& s, const Point& origin) { s.dragCharOrigin = origin; }
    // Sets the flag alone; the rope and its origins stay as they are.
    static void setRopeTaut(Combo& s, bool taut) { s.ropeIsTaut = taut; }
};

} // namespace testsupport
