// Which agent URLs get the plain-HTTP warning.
#include "app/plain_http_warning.h"

#include <gtest/gtest.h>

namespace pellwick::app {
namespace {

TEST(PlainHttpWarningTest, OnlyPlainHttpBeyondLoopbackIsWarned) {
    struct Case {
        const char* url;
        bool warned;
    };
    const Case cases[] = {
        {"http://example.com/pellwick.php", true},
        {"HTTP://Example.COM:8080/pellwick.php", true},
        {"example.com/pellwick.php", true},
        {"http://user@example.com/pellwick.php", true},
        {"http://192.168.1.20/pellwick.php", true},
        {"http://127.example.com/pellwick.php", true},
        {"http://[2001:db8::1]:8080/pellwick.php", true},
        {"https://example.com/pellwick.php", false},
        {"HTTPS://example.com/pellwick.php", false},
        {"http://127.0.0.1:8080/pellwick.php", false},
        {"http://127.0.0.2/pellwick.php", false},
        {"http://localhost/pellwick.php", false},
        {"http://site.localhost/pellwick.php", false},
        {"http://[::1]:8080/pellwick.php", false},
        {"localhost:8080/pellwick.php", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> warning = PlainHttpWarning(c.url);
        EXPECT_EQ(warning.has_value(), c.warned) << c.url;
        // The text is compared only when there is one, since the quiet cases return no value to
        // read.
        if (warning) {
            EXPECT_EQ(*warning, "The login and the files travel unencrypted: use https://") << c.url;
        }
    }
}

}  // namespace
}  // namespace pellwick::app
