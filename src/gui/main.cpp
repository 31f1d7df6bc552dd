// pellwick: the desktop program.
#include <QApplication>

#include <string>
#include <vector>

#include "app/startup.h"
#include "common/folders.h"
#include "common/switches.h"
#include "common/ui.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    pellwick::SetCommandLineArguments(args);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pellwick");
    {
        // The start-up questions come before any window exists.
        pellwick::gui::QtUi startUi(nullptr);
        pellwick::ScopedUi installed(startUi);
        if (pellwick::app::RunProcessStart(args) == pellwick::app::StartDecision::EndProcess) {
            return 0;
        }
    }
    pellwick::gui::MainWindow window;
    pellwick::gui::QtUi ui(&window);
    pellwick::ScopedUi installed(ui);
    window.AttachSession({args, pellwick::DataFolder()});
    window.show();
    return QApplication::exec();
}
