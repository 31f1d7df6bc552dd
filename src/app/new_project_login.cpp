// The generated login of a new project.
#include "app/new_project_login.h"

#include <random>

#include "app/settings_validation.h"

namespace pellwick::app {

std::string RandomAgentPassword() {
    constexpr std::string_view alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (int i = 0; i < 24; ++i) {
        text += alphabet[pick(device)];
    }
    return text;
}

void GiveNewProjectAgentLogin(ProjectSettings& settings) {
    settings.ftpUsername = std::string(kNewProjectAgentUser);
    settings.ftpPassword = StoredConnectionPassword(RandomAgentPassword());
}

}  // namespace pellwick::app
