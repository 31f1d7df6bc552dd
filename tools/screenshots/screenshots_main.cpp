// pellwick-screenshots: opens the demo project in the main window and saves pictures of the project
// manager page, each settings page, the options panel, the comparison page, its report panels, both wizard
// pages, the upload queue and the upload status window into the folder given, for the documentation.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/context.h"
#include "common/folders.h"
#include "common/ui.h"
#include "gui/controllers/compare_wizard.h"
#include "gui/controllers/file_commands.h"
#include "gui/controllers/queue_controller.h"
#include "gui/controllers/refresh_command.h"
#include "gui/controllers/session_binding.h"
#include "gui/controllers/synch_wizard.h"
#include "gui/controllers/upload_runner.h"
#include "gui/controllers/wizard_commands.h"
#include "gui/dialogs/options_panel.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/dialogs/upload_status_window.h"
#include "gui/dialogs/wizard_window.h"
#include "gui/pages/comparison_page.h"
#include "gui/pages/queue_page.h"
#include "gui/port/qt_ui.h"
#include "gui/widgets/main_toolbar.h"
#include "gui/widgets/main_window.h"
#include "gui/widgets/report_panels.h"

namespace {

// The file icons arrive from their worker; a moment lets them in before a picture.
void Settle() {
    for (int i = 0; i < 30; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

bool Save(QWidget& widget, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name + ".png");
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    return done();
}

// The demo's copy of the site, saved again: four files with a new time (one of them with other bytes of the
// same size), so that both wizards have rows to show. Returns the failures.
int WizardPictures(pellwick::gui::MainWindow& window, const QString& folder) {
    using namespace pellwick::gui;
    const std::string root = window.Binding()->Session().Context().localRootDir;
    for (const char* name : {"about.html", "contact.php", "js/menu.js", "includes/config.php"}) {
        const std::filesystem::path path = root + name;
        if (std::string(name) == "includes/config.php") {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(6);
            file.put('\n');
        }
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now());
    }
    WizardCommands& wizards = window.Binding()->Wizards();
    WizardWindow& wizard = wizards.Window();
    // The comparison wizard opens by itself after the Refresh; the synchronization picture comes first.
    window.Binding()->Refresh();
    if (!WaitFor([&] { return wizard.isVisible() && !window.Binding()->RefreshRun().Running(); })) {
        std::fprintf(stderr, "the comparison wizard did not open\n");
        return 1;
    }
    wizard.reject();
    window.ToolBar()->synchWizard->trigger();
    wizards.Synch().SetStep(pellwick::SynchStep::SameSizeDifferentDate);
    Settle();
    int failures = Save(wizard, folder, "wizard-synchronization") ? 0 : 1;
    wizard.reject();

    window.ToolBar()->compareWizard->trigger();
    if (!WaitFor([&] { return wizard.isVisible() && !window.Binding()->RefreshRun().Running(); })) {
        return failures + 1;
    }
    wizards.Compare().CheckAll(true);
    // The question before the run is answered by pressing its Yes.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Yes)->click();
        }
    });
    answer.start(50);
    wizard.bCompWizard_Compare->click();
    WaitFor([&] { return !wizards.Compare().Running() && !window.Binding()->RefreshRun().Running(); });
    answer.stop();
    wizard.lvCompareFiles->setCurrentItem(wizard.lvCompareFiles->topLevelItem(0));
    Settle();
    failures += Save(wizard, folder, "wizard-comparison") ? 0 : 1;
    wizard.reject();
    return failures;
}

// A file of several chunks, so that the status window shows its chunk line.
void WriteBigFile(const std::string& path, std::size_t size) {
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    std::ofstream out(path, std::ios::binary);
    std::uint32_t state = 2463534242U;
    for (std::size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out.put(static_cast<char>(state));
    }
}

// Says Yes to the question boxes that the upload asks while the pictures are taken.
void AnswerYesToBoxes(QObject* owner) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Yes)->click();
        }
    });
    timer->start(50);
}

// The pictures in the order the demo allows: the project manager and the settings, then the comparison once
// it has run, the wizards, the queue and last the status window of an upload that is then cancelled. The
// program's exit code counts the pictures that could not be saved.
class PictureTour {
  public:
    PictureTour(pellwick::gui::MainWindow& window, QString folder)
        : window_(window), folder_(std::move(folder)) {}

    void SettingsPictures() {
        using pellwick::gui::MainWindow;
        using pellwick::gui::SettingsDialog;
        window_.ShowPage(MainWindow::Page::ProjectManager);
        Take(window_, "project-manager");
        SettingsDialog& dialog = window_.Binding()->Dialog();
        window_.Binding()->OpenSettingsDialog(SettingsDialog::kConnectionPage, false);
        const char* names[] = {"settings-connection", "settings-monitor-paths", "settings-time-offset",
                               "settings-ftp-impersonation"};
        for (int page = 0; page < 4; ++page) {
            dialog.ShowPage(page);
            Take(dialog, names[page]);
        }
        dialog.reject();
        window_.Options()->Popup();
        Take(window_, "options");
        window_.Options()->ShowPage(1);
        Take(window_, "options-upload");
        window_.Options()->hide();
        WhenCompared(200);
    }

  private:
    void Take(QWidget& widget, const QString& name) { failures_ += Save(widget, folder_, name) ? 0 : 1; }

    // The comparison of the demo runs when the project opens; the pictures wait for its end (20 s at most).
    void WhenCompared(int triesLeft) {
        if (window_.Binding()->RefreshRun().Running() && triesLeft > 0) {
            QTimer::singleShot(100, &window_, [this, triesLeft] { WhenCompared(triesLeft - 1); });
            return;
        }
        ComparisonPictures();
    }

    void ComparisonPictures() {
        using pellwick::gui::ComparisonPage;
        ComparisonPage& page = *window_.Comparison();
        window_.ShowPage(pellwick::gui::MainWindow::Page::LocalRemoteFiles);
        page.cbShowServer->click();
        page.List()->selectRow(2);
        page.List()->setFocus();
        Settle();
        Take(window_, "comparison-folder");
        page.cbFlatView->click();
        page.ToggleDebugColumns();
        page.List()->selectRow(4);
        Settle();
        Take(window_, "comparison-flat-debug");
        window_.Binding()->Files().ShowFilesList();
        Settle();
        Take(window_, "report-files-list");
        window_.Binding()->Files().FilesList()->hide();
        window_.Binding()->Files().OpenBulkReport(true);
        Settle();
        Take(window_, "report-bulk-download");
        window_.Binding()->Files().BulkReport()->hide();
        failures_ += WizardPictures(window_, folder_);
        QueuePictures();
    }

    // The queue page, then the status window while the big file goes up in chunks.
    void QueuePictures() {
        pellwick::gui::SessionBinding& binding = *window_.Binding();
        binding.Files().FilesList()->hide();
        WriteBigFile(binding.Session().Context().localRootDir + "downloads/brochure.pdf",
                     std::size_t{24} * 1024 * 1024);
        window_.ShowPage(pellwick::gui::MainWindow::Page::UploadQueue);
        binding.Queue().LookForModifiedFiles();
        pellwick::gui::QueuePage& page = *window_.Queue();
        page.SelectRow(binding.Queue().Queue().GetFileQueueIdx("downloads/brochure.pdf"));
        Settle();
        Take(window_, "upload-queue");
        binding.Uploads().shiftHeld = [] { return true; };
        AnswerYesToBoxes(&window_);
        page.bUploadQueue1->click();
        WhenChunked(1000);
    }

    // The status window once the upload is past its first chunk; then the upload is cancelled and the
    // program ends.
    void WhenChunked(int triesLeft) {
        pellwick::gui::UploadStatusWindow* status = window_.Binding()->Uploads().StatusWindow();
        const bool chunked = status != nullptr && status->Panel2->isVisible() &&
                             !status->Label2->text().startsWith("chunk 1 ");
        if (!chunked && triesLeft > 0) {
            QTimer::singleShot(20, &window_, [this, triesLeft] { WhenChunked(triesLeft - 1); });
            return;
        }
        if (status != nullptr) {
            Take(*status, "upload-status");
        } else {
            ++failures_;
        }
        window_.Binding()->Uploads().Cancel();
        QApplication::exit(failures_ == 0 ? 0 : 1);
    }

    pellwick::gui::MainWindow& window_;
    QString folder_;
    int failures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: pellwick-screenshots OUTPUT-FOLDER (PELLWICK_DATA_DIR: the demo's data)\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const std::vector<std::string> args = {"demo", "nomutex"};
    const pellwick::ResolvedFolders folders = pellwick::ResolveFolders(args);
    pellwick::gui::QtUi ui(nullptr, folders.tempFolder + "screenshots_alerts.log");
    pellwick::ScopedUi installed(ui);
    const pellwick::Context context = pellwick::MakeContext(folders, ui);
    pellwick::gui::MainWindow window;
    ui.AttachWindow(&window);
    window.AttachSession(context, args);
    window.show();
    // After the first showing, which places the window from the positions file.
    window.resize(1100, 640);

    PictureTour tour(window, folder);
    QTimer::singleShot(1500, &window, [&tour] { tour.SettingsPictures(); });
    return QApplication::exec();
}
