// Help, About: the program's name, version and licence, and the versions of the libraries it runs with.
#pragma once

#include <QString>

class QWidget;

namespace pellwick::gui {

QString AboutText();
// Opens the box without waiting for it.
void ShowAboutBox(QWidget* parent);

}  // namespace pellwick::gui
