// Sets an environment variable for one scope and puts the old value back at its end.
#pragma once

#include <optional>
#include <string>

namespace pellwick::testing {

class ScopedEnv {
  public:
    // An empty optional unsets the variable for the scope.
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace pellwick::testing
