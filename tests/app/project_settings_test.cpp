// Tests of the project keys, the defaults of a new project and the key registry.
#include "app/project_settings.h"

#include <gtest/gtest.h>

namespace pellwick::app {
namespace {

TEST(ProjectSettingsTest, NewProjectTakesEmptyValuesThenFiveDefaults) {
    ProjectSettings settings;
    // Values left from an earlier project. Both must be gone afterwards, which shows that the
    // fields are cleared before the defaults are set.
    settings.localRootDirectory = "/left/over";
    settings.serverTimeAheadBy = 5;
    ProjectSettingsSetProjectDefaultValues(settings);
    EXPECT_EQ(settings.localRootDirectory, "");
    EXPECT_EQ(settings.serverTimeAheadBy, 0.0);
    // These three get real defaults. The URL and the port below stand for the fields that stay
    // empty or zero.
    EXPECT_EQ(settings.connectMethod, kConnectHttp);
    EXPECT_EQ(settings.filterInclude, "*.*");
    EXPECT_EQ(settings.filterExclude, "*.bak; *.psd");
    EXPECT_EQ(settings.applicationUrl, "");
    EXPECT_EQ(settings.ftpPort, 0.0);
}

TEST(ProjectSettingsTest, KeysKeepFileOrderAndKinds) {
    const auto list = ProjectPropertiesList();
    // Must hold before the entries are read below, since an empty list has no front or back.
    ASSERT_EQ(list.size(), kProjectSettingKeys.size());
    // The first, the third and the last key pin the order, so a key inserted among the first ones
    // or added at the end shows up here.
    EXPECT_EQ(list.front(), "edFilter.Text");
    EXPECT_EQ(list[2], "edLocalRootDirectory.Text");
    EXPECT_EQ(list.back(), "cbHonourGitignore.Checked");
    for (const auto& k : kProjectSettingKeys) {
        // Takes the part after the dot, so \"edFilter.Text\" gives \"Text\". The name of the key
        // and its declared kind have to agree, or a value would be handled as the wrong type.
        const std::string_view property = k.key.substr(k.key.find('.') + 1);
        const std::string_view expected = k.kind == SettingKind::Text      ? "Text"
                                          : k.kind == SettingKind::Value   ? "Value"
                                          : k.kind == SettingKind::Checked ? "Checked"
                                                                           : "ItemIndex";
        EXPECT_EQ(property, expected) << k.key;
    }
}

TEST(ProjectSettingsTest, SecretKeysAreTheThreePasswords) {
    EXPECT_TRUE(IsProjectSecretKey("edFtpPassword.Text"));
    EXPECT_TRUE(IsProjectSecretKey("edSshPassword.Text"));
    EXPECT_TRUE(IsProjectSecretKey("edFtpImpersonationPassword.Text"));
    // The user name that goes with a password is not itself a secret.
    EXPECT_FALSE(IsProjectSecretKey("edFtpUsername.Text"));
}

TEST(ProjectSettingsTest, EveryKeyHasAControlWithItsProperty) {
    ProjectSettings settings;
    PropertyRegistry registry;
    RegisterProjectSettings(settings, registry);
    for (const auto& k : kProjectSettingKeys) {
        // Takes the part before the dot, the name under which the control is registered:
        // \"edFilter.Text\" is looked up as \"edFilter\".
        const std::string_view control = k.key.substr(0, k.key.find('.'));
        const ControlBinding* binding = registry.Find(control);
        // An unknown control gives a null pointer, so the test has to stop here before the binding
        // is used.
        ASSERT_NE(binding, nullptr) << k.key;
        // Each kind needs its own pair of functions. A binding that could be read but not set, or
        // the other way round, fails the check.
        switch (k.kind) {
            case SettingKind::Text:
                EXPECT_TRUE(binding->getText && binding->setText) << k.key;
                break;
            case SettingKind::Value:
                EXPECT_TRUE(binding->getValue && binding->setValue) << k.key;
                break;
            case SettingKind::Checked:
                EXPECT_TRUE(binding->getChecked && binding->setChecked) << k.key;
                break;
            case SettingKind::ItemIndex:
                EXPECT_TRUE(binding->getItemIndex && binding->setItemIndex) << k.key;
                break;
        }
    }
}

TEST(ProjectSettingsTest, RegistryWritesThroughToTheFieldsIgnoringCase) {
    ProjectSettings settings;
    PropertyRegistry registry;
    // The registry's setters write into this settings object, so it has to live as long as the
    // registry is used.
    RegisterProjectSettings(settings, registry);
    // Registered in mixed case and found in capitals, so the lookup ignores case.
    registry.Find("EDAPPLICATIONURL")->setText("https://example.com/a.php");
    registry.Find("edFtpPort")->setValue(8080);
    registry.Find("cbFtpImpersonationEnabled")->setChecked(true);
    // The item's index is stored as the connect method itself, so index 2 has to stay equal to
    // kConnectSsh. Reordering the choices would change the meaning of a stored value.
    registry.Find("rbConnectMethod")->setItemIndex(2);
    EXPECT_EQ(settings.applicationUrl, "https://example.com/a.php");
    EXPECT_EQ(settings.ftpPort, 8080.0);
    EXPECT_TRUE(settings.ftpImpersonationEnabled);
    EXPECT_EQ(settings.connectMethod, kConnectSsh);
    EXPECT_EQ(registry.Find("nosuchcontrol"), nullptr);
}

}  // namespace
}  // namespace pellwick::app
