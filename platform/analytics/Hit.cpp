/*
 * Collects key and value pairs and joins them into one form-encoded string, escaping both sides
 * through libcurl so that an & or = inside a value is not read as a separator.
 */
#include "platform/analytics/Hit.hpp"

#include <curl/curl.h>

#include <new>

namespace analytics {

Hit& Hit::add(std::string key, std::string value) {
    fields_.emplace_back(std::move(key), std::move(value));
    return *this;
}

std::string Hit::encode() const {
    std::string out;
    for (const auto& [key, value] : fields_) {
        if (!out.empty()) out += '&';
        out += escape(key) + '=' + escape(value);
    }
    return out;
}

std::string Hit::escape(const std::string& text) {
    // libcurl takes a length of 0 as a request to measure the text itself, so empty text is
    // answered here.
    if (text.empty()) return {};
    // The handle argument has been unused since libcurl 7.82.
    char* escaped = curl_easy_escape(nullptr, text.data(), int(text.size()));
    if (!escaped) throw std::bad_alloc();
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

} // namespace analytics
