// The two "Report" panels: the files list of the rows shown, and the list of server files for the bulk
// download and delete.
#pragma once

#include <QFrame>

#include <vector>

#include "remote/bulk_operations.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace pellwick::gui {

// A captioned panel with a close button, sized to 80 % by 50 % of its parent and centred when it opens.
class CaptionPanel : public QFrame {
    Q_OBJECT

  public:
    CaptionPanel(const QString& caption, QWidget* parent);
    // Sized and centred when hidden, then shown in front.
    void Popup();
    QWidget* Body() const { return body_; }

  signals:
    void closed();

  private:
    QWidget* body_ = nullptr;
};

// "Files List": the local or server paths of the rows the comparison list shows.
class FilesListPanel : public CaptionPanel {
    Q_OBJECT

  public:
    explicit FilesListPanel(QWidget* parent);
    // The lists the memo chooses from, one path per line.
    void SetLists(const QStringList& local, const QStringList& remote);

    QCheckBox* cbReportRelativePaths = nullptr;
    QRadioButton* rbLocalFiles = nullptr;
    QRadioButton* rbRemoteFiles = nullptr;
    QPushButton* bGetReport = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

// The server files of the shown rows, for "Download all into .\server_files" and "Delete remote files".
class BulkReportPanel : public CaptionPanel {
    Q_OBJECT

  public:
    explicit BulkReportPanel(QWidget* parent);
    void SetEntries(const std::vector<remote::ReportEntry>& entries);
    // Shows the Download or the Delete Remote Files button, hiding the other.
    void ShowDownloadMode(bool download);
    // A bulk run: the start button disabled and Cancel shown, or the other way round.
    void ShowRunning(bool running);

    std::vector<remote::ReportEntry> entries;
    QTreeWidget* list = nullptr;
    QLabel* status = nullptr;
    QPushButton* bPrepareDownloadList = nullptr;
    QPushButton* bDownload = nullptr;
    QPushButton* bDeleteRemoteFiles = nullptr;
    QPushButton* bCancelDownload = nullptr;
    QPushButton* bOpenDownloadFolder = nullptr;
};

}  // namespace pellwick::gui
