// Builds the About box's text from the program's constants and the libraries' run-time versions.
#include "gui/dialogs/about_box.h"

#include <QMessageBox>
#include <QtGlobal>

#include "common/version.h"
#include "serverlink/library_versions.h"

namespace pellwick::gui {

// Joins the program title and the versions of Qt, libcurl, zlib and ICU into one text, filled in a
// single pass so that a percent sign inside a value is not taken for a marker, and shows it in a
// message box.
QString AboutText() {
    const LibraryVersions versions = RuntimeLibraryVersions();
    return QStringLiteral(
               "%1\n\n"
               "Keeps a local web site in step with its copy on a web server.\n\n"
               "Licence: none stated yet - the source tree carries no licence file.\n\n"
               "Qt %2\nlibcurl %3\nzlib %4\nICU %5")
        .arg(QString::fromUtf8(kProgramTitle), QString::fromUtf8(qVersion()),
             QString::fromStdString(versions.curl), QString::fromStdString(versions.zlib),
             QString::fromStdString(versions.icu));
}

void ShowAboutBox(QWidget* parent) {
    auto* box =
        new QMessageBox(QMessageBox::Information, QObject::tr("About"), AboutText(), QMessageBox::Ok, parent);
    box->setObjectName("aboutBox");
    // open() returns at once, so the box has to delete itself when it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace pellwick::gui
