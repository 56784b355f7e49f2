/*
 * Builds a modal alert from a shield over the stage and a panel with title, message and buttons,
 * and reports how it ended. The constructor creates the children at placeholder sizes; real sizes
 * come from layout(), which runs when the alert joins the stage and the stage size is known.
 * Layout measures text first, then settles one content width, then heights, and cuts the message
 * if the panel would be too tall. close(), dismiss() and cancel() are the ways out: the first two
 * report to a callback, the last is silent. open_ guards all three so that one alert reports at
 * most once, and an owner that is gone suppresses the report.
 */
#include "platform/ui/Alert.hpp"

#include "platform/display/Button.hpp"
#include "platform/display/Engine.hpp"
#include "platform/display/Image.hpp"
#include "platform/display/Quad.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TouchEvent.hpp"
#include "platform/runtime/FrameLog.hpp"
#include "platform/runtime/Runtime.hpp"
#include "platform/ui/GlyphCoverage.hpp"
#include "platform/ui/PanelSkin.hpp"
#include "platform/ui/Theme.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace ui {
namespace {

using display::Event;
using display::TextField;

// Tall enough for any text an alert holds; fields are cut to their text afterwards.
constexpr double UNBOUNDED = 100000;

// Uses a throwaway field with wrapping off as a ruler, so the result is the width of the text on
// its own lines, not of a wrapped block.
double labelWidth(const std::string& text, const display::TextFormat& format) {
    TextField field(UNBOUNDED, UNBOUNDED, text, format);
    field.setWordWrap(false);
    return field.textBounds().width;
}

// The field's text wrapped at `width`, in whole points. Wrapped again at any width from the
// widest line up, it breaks at the same places.
display::Rectangle measureText(TextField& field, double width) {
    // Empty text must measure zero high, because layoutPanel and stackParts take a height of 0 to
    // mean that the part is absent and needs no gap.
    if (field.text().empty()) return {};
    field.setBoxSize(width, UNBOUNDED);
    display::Rectangle r = field.textBounds();
    return {0, 0, std::ceil(r.width), std::ceil(r.height)};
}

// Reads the length of a UTF-8 character from its first byte: 0xC3 gives 2, 0xE2 gives 3, 0xF0
// gives 4. ASCII and stray continuation bytes count as 1, so a scan moves forward even through
// malformed text.
size_t codePointLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The longest run of whole characters from the start of `word` that fits `width` (at least one).
size_t fittingPrefix(const std::string& word, const display::TextFormat& format, double width) {
    // ends[i] is the byte offset just past character i, so cutting there never splits a character:
    // "aé" gives 1 and 3. The word must not be empty, or there is no last index to search from.
    std::vector<size_t> ends;
    for (size_t i = 0; i < word.size(); i = ends.back())
        ends.push_back(std::min(word.size(), i + codePointLength(word[i])));
    size_t lo = 0, hi = ends.size() - 1; // ends[lo] always kept
    while (lo < hi) {
        // Rounds up so that the range shrinks on every turn. With lo 0 and hi 1 it tries 1;
        // rounding down would try 0, keep lo at 0 and never end.
        size_t mid = (lo + hi + 1) / 2;
        if (labelWidth(word.substr(0, ends[mid]), format) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return ends[lo];
}

// Words wider than a line (a link has no spaces) are cut into lines that fit.
std::string breakOverlongWords(const std::string& text, const display::TextFormat& format,
                               double width) {
    std::string out, word;
    auto flush = [&] {
        // Each turn removes at least one character, so the loop ends even when a single character
        // is wider than the line.
        while (!word.empty() && labelWidth(word, format) > width) {
            size_t n = fittingPrefix(word, format, width);
            out += word.substr(0, n) + '\n';
            word.erase(0, n);
        }
        // The rest gets no line break of its own, so the text that follows can continue on the
        // same line.
        out += word;
        word.clear();
    };
    for (char c : text) {
        // Separators are copied through unchanged, which keeps the author's own line breaks.
        // Comparing single bytes is enough, since no byte of a multi-byte UTF-8 character equals
        // one of these.
        if (c == ' ' || c == '\n' || c == '\t') {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to trigger the flush.
    flush();
    return out;
}

// Measures the field's text at `width`, first cutting words that would stick out.
display::Rectangle fitWords(TextField& field, const std::string& text, double width) {
    // The text is set afresh from the original, not from the field, so cuts made for an earlier,
    // narrower layout do not linger.
    field.setText(text);
    display::Rectangle r = measureText(field, width);
    if (r.width <= width) return r;
    field.setText(breakOverlongWords(text, field.format(), width));
    return measureText(field, width);
}

} // namespace

Alert::Alert(std::string title, std::string message, std::vector<AlertButton> buttons,
             AlertStyle style)
    : title_(std::move(title)), message_(std::move(message)), items_(std::move(buttons)),
      style_(std::move(style)) {
    build();
    addEventListener(Event::TRIGGERED, [this](Event& e) { onTriggered(e); });
    // Nothing outside the alert hears a touch that lands on it.
    on<display::TouchEvent>(display::TouchEvent::TOUCH,
                            [](display::TouchEvent& e) { e.stopPropagation(); });
    // Only the alert's own arrival counts, not an event whose target is another object. Layout
    // waits until here because it needs the stage's size.
    addEventListener(Event::ADDED_TO_STAGE, [this](Event& e) {
        if (e.target() != this) return;
        layout();
        takeBackKey();
        runtime::Runtime::ref().noteAlertShown();
    });
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event& e) {
        if (e.target() == this) releaseBackKey();
    });
}

// Covers an alert destroyed without dispose(). Both calls do nothing when their registration is
// already gone.
Alert::~Alert() {
    unwatchOwner();
    releaseBackKey();
}

// Throws std::logic_error when no display engine exists. The close callback is set before the
// alert joins the stage, so it is in place by the time the alert can be touched.
std::shared_ptr<Alert> Alert::show(std::string title, std::string message,
                                   std::vector<AlertButton> buttons, CloseCallback onClose,
                                   std::optional<AlertStyle> style) {
    auto* engine = display::Engine::current();
    if (!engine) throw std::logic_error("Alert: there is no display engine to show it on");
    auto alert = std::make_shared<Alert>(std::move(title), std::move(message), std::move(buttons),
                                         style ? std::move(*style) : themeStyle());
    alert->setOnClose(std::move(onClose));
    engine->stage()->addChild(alert);
    return alert;
}

AlertStyle Alert::themeStyle() {
    Theme* theme = Theme::current();
    return theme ? theme->alertStyle() : AlertStyle{};
}

// Children are added back to front: shield, then panel, and inside the panel the background before
// texts and buttons. The sizes of 1 are placeholders that layout() replaces.
void Alert::build() {
    setName("alert");
    shield_ = addChild(std::make_shared<display::Quad>(1, 1, style_.shieldColor));
    shield_->setAlpha(style_.shieldAlpha);
    panel_ = addChild(std::make_shared<display::Sprite>());
    background_ = panel_->addChild(std::make_shared<display::Image>(
        PanelSkin::roundedRect(style_.cornerRadius, style_.backgroundColor)));
    background_->setScale9Grid(PanelSkin::grid(style_.cornerRadius));
    messageFormat_ = formatFor(style_.messageFormat, message_);
    titleField_ = panel_->addChild(
        std::make_shared<TextField>(1, 1, title_, formatFor(style_.titleFormat, title_)));
    messageField_ = panel_->addChild(std::make_shared<TextField>(1, 1, message_, messageFormat_));
    for (auto* field : {titleField_.get(), messageField_.get()})
        field->setTouchable(false);
    // items_, labelFormats_ and buttons_ grow in step and share one index; measuring, logging and
    // onTriggered all rely on that.
    for (const AlertButton& item : items_) {
        const auto& format = item.callToAction ? style_.ctaButtonFormat : style_.buttonFormat;
        labelFormats_.push_back(formatFor(format, item.label));
        buttons_.push_back(panel_->addChild(makeButton(item, labelFormats_.back())));
    }
}

// The fallback replaces the font for the whole text as soon as the preferred font does not cover
// it, so one label never mixes two fonts. Without a fallback font the format comes back unchanged.
display::TextFormat Alert::formatFor(const display::TextFormat& format,
                                     const std::string& text) const {
    display::TextFormat f = format;
    if (!style_.fallbackFont.empty() && f.font != style_.fallbackFont &&
        !GlyphCoverage::covers(f.font, text))
        f.font = style_.fallbackFont;
    return f;
}

std::shared_ptr<display::Button> Alert::makeButton(const AlertButton& item,
                                                   const display::TextFormat& format) {
    double r = style_.buttonCornerRadius;
    bool cta = item.callToAction;
    auto button = std::make_shared<display::Button>(
        PanelSkin::roundedRect(r, cta ? style_.ctaButtonColor : style_.buttonColor), "",
        PanelSkin::roundedRect(r, cta ? style_.ctaButtonDownColor : style_.buttonDownColor));
    button->setScale9Grid(PanelSkin::grid(r));
    button->setScaleWhenDown(1); // the darker face shows the press
    button->setTextFormat(format);
    button->setText(item.label);
    button->setName(item.label);
    return button;
}

void Alert::layout() {
    display::Stage* s = stage();
    if (!s) return;
    double w = s->stageWidth(), h = s->stageHeight(), m = style_.stageMargin;
    shield_->readjustSize(w, h);
    // Keeps one point of content between the paddings however small the stage is. Otherwise the
    // limit is the smaller of the style's maximum and the stage less its margins: a stage 320 wide
    // with margin 20 and maxWidth 300 gives 280.
    double minSide = 2 * style_.padding + 1;
    double panelH = layoutPanel(std::max(minSide, std::min(style_.maxWidth, w - 2 * m)),
                                std::max(minSide, std::min(style_.maxHeight, h - 2 * m)));
    // Must follow layoutPanel, which sets the background width read here.
    panel_->setPosition(std::round((w - background_->width()) / 2), std::round((h - panelH) / 2));
    noteInFrameLog();
}

// A runner outside the app can then read the question and press a button like a parent would.
void Alert::noteInFrameLog() const {
    auto oneLine = [](std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    auto& rt = runtime::Runtime::ref();
    rt.noteInFrameLog("alert " + oneLine(message_));
    for (size_t i = 0; i < buttons_.size(); ++i) {
        // Boxes are in stage coordinates, so they are right only once the panel has been
        // positioned.
        display::Rectangle r = buttons_[i]->getBounds(stage());
        rt.noteInFrameLog("alert-button " + runtime::boxText(r.x, r.y, r.width, r.height) + " " +
                          oneLine(items_[i].label));
    }
}

// Decides between a row and a stack. Two buttons with a widest label of 60.4, label padding 10 and
// gap 8 need 2 * (61 + 20) + 8 = 170; a content width below that stacks them. A single button
// never stacks. The height is filled in by layoutPanel.
Alert::ButtonRow Alert::measureButtons(double contentWidth) const {
    ButtonRow row;
    if (items_.empty()) return row;
    double widest = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        widest = std::max(widest, labelWidth(items_[i].label, labelFormats_[i]));
    double n = double(items_.size());
    // Side by side the buttons share the width equally, so the widest label decides.
    row.width =
        n * (std::ceil(widest) + 2 * style_.buttonLabelPadding) + (n - 1) * style_.buttonGap;
    row.stacked = items_.size() > 1 && row.width > contentWidth;
    return row;
}

double Alert::layoutPanel(double maxWidth, double maxHeight) {
    double pad = style_.padding, inner = std::max(1.0, maxWidth - 2 * pad);
    ButtonRow row = measureButtons(inner);
    display::Rectangle title = fitWords(*titleField_, title_, inner);
    display::Rectangle message = fitWords(*messageField_, message_, inner);
    // The panel is as wide as its widest part, at least minWidth and at most the inner limit. A
    // stacked row counts as 0 because its buttons simply take whatever width results.
    double content =
        std::min(inner, std::max({title.width, message.width, row.stacked ? 0.0 : row.width,
                                  style_.minWidth - 2 * pad}));
    titleField_->setBoxSize(content, title.height);
    messageField_->setBoxSize(content, message.height);

    double n = double(items_.size());
    row.height = n == 0        ? 0
                 : row.stacked ? n * style_.buttonHeight + (n - 1) * style_.buttonGap
                               : style_.buttonHeight;
    int parts = (title.height > 0) + (message.height > 0) + (n > 0);
    // Everything except the message text. With padding 20, title 24, buttons 40, gap 12 and all
    // three parts present: 40 + 24 + 40 + 2 * 12 = 128, so a maxHeight of 300 leaves 172 for the
    // message.
    double fixed = 2 * pad + title.height + row.height + std::max(0, parts - 1) * style_.gap;
    double shown = shownMessageHeight(maxHeight - fixed, message.height);
    // Has to come before cutMessage, which takes the clip's corner from the message field's
    // position.
    double panelH = stackParts(title.height, shown, content, row.stacked);
    cutMessage(shown < message.height ? std::optional<double>(shown) : std::nullopt);
    background_->setWidth(content + 2 * pad);
    background_->setHeight(panelH);
    return panelH;
}

// With 172 available for a text of 200 in 10 lines, each line is 20 high and 8 whole lines fit,
// giving 160. Negative room clamps to 0. An empty message returns at the equality test, so the
// line height is never 0 when it divides.
double Alert::shownMessageHeight(double available, double full) const {
    double shown = std::clamp(available, 0.0, full);
    if (shown == full) return full;
    // Whole lines only: half a line under the cut reads as a fault.
    double lineH = full / std::max(1, messageField_->numLines());
    return std::floor(shown / lineH) * lineH;
}

// Title, message and buttons from the top, a gap between any two; returns the panel height.
double Alert::stackParts(double titleH, double messageH, double contentWidth, bool stacked) {
    double pad = style_.padding, y = pad;
    auto below = [&](double height) {
        // y is still at the padding only while nothing has been placed, so the first part gets no
        // gap above it. With padding 20, gap 12 and a title of 24, the title sits at 20 and the
        // message at 56.
        if (y > pad) y += style_.gap;
        double top = y;
        y += height;
        return top;
    };
    if (titleH > 0) titleField_->setPosition(pad, below(titleH));
    if (messageH > 0) messageField_->setPosition(pad, below(messageH));
    // A height of 0 only asks for the top edge, gap included; placeButtons then returns the bottom
    // edge.
    if (!buttons_.empty()) y = placeButtons(below(0), contentWidth, stacked);
    return y + pad;
}

void Alert::cutMessage(std::optional<double> shownHeight) {
    display::TextFormat format = messageFormat_;
    // Layout runs again each time the alert joins a stage, so a message that now fits must lose
    // the clip and top alignment of an earlier cut.
    if (!shownHeight) {
        messageField_->setFormat(format);
        messageField_->setClipRect(std::nullopt);
        return;
    }
    // The text runs on below the box, so its start must stay at the top.
    format.verticalAlign = display::VAlign::Top;
    messageField_->setFormat(format);
    messageField_->setBoxSize(messageField_->boxWidth(), *shownHeight);
    messageField_->setClipRect(display::Rectangle{messageField_->x(), messageField_->y(),
                                                  messageField_->boxWidth(), *shownHeight});
}

// Needs at least one button, since the row divides by their number; stackParts checks that. In a
// row with content 300 and gap 10, two buttons get 145 each, the second starting 155 after the
// first. Returns the bottom edge of the last button.
double Alert::placeButtons(double y, double contentWidth, bool stacked) {
    double pad = style_.padding, gap = style_.buttonGap, n = double(buttons_.size());
    double w = stacked ? contentWidth : (contentWidth - (n - 1) * gap) / n;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        auto& b = buttons_[i];
        b->setWidth(w);
        b->setHeight(style_.buttonHeight);
        if (stacked) {
            b->setPosition(pad, y + double(i) * (style_.buttonHeight + gap));
        } else {
            b->setPosition(pad + double(i) * (w + gap), y);
        }
    }
    return y + (stacked ? n * style_.buttonHeight + (n - 1) * gap : style_.buttonHeight);
}

void Alert::onTriggered(Event& event) {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (event.target() == buttons_[i].get()) {
            event.stopPropagation();
            // Leaves the loop at once: closing may drop the last reference to the alert, and
            // buttons_ with it.
            return close(int(i));
        }
}

void Alert::close(int index) {
    if (!open_ || index < 0 || index >= numButtons()) return;
    // Leaving the parent may release the last outside reference, so this one keeps the members
    // valid until the function ends.
    auto keepAlive = sharedPtr();
    AlertButton chosen = items_[size_t(index)];
    // Moved out first, because takeAway() clears both callbacks.
    CloseCallback report = std::move(onClose_);
    bool reach = takeAway();
    // Last: the callback may show another alert or drop every reference to this one.
    if (report && reach) report(chosen);
}

// Closes without a choice, as the back key does. Only the dismiss callback hears of it; the close
// callback is dropped.
void Alert::dismiss() {
    if (!open_) return;
    auto keepAlive = sharedPtr();
    DismissCallback report = std::move(onDismiss_);
    bool reach = takeAway();
    if (report && reach) report();
}

bool Alert::takeAway() {
    // Cleared before anything else, so a call to close(), dismiss() or cancel() made while the
    // alert is being removed returns at once.
    open_ = false;
    onClose_ = nullptr;
    onDismiss_ = nullptr;
    // False when an owner was set and has since been disposed or destroyed; the callers then skip
    // their callback.
    bool reach = ownerAlive();
    unwatchOwner();
    releaseBackKey();
    removeFromParent(true);
    return reach;
}

void Alert::cancel() {
    if (!open_) return;
    auto keepAlive = sharedPtr();
    removeFromParent(true); // disposes it, parent or not
}

// Registered last, so put first: the newest alert on the stage hears the key before any scene.
void Alert::takeBackKey() {
    // A nonzero backKey_ means the handler is already registered; a second one would overwrite the
    // id and leave the first impossible to remove.
    if (backKey_ || !open_) return;
    // The handler holds a weak reference, so its registration does not keep the alert alive.
    std::weak_ptr<display::DisplayObject> self = weak_from_this();
    backKey_ = runtime::Runtime::ref().onBackKey(
        [self] {
            auto alert = std::static_pointer_cast<Alert>(self.lock());
            if (!alert || !alert->isOpen()) return false;
            alert->dismiss();
            return true;
        },
        true);
}

void Alert::releaseBackKey() {
    // An alert can outlive the runtime, for instance during shutdown, so the runtime is looked up
    // only if it exists. Zeroing the id makes repeated calls harmless.
    if (backKey_ && runtime::Runtime::exists()) runtime::Runtime::ref().removeListener(backKey_);
    backKey_ = 0;
}

void Alert::setOwner(const std::shared_ptr<display::DisplayObject>& owner) {
    unwatchOwner();
    // Remembers that an owner was given, since an expired owner_ alone looks the same as none.
    // Passing null makes the alert ownerless again.
    hasOwner_ = owner != nullptr;
    owner_ = owner;
    if (!owner) return;
    // The address serves only for comparison and is never dereferenced: the observer also hears of
    // other objects' disposal, and must not keep the owner alive.
    const void* address = owner.get();
    std::weak_ptr<display::DisplayObject> self = weak_from_this();
    ownerWatch_ = DisplayObject::addDisposeObserver([self, address](const void* gone) {
        if (gone != address) return;
        if (auto alert = std::static_pointer_cast<Alert>(self.lock())) alert->cancel();
    });
}

bool Alert::ownerAlive() const {
    if (!hasOwner_) return true;
    auto owner = owner_.lock();
    return owner && !owner->disposed();
}

void Alert::unwatchOwner() {
    if (ownerWatch_) DisplayObject::removeDisposeObserver(*ownerWatch_);
    ownerWatch_.reset();
}

// Clears the callbacks unreported, which is what makes cancel() silent. close() and dismiss() also
// pass through here, but have already moved theirs out.
void Alert::dispose() {
    if (disposed()) return;
    open_ = false;
    onClose_ = nullptr;
    onDismiss_ = nullptr;
    unwatchOwner();
    releaseBackKey();
    Sprite::dispose();
}

} // namespace ui
