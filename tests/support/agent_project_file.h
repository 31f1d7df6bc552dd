// The project file that the window and command-line tests write by hand for a project on the test agent.
#pragma once

#include <string>

namespace pellwick::testing {

namespace detail {

// codeEntry is the security code's entry, or nothing.
inline std::string AgentProjectEntries(const std::string& localRoot, const std::string& remoteRoot,
                                       const std::string& agentUrl, const std::string& codeEntry,
                                       const std::string& moreSettings) {
    return "[edLocalRootDirectory.Text]\r\n>" + localRoot + "\r\n[edRemoteRootDirectory.Text]\r\n>" +
           remoteRoot + "\r\n[edApplicationURL.Text]\r\n>" + agentUrl + codeEntry +
           "\r\n[edFtpUsername.Text]\r\n>owner\r\n[edFtpPassword.Text]\r\n>ENC-secret"
           "\r\n[rbConnectMethod.ItemIndex]\r\n>0\r\n" +
           moreSettings;
}

}  // namespace detail

// The two roots, the agent's address, code and login ("owner" / "ENC-secret", as the tests configure the
// agent script), HTTP mode; moreSettings holds further "[key]\r\n>value\r\n" entries.
inline std::string AgentProjectFile(const std::string& localRoot, const std::string& remoteRoot,
                                    const std::string& agentUrl, const std::string& moreSettings = "") {
    return detail::AgentProjectEntries(localRoot, remoteRoot, agentUrl,
                                       "\r\n[edApplicationSecurityCode.Text]\r\n>482915736", moreSettings);
}

// As AgentProjectFile, with no security code in the file.
inline std::string AgentProjectFileWithoutCode(const std::string& localRoot, const std::string& remoteRoot,
                                               const std::string& agentUrl) {
    return detail::AgentProjectEntries(localRoot, remoteRoot, agentUrl, "", "");
}

}  // namespace pellwick::testing
