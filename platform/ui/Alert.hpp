#pragma once
#include "platform/display/Sprite.hpp"
#include "platform/runtime/ListenerId.hpp"
#include "platform/ui/AlertButton.hpp"
#include "platform/ui/AlertStyle.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {
class Button;
class Image;
class Quad;
class TextField;
} // namespace display

namespace ui {

// A modal alert: a shield over the whole stage that swallows every touch, and a centred panel
// with a title, a message and a row of buttons (a column when they do not fit side by side).
// A press on a button closes the alert: it leaves the stage, is disposed, and then reports the
// chosen button. While it is on a stage it has first claim on the back key, which closes it as
// a native dialog closes: no button pressed, only the dismissal callback, and the key goes no
// further. A message too tall for the panel's height limit is cut off at the limit.
class Alert : public display::Sprite {
public:
    using CloseCallback = std::function<void(const AlertButton&)>;
    using DismissCallback = std::function<void()>;

    Alert(std::string title, std::string message, std::vector<AlertButton> buttons,
          AlertStyle style);
    ~Alert() override;

    // A new alert on top of the current engine's stage, styled by the current theme unless a
    // style is given. Throws std::logic_error when there is no engine.
    static std::shared_ptr<Alert> show(std::string title, std::string message,
                                       std::vector<AlertButton> buttons,
                                       CloseCallback onClose = nullptr,
                                       std::optional<AlertStyle> style = std::nullopt);
    // The current theme's alert style, or the plain defaults without a theme.
    static AlertStyle themeStyle();

    void setOnClose(CloseCallback onClose) { onClose_ = std::move(onClose); }
    // What the back key reports when it closes the alert (the close callback is not called).
    void setOnDismiss(DismissCallback onDismiss) { onDismiss_ = std::move(onDismiss); }
    // Ties the alert to an owner: once the owner is disposed or released the alert is
    // cancelled, and its callback never runs.
    void setOwner(const std::shared_ptr<display::DisplayObject>& owner);

    // What a press on the button at `index` does. Nothing once closed.
    void close(int index);
    // What the back key does: closes with no button pressed and reports the dismissal.
    void dismiss();
    // Takes the alert away without reporting anything.
    void cancel();
    bool isOpen() const { return open_; }

    // Covers the stage and centres the panel; runs when the alert reaches a stage, and again
    // whenever the owner calls it (after a stage resize). The run's frame log, when there is
    // one, gets the message ("alert TEXT") and each button ("alert-button X Y W H LABEL").
    void layout();

    const AlertStyle& style() const { return style_; }
    const std::shared_ptr<display::Sprite>& panel() const { return panel_; }
    const std::shared_ptr<display::TextField>& titleField() const { return titleField_; }
    const std::shared_ptr<display::TextField>& messageField() const { return messageField_; }
    int numButtons() const { return int(buttons_.size()); }
    const std::shared_ptr<display::Button>& buttonAt(int index) const { return buttons_.at(index); }
    const AlertButton& buttonInfoAt(int index) const { return items_.at(index); }

    void dispose() override;

private:
    struct ButtonRow {
        double width = 0; // all buttons side by side at their natural widths
        double height = 0;
        bool stacked = false;
    };
    void build();
    std::shared_ptr<display::Button> makeButton(const AlertButton& item,
                                                const display::TextFormat& format);
    double layoutPanel(double maxWidth, double maxHeight);
    display::TextFormat formatFor(const display::TextFormat& format, const std::string& text) const;
    ButtonRow measureButtons(double contentWidth) const;
    double shownMessageHeight(double available, double full) const;
    void cutMessage(std::optional<double> shownHeight);
    double stackParts(double titleH, double messageH, double contentWidth, bool stacked);
    double placeButtons(double y, double contentWidth, bool stacked);
    void onTriggered(display::Event& event);
    void noteInFrameLog() const;
    bool ownerAlive() const;
    void unwatchOwner();
    void takeBackKey();
    void releaseBackKey();
    // Leaves the stage and drops every callback and watch; answers whether the owner, if any,
    // was still there to hear the outcome.
    bool takeAway();

    std::string title_;
    std::string message_;
    std::vector<AlertButton> items_;
    AlertStyle style_;

    std::shared_ptr<display::Quad> shield_;
    std::shared_ptr<display::Sprite> panel_;
    std::shared_ptr<display::Image> background_;
    std::shared_ptr<display::TextField> titleField_;
    std::shared_ptr<display::TextField> messageField_;
    std::vector<std::shared_ptr<display::Button>> buttons_;
    display::TextFormat messageFormat_;
    std::vector<display::TextFormat> labelFormats_;

    CloseCallback onClose_;
    DismissCallback onDismiss_;
    runtime::ListenerId backKey_ = 0;
    bool open_ = true;
    bool hasOwner_ = false;
    std::weak_ptr<display::DisplayObject> owner_;
    std::optional<display::ListenerId> ownerWatch_;
};

} // namespace ui
