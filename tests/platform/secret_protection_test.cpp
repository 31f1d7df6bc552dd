// Password protection: round trip, stable output, private key file, clear values, damaged values.
#include "platform/secret_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

// Protects and recovers texts with a key file kept in a temporary folder. Protector() opens that
// folder again on each call, so the first call in a test makes the key and later ones read it,
// which lets two separate objects be compared over one key. Unprotect gives the text back, passes
// clear text through, and returns nullopt for a protected value that it cannot recover.
class SecretProtectionTest : public ::testing::Test {
  protected:
    SecretProtector Protector() {
        std::string error;
        auto protector = SecretProtector::Open(folder_.Path(), &error);
        if (!protector)
            ADD_FAILURE() << error;
        return *protector;
    }
    testing::TempFolder folder_;
};

TEST_F(SecretProtectionTest, RoundTripOfVariousTexts) {
    SecretProtector protector = Protector();
    // The length of 10 (3 + 1 + 6) keeps the text behind the embedded zero, where a plain C string
    // would end after "nul". The last text resembles a protected value but must be protected like
    // the others and come back whole.
    for (std::string text : {std::string("secret"), std::string("pässwörd €"), std::string("nul\0inside", 10),
                             std::string(5000, 'x'), std::string("pwprot1:looks protected")}) {
        std::string protectedText = protector.Protect(text);
        EXPECT_TRUE(IsProtectedSecret(protectedText));
        EXPECT_EQ(protectedText.find(text), std::string::npos);
        // Bytes above 127 fail whether char is signed or not: as negative numbers they miss the
        // lower bound, otherwise the upper one.
        for (char c : protectedText)
            EXPECT_TRUE(c >= 32 && c < 127) << "not printable: " << protectedText;
        EXPECT_EQ(protector.Unprotect(protectedText), text);
    }
}

TEST_F(SecretProtectionTest, EqualTextsGiveEqualResultsDifferentTextsDiffer) {
    SecretProtector first = Protector();
    SecretProtector second = Protector();  // the same key file read again
    // Equal results from two openings mean that the output depends on key and text alone, with
    // nothing random added for each call.
    EXPECT_EQ(first.Protect("hunter2"), second.Protect("hunter2"));
    EXPECT_NE(first.Protect("hunter2"), first.Protect("hunter3"));
}

TEST_F(SecretProtectionTest, KeyFileIsPrivateAndMadeOnce) {
    (void)Protector();
    std::string keyFile = folder_.Path() + SecretProtector::kKeyFileName;
    struct stat info {};
    ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    std::string key = folder_.ReadFile(SecretProtector::kKeyFileName);
    (void)Protector();
    // A new key on a later opening would make the values protected before it unreadable.
    EXPECT_EQ(folder_.ReadFile(SecretProtector::kKeyFileName), key);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 1)
        << "no temporary key file left behind";
}

TEST_F(SecretProtectionTest, ClearAndEmptyValuesPassThrough) {
    SecretProtector protector = Protector();
    EXPECT_EQ(protector.Protect(""), "");
    EXPECT_EQ(protector.Unprotect(""), "");
    EXPECT_EQ(protector.Unprotect("old clear password"), "old clear password");
}

TEST_F(SecretProtectionTest, DamagedOrForeignValuesGiveNothing) {
    SecretProtector protector = Protector();
    std::string good = protector.Protect("hunter2");
    std::string flipped = good;
    // The new character is also valid base64 and always differs from the old one, so the value can
    // still be decoded and the change has to be noticed after that.
    flipped[flipped.size() / 2 + 4] = flipped[flipped.size() / 2 + 4] == 'A' ? 'B' : 'A';
    testing::TempFolder otherFolder;
    auto other = SecretProtector::Open(otherFolder.Path());
    ASSERT_TRUE(other);
    struct Case {
        const char* name;
        std::string value;
    };
    const Case cases[] = {
        {"one character changed", flipped},
        {"cut short", good.substr(0, good.size() - 6)},
        {"prefix only", kProtectedSecretPrefix},
        {"not base64", std::string(kProtectedSecretPrefix) + "***"},
        {"other user's key", other->Protect("hunter2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(protector.Unprotect(c.value), std::nullopt) << c.name;
}

TEST_F(SecretProtectionTest, OneShotFormsAndAnUnusableKeyFolder) {
    auto protectedText = ProtectSecret(folder_.Path(), "hunter2");
    ASSERT_TRUE(protectedText);
    EXPECT_EQ(UnprotectSecret(folder_.Path(), *protectedText), "hunter2");
    // Clear text needs no key, so the missing folder does not matter here.
    EXPECT_EQ(UnprotectSecret(folder_.Path() + "missing/", "clear"), "clear");
    std::string error;
    EXPECT_FALSE(SecretProtector::Open(folder_.Path() + "missing/", &error));
    EXPECT_FALSE(error.empty());
    // The existing file holds 9 bytes instead of 32, and Open has to fail rather than use it or
    // put a new key in its place.
    folder_.WriteFile("short/secrets.key", "too short");
    EXPECT_FALSE(SecretProtector::Open(folder_.Path() + "short/"));
}

}  // namespace
}  // namespace pellwick::platform
