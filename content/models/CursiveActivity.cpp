/*
 * Passes key and type on to the base class unchanged.
 */
#include "content/models/CursiveActivity.hpp"

CursiveActivity::CursiveActivity(std::string key, std::string actType)
    : Activity(std::move(key), std::move(actType)) {}
