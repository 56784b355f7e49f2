#pragma once
#include "platform/skeleton/Color.hpp"
#include "platform/skeleton/Curve.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace skeleton {

// Typed reads of a skeleton file's fields; every failure raises SkeletonError with the file and
// the element, e.g. `hero.json: bone "arm": "x" is not a number`.
class JsonFields {
public:
    using Json = nlohmann::json;

    explicit JsonFields(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }

    [[noreturn]] void fail(const std::string& element, const std::string& problem) const;

    // The value must be a JSON object (or array); returns it.
    const Json& object(const Json& value, const std::string& element) const;
    const Json& array(const Json& value, const std::string& element) const;
    // An optional member: null when absent.
    const Json& member(const Json& obj, const char* key) const;

    float number(const Json& obj, const char* key, float fallback, const std::string& el) const;
    int integer(const Json& obj, const char* key, int fallback, const std::string& el) const;
    std::string text(const Json& obj, const char* key, const std::string& fallback,
                     const std::string& el) const;
    std::string requiredText(const Json& obj, const char* key, const std::string& el) const;
    // "rrggbb" or "rrggbbaa" hex.
    Color color(const Json& obj, const char* key, Color fallback, const std::string& el) const;
    // "curve": "linear" (or absent), "stepped", or [cx1, cy1, cx2, cy2] with cx in 0..1.
    Curve curve(const Json& obj, const std::string& el) const;

private:
    Curve bezier(const Json& points, const std::string& el) const;

    std::string file_;
};

} // namespace skeleton
