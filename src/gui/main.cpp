// pellwick: the desktop program.
#include <QApplication>

#include <string>
#include <vector>

#include "common/switches.h"
#include "common/ui.h"
#include "gui/main_window.h"
#include "gui/qt_ui.h"

int main(int argc, char** argv) {
    pellwick::SetCommandLineArguments(std::vector<std::string>(argv + 1, argv + argc));
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pellwick");
    pellwick::gui::MainWindow window;
    pellwick::gui::QtUi ui(&window);
    pellwick::ScopedUi installed(ui);
    window.show();
    return QApplication::exec();
}
