/*
 * Draws one card in three layers, shadow, face and stars, and moves them together. The constructor
 * builds the layers, fills the star row and sets scale 1; after that the carousel's floating index
 * drives applyScale, which derives the layers' size and the stars' alpha from one number.
 * refreshProgress rebuilds the star row alone. After dispose the methods that draw must not be
 * called.
 */
#include "content/sprites/ActivityCard.hpp"

#include "app/core/Scaler.hpp"
#include "app/display/DispoHelper.hpp"
#include "app/display/Img.hpp"
#include "app/utils/MathsUtils.hpp"
#include "content/models/Activity.hpp"
#include "platform/display/MeshBatch.hpp"
#include "platform/display/Sprite.hpp"

#include <algorithm>
#include <cmath>
#include <string>

ActivityCard::ActivityCard(display::Sprite& parent, Point centerIn, int indexIn, AssetMan* assets,
                           std::shared_ptr<Activity> activityIn)
    : index(indexIn), center(centerIn), activity(std::move(activityIn)) {
    const DispoHelper::AssetMans mans{assets};
    shadow = std::make_shared<Img>("home-page-shadow", mans);
    shadow->setColor(SHADOW_COL);
    shadow->setAlpha(SHADOW_ALPHA);
    parent.addChild(shadow);
    buildFace(parent, assets);
    refreshProgress();
    // _scale starts at -1, so this first call is not skipped and gives the shadow its place and
    // width.
    applyScale(1);
}

void ActivityCard::buildFace(display::Sprite& parent, AssetMan* assets) {
    const DispoHelper::AssetMans mans{assets};
    auto bg = std::make_shared<Img>("home-page-bg", mans);
    bg->setColor(PAGE_COL);
    // The page is centred on the origin, so the face grows and shrinks about the card's middle.
    bg->setPosition(MathsUtils::round(-bg->width() / 2), MathsUtils::round(-bg->height() / 2));
    naturalBgW = bg->width();
    naturalBgH = bg->height();
    auto side = std::make_shared<Img>("home-page-side", mans);
    side->setColor(activity->bgCol);
    auto lines = std::make_shared<Img>("home-page-lines", mans);
    lines->setColor(activity->bgPattternCol);
    auto icon = std::make_shared<Img>("home-card-icon-" + std::to_string(index), mans);
    main = std::make_shared<display::MeshBatch>();
    for (const auto& layer : {side, lines, bg, icon}) {
        if (layer != bg) DispoHelper::positionRelative(*layer, *bg);
        main->addMesh(*layer);
    }
    main->setPosition(center.x, center.y);
    parent.addChild(main);
    buildStars(parent, assets, *bg);
}

void ActivityCard::buildStars(display::Sprite& parent, AssetMan* assets, const Img& bg) {
    const DispoHelper::AssetMans mans{assets};
    star0 = std::make_shared<Img>("home-star-0", mans);
    star1 = std::make_shared<Img>("home-star-1", mans);
    for (const auto& star : {star0, star1}) {
        DispoHelper::positionRelative(*star, bg);
        // The row's distance below the top edge in the art is its distance above the bottom.
        if (PROGRESS_STARS_AT_BTM)
            star->setY(MathsUtils::round(bg.y() + bg.height() - (star->y() - bg.y())));
    }
    stars = std::make_shared<display::MeshBatch>();
    stars->setPosition(center.x, center.y);
    parent.addChild(stars);
}

// The product is rounded down, so 0.5 lights 3 of 6 and 0.99 lights 5; 0.1 gives 0.6, which would
// light none and so becomes 1.
int ActivityCard::litStars(double progress) {
    const int lit = int(std::floor(TOTAL_PROGRESS_STARS * progress));
    return lit == 0 && progress > 0 ? 1 : lit;
}

double ActivityCard::scaleForOffset(double offset) {
    return 1 - (1 - MIN_SCALE) * std::min(1.0, std::abs(offset));
}

// 1 at full scale, 0 at 0.85 and clamped to 0 below that. As 0.85 belongs to an offset of 0.5, the
// stars show only within half a card of the middle.
double ActivityCard::starAlphaForScale(double s) {
    return std::max(0.0, 2 * (s - MIN_SCALE) / (1 - MIN_SCALE) - 1);
}

void ActivityCard::refreshProgress() {
    const int lit = litCount = litStars(activity->progress());
    const double step = INTER_PROGRESS_STAR_X * Scaler::defaultCoordSpaceFactor;
    stars->clear();
    for (int i = 0; i < TOTAL_PROGRESS_STARS; ++i) {
        Img& star = i < lit ? *star1 : *star0;
        // Centres the row: with a step of 62 the six stars run from -155 to 155. The same two
        // images are moved and added again, so the batch has to take their position as they are
        // added.
        star.setX(MathsUtils::round(-(TOTAL_PROGRESS_STARS - 1) / 2.0 * step + i * step));
        stars->addMesh(star);
    }
}

void ActivityCard::onFloatingIndexChange(double floatingIndex) {
    applyScale(scaleForOffset(index - floatingIndex));
}

void ActivityCard::applyScale(double s) {
    if (s == _scale) return;
    _scale = s;
    main->setScale(s);
    shadow->setWidth(s * naturalBgW);
    shadow->setX(MathsUtils::round(center.x - naturalBgW * s / 2));
    // At scale 1 the shadow sits at the page's lower edge; at 0.7 it lies 0.3 * 77 = 23.1 art
    // points above the shrunken edge.
    shadow->setY(center.y + naturalBgH * s / 2 -
                 SHADOW_RISE * Scaler::defaultCoordSpaceFactor * (1 - s));
    stars->setScale(s);
    if (FADE_STARS) stars->setAlpha(starAlphaForScale(s));
}

void ActivityCard::setDownState(bool down) {
    if (down == _downState) return;
    _downState = down;
    // Measured from center.y, so repeated presses cannot add up. The shadow stays where it is.
    const double y = center.y + (down ? DOWN_SHIFT_Y * Scaler::defaultCoordSpaceFactor : 0);
    main->setY(y);
    stars->setY(y);
}

// Just the card's references go; the layers stay in the parent until it removes them.
void ActivityCard::dispose() {
    shadow.reset();
    main.reset();
    stars.reset();
    star0.reset();
    star1.reset();
    activity.reset();
}
