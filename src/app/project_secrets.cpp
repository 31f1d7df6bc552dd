// Protection of project passwords through the platform's per-user secret protection.
#include "app/project_secrets.h"

#include "common/ui.h"
#include "platform/secret_protection.h"

namespace pellwick::app {

std::string ProtectProjectSecret(const std::string& keyFolder, const std::string& text) {
    if (text.empty()) {
        return {};
    }
    std::string error;
    const auto protector = platform::SecretProtector::Open(keyFolder, &error);
    if (!protector) {
        CurrentUi().AddErrorMessage(error);
        return {};
    }
    return protector->Protect(text);
}

std::string UnprotectProjectSecret(const std::string& keyFolder, const std::string& stored) {
    if (!platform::IsProtectedSecret(stored)) {
        return stored;
    }
    std::string error;
    const auto protector = platform::SecretProtector::Open(keyFolder, &error);
    if (!protector) {
        CurrentUi().AddErrorMessage(error);
        return {};
    }
    return protector->Unprotect(stored).value_or(std::string());
}

void UseProjectSecrets(PropertyStoreHooks& hooks, const std::string& keyFolder) {
    hooks.protectSecret = [keyFolder](const std::string& text) {
        return ProtectProjectSecret(keyFolder, text);
    };
    hooks.unprotectSecret = [keyFolder](const std::string& stored) {
        return UnprotectProjectSecret(keyFolder, stored);
    };
}

}  // namespace pellwick::app
