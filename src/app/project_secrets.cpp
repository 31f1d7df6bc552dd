// Protection of project passwords through the platform's per-user secret protection.
#include "app/project_secrets.h"

#include "platform/secret_protection.h"

namespace pellwick::app {

// Turns passwords into their stored form and back with a key opened from a folder when one is
// needed, and adapts both directions to hooks that return plain strings, where an error becomes a
// Ui message and an empty string.
Result<std::string> ProtectProjectSecret(const std::string& keyFolder, const std::string& text) {
    if (text.empty()) {
        return std::string();
    }
    std::string error;
    const auto protector = platform::SecretProtector::Open(keyFolder, &error);
    if (!protector) {
        return Error{error};
    }
    return protector->Protect(text);
}

Result<std::string> UnprotectProjectSecret(const std::string& keyFolder, const std::string& stored) {
    // Clear text is returned before the key is opened, so it can be read even when the key cannot.
    if (!platform::IsProtectedSecret(stored)) {
        return stored;
    }
    std::string error;
    const auto protector = platform::SecretProtector::Open(keyFolder, &error);
    if (!protector) {
        return Error{error};
    }
    return protector->Unprotect(stored).value_or(std::string());
}

void UseProjectSecrets(PropertyStoreHooks& hooks, const Context& context) {
    // Holds a pointer to the context's Ui, which must outlive the hooks; the folder below is
    // copied into them.
    const auto valueOrReport = [ui = &context.ui](const Result<std::string>& result) {
        if (!result) {
            ui->AddErrorMessage(result.error().text);
        }
        return result.value_or(std::string());
    };
    hooks.protectSecret = [keyFolder = context.dataFolder, valueOrReport](const std::string& text) {
        return valueOrReport(ProtectProjectSecret(keyFolder, text));
    };
    hooks.unprotectSecret = [keyFolder = context.dataFolder, valueOrReport](const std::string& stored) {
        return valueOrReport(UnprotectProjectSecret(keyFolder, stored));
    };
}

}  // namespace pellwick::app
