// The project store's configuration, shared by the session and the demo set-up.
#include "app/project_store_config.h"

#include "app/project_list.h"
#include "app/project_settings.h"

namespace pellwick::app {

PropertyStoreConfig ProjectStoreConfig() {
    PropertyStoreConfig config;
    config.projectExtension = std::string(kProjectExtension);
    config.captionHeader = "Pellwick";
    config.filter = "Synch Projects (*.synch)";
    config.propertiesList = ProjectPropertiesList();
    config.secretKeys.assign(kProjectSecretKeys.begin(), kProjectSecretKeys.end());
    config.saveFormSize = false;
    return config;
}

}  // namespace pellwick::app
