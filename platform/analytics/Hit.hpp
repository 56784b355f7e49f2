#pragma once
#include <string>
#include <utility>
#include <vector>

namespace analytics {

// One hit's fields in the order they were added, encoded as an HTML form.
class Hit {
public:
    Hit& add(std::string key, std::string value);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    // "k=v&k2=v2" with every key and value percent-encoded: the values are data.
    std::string encode() const;

    static std::string escape(const std::string& text);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

} // namespace analytics
