#pragma once
#include "app/display/IDispo.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TextFormat.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A text field; built from a text placeholder's record it takes the record's text, font,
// size, colour and alignment, its box and its place.
class TF : public display::TextField, public IDispo {
public:
    // Alignment letters read per axis; an axis without a letter stays unset.
    struct TxtAlignProps {
        std::optional<display::HAlign> horizontal;
        std::optional<display::VAlign> vertical;
        bool operator==(const TxtAlignProps&) const = default;
    };

    // A box in stage points; touches pass through it.
    TF(double width, double height, const std::string& text,
       const display::TextFormat& textFormat = {});

    static std::shared_ptr<TF>
    tfFromPlaceholderTx(const std::string& tx, std::string_view scaledArtBoardAlignment = "C",
                        const std::optional<std::string>& overrideName = std::nullopt,
                        const std::optional<std::string>& overrideTxt = std::nullopt,
                        bool txtIsHTML = false,
                        const std::optional<std::string>& overrideTxtProps = std::nullopt);

    // "&rsquo;" becomes "'".
    static std::string parseTxt(std::string txt);
    // "tc", "ct", "CT", "mt": centre, top. Nothing for a text it cannot read.
    static std::optional<TxtAlignProps> txtAlignPropsFromStr(std::string_view alignHV);

    void dispose() override;

private:
    // Built from a record: the record and the placeholder's name come first.
    TF(std::shared_ptr<const TextureInfo> record, double width, double height);
};
