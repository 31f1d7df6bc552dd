// The general settings panel ("Options..."): pages General and Upload settings behind a navigation bar; a
// change takes effect at once in the application settings.
#pragma once

#include <QFrame>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace pellwick::app {
struct ApplicationSettings;
}

namespace pellwick::gui {

class OptionsPanel : public QFrame {
    Q_OBJECT

  public:
    explicit OptionsPanel(QWidget* parent = nullptr);

    // The settings the controls show and write; until then the controls change nothing.
    void Attach(app::ApplicationSettings& settings);
    // Fills the controls from the attached settings.
    void ShowSettings();
    // Centred in its parent, shown and brought to the front.
    void Popup();
    void ShowPage(int page);
    int CurrentPage() const;

  signals:
    // "Close" was pressed: the window repaints its comparison list.
    void closed();

  private:
    QWidget* BuildGeneralPage();
    QWidget* BuildUploadPage();
    QSpinBox* TimeoutBox(const char* name, QWidget* page);
    void Store();

    app::ApplicationSettings* settings_ = nullptr;
    bool filling_ = false;
    QListWidget* navigation_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QCheckBox* cbOpenLastProjectOnStartup_ = nullptr;
    QLineEdit* edWinMergeLocation_ = nullptr;
    QLineEdit* edEditorPath_ = nullptr;
    QLineEdit* edSnapshotViewerPath_ = nullptr;
    QRadioButton* rbSizeInBytes_ = nullptr;
    QRadioButton* rbSizeInKB_ = nullptr;
    QLineEdit* edPHPPath_ = nullptr;
    QCheckBox* cbCompilePHPscripts_ = nullptr;
    QLineEdit* edCSCPath_ = nullptr;
    QCheckBox* cbCompileCSscripts_ = nullptr;
    QSpinBox* edConnectTimeout_ = nullptr;
    QSpinBox* edStallTimeout_ = nullptr;
    QSpinBox* edUploadRetryFor_ = nullptr;
};

}  // namespace pellwick::gui
