#pragma once
#include <string>

namespace testsupport {
// Points the app's user data folder (and so its store) at a fresh, empty folder; call before
// the first use of the store in the process.
std::string useFreshDataFolder(const std::string& tag);
// Makes every write to the named store fail inside the database, as a full disk would.
void failWritesToStore(const std::string& dbPath, const std::string& store);
} // namespace testsupport
