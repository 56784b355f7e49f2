/*
 * Turns one JSON record into a TextureInfo field by field, and builds the names of sequence
 * frames. fromJson gives the record to a FieldReader, whose typed methods look a field up through
 * find, check its JSON type and only then write to the target. The first bad field throws, so the
 * caller gets a complete record or none.
 */
#include "app/models/TextureInfo.hpp"

#include "app/utils/StringUtils.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using nlohmann::json;

// Reads one field of a record; the error names the record and the field.
class FieldReader {
public:
    FieldReader(const std::string& name, const json& record) : name_(name), record_(record) {
        // find returns end() on anything that is not an object, so without this check an array
        // would be reported as a missing field.
        if (!record.is_object()) fail("", "is not an object");
    }

    // Returns null only for an absent optional field, so callers that pass true may dereference
    // the result at once. A field holding JSON null counts as found and fails the caller's type
    // check instead.
    const json* find(const char* field, bool required) const {
        auto it = record_.find(field);
        if (it != record_.end()) return &*it;
        if (required) fail(field, "is missing");
        return nullptr;
    }
    void number(const char* field, double& out) const {
        const json& v = *find(field, true);
        if (!v.is_number()) fail(field, "is not a number");
        out = v.get<double>();
    }
    void text(const char* field, std::string& out) const {
        const json& v = *find(field, true);
        if (!v.is_string()) fail(field, "is not a text");
        out = v.get<std::string>();
    }
    void flag(const char* field, bool& out, bool required = true) const {
        const json* v = find(field, required);
        if (!v) return;
        if (!v->is_boolean()) fail(field, "is not a boolean");
        out = v->get<bool>();
    }
    void texts(const char* field, std::vector<std::string>& out) const {
        const json& v = *find(field, true);
        if (!v.is_array()) fail(field, "is not a list");
        for (const json& item : v) {
            if (!item.is_string()) fail(field, "holds something other than a text");
            // Items are appended, so the caller passes an empty vector to get just this field's
            // list.
            out.push_back(item.get<std::string>());
        }
    }
    void integer(const char* field, int& out) const {
        const json* v = find(field, false);
        if (!v) return;
        // An absent field keeps the caller's default, while 12.0 is refused because the parser
        // stores it as a floating-point number.
        if (!v->is_number_integer()) fail(field, "is not a whole number");
        out = v->get<int>();
    }

private:
    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        // The constructor passes an empty field to speak of the whole record; a missing url in
        // "hero" reads: Texture record "hero" field `url` is missing.
        std::string subject = field.empty() ? "" : " field `" + field + "`";
        throw std::runtime_error("Texture record \"" + name_ + "\"" + subject + " " + what);
    }

    // Both members are references, so the name and the record must outlive the reader.
    const std::string& name_;
    const json& record_;
};

} // namespace

TextureInfo TextureInfo::fromJson(const std::string& name, const json& record) {
    FieldReader r(name, record);
    TextureInfo info;
    info.name = name;
    r.number("x", info.x);
    r.number("y", info.y);
    r.number("regPercX", info.regPercX);
    r.number("regPercY", info.regPercY);
    r.text("hug", info.hug);
    r.number("z", info.z);
    r.number("width", info.width);
    r.number("height", info.height);
    r.flag("placeholder", info.placeholder);
    r.text("url", info.url);
    r.text("grid9", info.grid9);
    r.text("grid9W", info.grid9W);
    r.text("grid9H", info.grid9H);
    r.text("txt", info.txt);
    r.text("html", info.html);
    r.text("md", info.md);
    r.text("txtprops", info.txtprops);
    r.text("ds", info.ds);
    r.text("clone", info.clone);
    r.text("tilt", info.tilt);
    r.text("proxy", info.proxy);
    r.text("doc", info.doc);
    r.texts("tas", info.tas);
    r.flag("seq", info.seq, false);
    r.integer("seqFrames", info.seqFrames);
    return info;
}

std::string TextureInfo::frameName(const std::string& name, int frame) {
    // pad only lengthens, so frame 12345 keeps all five digits.
    return name + StringUtils::pad(frame, 4);
}
