/*
 * Formats a warning and, depending on a compile-time switch and NDEBUG, throws it as a
 * runtime_error before any printing, prints it to stderr, or drops it.
 */
#include "app/utils/Warning.hpp"

#include <cstdio>
#include <stdexcept>

void Warning::issue(const std::string& message, int id) {
    if constexpr (THROW_ERROR_FOR_RELEASE_BUILD) throw std::runtime_error(errorText(message, id));
#ifndef NDEBUG
    std::fprintf(stderr, "%s\n", errorText(message, id).c_str());
#endif
}

std::string Warning::errorText(const std::string& message, int id) {
    std::string text = "WARNING: ";
    text.append(message).append(" ");
    if (id != 0) text.append("(").append(std::to_string(id)).append(")");
    return text;
}
