// Sets the Help menu's web-page items from their settings.
#include "gui/controllers/help_links.h"

#include <QAction>

#include "app/application_settings.h"
#include "common/shell.h"
#include "common/ui.h"
#include "gui/widgets/main_menu.h"

namespace pellwick::gui {
namespace {

void ShowLink(QAction* item, const std::string& url, const char* key) {
    item->setEnabled(!url.empty());
    const QString reason = url.empty() ? QObject::tr("No address set: add it to pellwick.ini as %1").arg(key)
                                       : QString::fromStdString(url);
    item->setToolTip(reason);
    item->setStatusTip(reason);
}

}  // namespace

void ShowHelpLinks(const MainMenu& menu, const app::ApplicationSettings& settings) {
    ShowLink(menu.feedback, settings.feedbackUrl, "[edFeedbackURL.Text]");
    ShowLink(menu.checkForUpdates, settings.updatesUrl, "[edUpdatesURL.Text]");
    ShowLink(menu.supportForums, settings.supportUrl, "[edSupportURL.Text]");
}

void OpenWebPage(const ShellTools& tools, const std::string& url) {
    ShowIfFailed(CurrentUi(), OpenWithShell(tools, url, "", ""));
}

}  // namespace pellwick::gui
