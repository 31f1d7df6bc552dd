# Turns agent/pellwick.php into a C++ byte array at build time, so the program carries the one copy.
# Called as: cmake -DINPUT=<php file> -DOUTPUT=<cpp file> -P embed_agent_script.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE "${OUTPUT}"
"// Generated from agent/pellwick.php by embed_agent_script.cmake; do not edit.
#include <string_view>

#include \"serverlink/agent_script.h\"

namespace pellwick {
namespace {
constexpr unsigned char kScript[] = {
${bytes}
};
}  // namespace

std::string_view EmbeddedAgentScript() {
    return {reinterpret_cast<const char*>(kScript), sizeof kScript};
}

}  // namespace pellwick
")
