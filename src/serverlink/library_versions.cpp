// Reads the run-time versions of libcurl, zlib and ICU.
#include "serverlink/library_versions.h"

#include <curl/curl.h>
#include <unicode/uversion.h>
#include <zlib.h>

namespace pellwick {

// Each library reports its own version, copied into a string; a missing curl version becomes empty
// text, and ICU's numeric version is first written as text into a local buffer.
LibraryVersions RuntimeLibraryVersions() {
    LibraryVersions versions;
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    versions.curl = curl && curl->version ? curl->version : "";
    versions.zlib = zlibVersion();
    UVersionInfo icu{};
    u_getVersion(icu);
    char icuText[U_MAX_VERSION_STRING_LENGTH] = {};
    u_versionToString(icu, icuText);
    versions.icu = icuText;
    return versions;
}

}  // namespace pellwick
