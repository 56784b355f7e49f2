/*
 * Returns the stored id if it passes the format check, and otherwise makes, stores and returns a
 * new one. makeV4() must keep writing a form that isV4() accepts, or each launch would discard the
 * id of the one before.
 */
#include "platform/analytics/ClientId.hpp"

#include "platform/runtime/KeyValueStore.hpp"

#include <array>
#include <cstdint>
#include <random>

namespace analytics {

std::string ClientId::load(runtime::NamedStore& store) {
    if (auto stored = store.getString(FIELD); stored && isV4(*stored)) return *stored;
    std::string id = makeV4();
    // A failed write leaves this launch with the id; the next one makes another.
    store.set(FIELD, id);
    return id;
}

std::string ClientId::makeV4() {
    std::random_device rd;
    std::array<std::uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        // One draw supplies four bytes, lowest first, so four draws fill all 16.
        std::uint32_t r = rd();
        for (size_t j = 0; j < 4; ++j)
            bytes[i + j] = std::uint8_t(r >> (8 * j));
    }
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80); // the RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at characters 8, 13, 18 and 23, where isV4()
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

bool ClientId::isV4(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        bool hexDigit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (dash ? c != '-' : !hexDigit) return false;
    }
    // Character 14 is the high digit of byte 6 and character 19 that of byte 8, which hold the
    // version and variant bits.
    return text[14] == '4' && std::string("89ab").find(text[19]) != std::string::npos;
}

} // namespace analytics
