// What a command on one file of the comparison leaves to the front end that started it.
#pragma once

#include "common/result.h"

namespace pellwick::app {

struct FileCommandResult {
    // The user answered the question with anything but Yes: nothing was changed, nothing is shown.
    bool declined = false;
    // The error to show where the command started.
    Status status;
};

}  // namespace pellwick::app
