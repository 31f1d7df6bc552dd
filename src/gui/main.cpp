// pellwick: the desktop program.
#include <QApplication>

#include <string>
#include <vector>

#include "app/command_line_tasks.h"
#include "app/startup.h"
#include "common/context.h"
#include "common/folders.h"
#include "common/ui.h"
#include "gui/port/pending_alerts.h"
#include "gui/port/qt_ui.h"
#include "gui/widgets/main_window.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pellwick");
    const pellwick::ResolvedFolders folders = pellwick::ResolveFolders(args);
    // The start-up questions come before any window exists; the window owns the boxes once it is made.
    pellwick::gui::QtUi ui(nullptr, folders.dataFolder + pellwick::gui::kPendingAlertsFileName);
    ui.SetUnattended(pellwick::app::ParseCommandLineTasks(args).RunsUnattended());
    pellwick::ScopedUi installed(ui);
    const pellwick::Context context = pellwick::MakeContext(folders, ui);
    if (pellwick::app::RunProcessStart(context, args) == pellwick::app::StartDecision::EndProcess) {
        return 0;
    }
    pellwick::gui::MainWindow window;
    ui.AttachWindow(&window);
    window.AttachSession(context, args);
    window.show();
    const int exitCode = QApplication::exec();
    // A scheduled job learns from the exit code that something went wrong; the texts are on standard error.
    return exitCode == 0 && ui.ProblemsReported() > 0 ? 1 : exitCode;
}
