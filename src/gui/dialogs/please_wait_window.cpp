// The progress window's layout, spinner and cancel.
#include "gui/dialogs/please_wait_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace pellwick::gui {

// Shows a running text and a spinner while a job runs elsewhere, and turns the Cancel button,
// Escape and the title-bar button into one cancelRequested signal. It does not stop the job
// itself.
PleaseWaitWindow::PleaseWaitWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("FormPleaseWait");
    setWindowTitle(tr("Please wait"));
    setFixedSize(448, 116);
    Label1 = new QLabel(tr("Working"), this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label2 = new QLabel("/", this);
    Label2->setObjectName("Label2");
    bCancel = new QPushButton(tr("Cancel"), this);
    bCancel->setObjectName("bCancel");
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(bCancel, 1, 0, 1, 2, Qt::AlignHCenter);
    connect(bCancel, &QPushButton::clicked, this, &PleaseWaitWindow::RequestCancel);
}

void PleaseWaitWindow::StepIt() {
    static const char* const kSteps[] = {"/", "-", "\\", "|"};
    // Starts from 0, so the first call shows "-"; after index 3 it goes back to "/".
    stepId_ = stepId_ >= 3 ? 0 : stepId_ + 1;
    Label2->setText(kSteps[stepId_]);
}

void PleaseWaitWindow::ShowText(const QString& text) {
    Label1->setText(text);
}

void PleaseWaitWindow::RequestCancel() {
    // The disabled button also records that the cancel was asked for, so closing the window
    // afterwards does not emit the signal again.
    bCancel->setEnabled(false);
    emit cancelRequested();
}

void PleaseWaitWindow::closeEvent(QCloseEvent* event) {
    // The window goes at once; the run ends in order behind it and then lets go of it.
    if (bCancel->isEnabled()) {
        RequestCancel();
    }
    event->accept();
}

// Escape arrives here; going through close() makes closeEvent ask for the cancel, which merely
// hiding the dialog would not do.
void PleaseWaitWindow::reject() {
    close();
}

}  // namespace pellwick::gui
