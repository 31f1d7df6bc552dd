// The password keys of a project as stored: protected under the user's key in the data folder.
#pragma once

#include <string>

#include "app/property_store.h"
#include "common/context.h"
#include "common/result.h"

namespace pellwick::app {

// The protected form under the user's key in keyFolder (the data folder). The error, when the key can be
// neither read nor created, says why; the password is then not written at all rather than in the clear.
Result<std::string> ProtectProjectSecret(const std::string& keyFolder, const std::string& text);
// The password; a value stored in the clear comes back as it stands; one that does not decrypt (another
// user's key, a damaged file) gives an empty password. The error says why the key cannot be read.
Result<std::string> UnprotectProjectSecret(const std::string& keyFolder, const std::string& stored);

// Wires both into a store's hooks, with the key in the context's data folder: a key problem goes to the
// Messages panel (AddErrorMessage) and the value is taken as empty.
void UseProjectSecrets(PropertyStoreHooks& hooks, const Context& context);

}  // namespace pellwick::app
