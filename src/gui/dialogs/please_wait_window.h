// The comparison's progress window: "Please wait", the running text, a spinner and Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace pellwick::gui {

class PleaseWaitWindow : public QDialog {
    Q_OBJECT

  public:
    explicit PleaseWaitWindow(QWidget* parent);

    // The next spinner character: "/", "-", "\", "|", then round again.
    void StepIt();
    // The progress text; an empty one clears it.
    void ShowText(const QString& text);
    int StepId() const { return stepId_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* bCancel = nullptr;

  signals:
    // Cancel pressed, or the window closed by its title-bar button: the run is to end.
    void cancelRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void RequestCancel();

    int stepId_ = 0;
};

}  // namespace pellwick::gui
