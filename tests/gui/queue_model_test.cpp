// The queue list's model: which files a scan shows under the include and exclusion patterns, in which order,
// and what each column says.
#include "gui/models/queue_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick::gui {
namespace {

namespace fs = std::filesystem;

// Checks the queue model over a real scan of a temporary folder. The fixture writes the files,
// LookForModifiedFiles fills the shared queue from them, and Reload makes the model take over the
// queue's result, so each check follows the order scan, Reload, read. One test compares the
// captions for several pattern pairs, the other the headers and cells of a single row.
struct ScanCase {
    const char* name;
    const char* include;
    const char* exclude;
    QStringList captions;
};

class QueueModelTest : public ::testing::Test {
  protected:
    QueueModelTest() {
        // c.bak, server_files/copy.php, .svn/entries.php and thumbs.db appear in no expected list,
        // not even where *.* includes them and no exclusion pattern names them.
        for (const char* path :
             {"b.php", "A.html", "c.bak", "img/logo.psd", "img/Zeta.php", "img/alpha.css", "configure.php",
              "myconfigure/index.php", "server_files/copy.php", ".svn/entries.php", "thumbs.db"}) {
            const fs::path full = fs::path(local_.Path()) / path;
            fs::create_directories(full.parent_path());
            // 2048 bytes make the size cell exactly 2.0 kb. The unnamed stream closes the file at
            // the end of the statement.
            std::ofstream(full, std::ios::binary) << std::string(2048, 'x');
        }
    }
    QStringList Captions(const QueueModel& model) const {
        QStringList captions;
        for (int row = 0; row < model.rowCount(); ++row) {
            captions << model.data(model.index(row, QueueModel::kFilename), Qt::DisplayRole).toString();
        }
        return captions;
    }

    testing::TempFolder local_;
    testing::RecordingUi ui_;
    UploadRecords uploads_;
    RemoteFileRecords remoteFiles_;
    upload::UploadQueue queue_;
};

TEST_F(QueueModelTest, PatternsDecideTheRowsAndFoldersComeInSortedOrder) {
    const ScanCase cases[] = {
        {"default patterns",
         "*.*",
         "*.bak; *.psd",
         {"A.html", "b.php", "configure.php", "img/ alpha.css", "img/ Zeta.php", "myconfigure/ index.php"}},
        {"only php, case ignored",
         "*.PHP",
         "",
         {"b.php", "configure.php", "img/ Zeta.php", "myconfigure/ index.php"}},
        {"a word excludes every path holding it",
         "*.*",
         "configure",
         {"A.html", "b.php", "img/ alpha.css", "img/ logo.psd", "img/ Zeta.php"}},
        {"two include patterns list a file once",
         "*.php; b.*",
         "*.psd;*.css",
         {"b.php", "configure.php", "img/ Zeta.php", "myconfigure/ index.php"}},
        {"a wildcard tried against the full path",
         "*.*",
         "*/img/*",
         {"A.html", "b.php", "configure.php", "myconfigure/ index.php"}},
    };
    // One model and one queue serve all the cases, so rows left over from an earlier scan would
    // show up as a failure.
    QueueModel model(queue_);
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        upload::QueueScanSettings settings;
        settings.includeFilter = c.include;
        settings.excludeFilter = c.exclude;
        settings.localRootDir = local_.Path();
        ASSERT_TRUE(queue_.LookForModifiedFiles(settings, uploads_, remoteFiles_, ui_));
        model.Reload();
        EXPECT_EQ(Captions(model), c.captions);
    }
}

TEST_F(QueueModelTest, ColumnsCaptionsAndCells) {
    QueueModel model(queue_);
    EXPECT_EQ(model.rowCount(), 0) << "no rows before the first scan";
    const QStringList headers = {"Filename", "Size", "Date", "Remote date", "Last uploaded"};
    ASSERT_EQ(model.columnCount(), headers.size());
    for (int column = 0; column < model.columnCount(); ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), headers[column]);
    }
    upload::QueueScanSettings settings;
    settings.localRootDir = local_.Path();
    const std::string html = local_.Path() + "A.html";
    // The whole part counts days and the .5 is noon.
    uploads_.SetActualUploadedDt(html, 45000.5);  // 2023-03-15 12:00:00
    uploads_.SetLocalFileDtDuringUpload(html, 1.0);
    ASSERT_TRUE(queue_.LookForModifiedFiles(settings, uploads_, remoteFiles_, ui_));
    model.Reload();
    ASSERT_GT(model.rowCount(), 0);
    // Reads row 0, which is A.html because it sorts first.
    const auto cell = [&model](int column) {
        return model.data(model.index(0, column), Qt::DisplayRole).toString();
    };
    EXPECT_EQ(cell(QueueModel::kFilename), "A.html");
    EXPECT_EQ(cell(QueueModel::kSize), "2.0 kb");
    // The file's date varies from run to run, so only the length of a text like 2023-03-15
    // 12:00:00 is checked.
    EXPECT_EQ(cell(QueueModel::kDate).size(), 19) << cell(QueueModel::kDate).toStdString();
    // Empty because remoteFiles_ holds no records in this test.
    EXPECT_EQ(cell(QueueModel::kRemoteDate), "");
    EXPECT_EQ(cell(QueueModel::kLastUploaded), "2023-03-15 12:00:00");
    // Masked, as the role may carry a vertical flag as well.
    EXPECT_EQ(model.data(model.index(0, QueueModel::kSize), Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
}  // namespace pellwick::gui
