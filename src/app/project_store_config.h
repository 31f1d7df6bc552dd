// How the property store writes and reads a project file: extension, title, keys and secret keys.
#pragma once

#include "app/property_store.h"

namespace pellwick::app {

PropertyStoreConfig ProjectStoreConfig();

}  // namespace pellwick::app
