// The password keys of a project as stored: protected under the user's key in the data folder.
#pragma once

#include <string>

#include "app/property_store.h"

namespace pellwick::app {

// The protected form under the user's key in keyFolder (the data folder); empty when the key can be neither
// read nor created (the password is then not written at all rather than written in the clear).
std::string ProtectProjectSecret(const std::string& keyFolder, const std::string& text);
// The password; a value stored in the clear comes back as it stands; one that does not decrypt (another
// user's key, a damaged file) gives an empty password.
std::string UnprotectProjectSecret(const std::string& keyFolder, const std::string& stored);

// Wires both into a store's hooks.
void UseProjectSecrets(PropertyStoreHooks& hooks, const std::string& keyFolder);

}  // namespace pellwick::app
