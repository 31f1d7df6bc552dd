// Protection of project passwords through the platform's per-user secret protection.
#include "app/project_secrets.h"

#include "common/folders.h"
#include "common/ui.h"
#include "platform/secret_protection.h"

namespace pellwick::app {

std::string ProtectProjectSecret(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    std::string error;
    const auto protector = platform::SecretProtector::Open(DataFolder(), &error);
    if (!protector) {
        CurrentUi().AddErrorMessage(error);
        return {};
    }
    return protector->Protect(text);
}

std::string UnprotectProjectSecret(const std::string& stored) {
    if (!platform::IsProtectedSecret(stored)) {
        return stored;
    }
    std::string error;
    const auto protector = platform::SecretProtector::Open(DataFolder(), &error);
    if (!protector) {
        CurrentUi().AddErrorMessage(error);
        return {};
    }
    return protector->Unprotect(stored).value_or(std::string());
}

void UseProjectSecrets(PropertyStoreHooks& hooks) {
    hooks.protectSecret = ProtectProjectSecret;
    hooks.unprotectSecret = UnprotectProjectSecret;
}

}  // namespace pellwick::app
