// Generate command steps around the snapshot job, its panel, and the snapshot age display.
#include "gui/controllers/snapshot_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/remote_project_fill.h"
#include "common/files.h"
#include "gui/pages/comparison_page.h"
#include "serverlink/agent_request.h"

namespace pellwick::gui {

SnapshotPanel::SnapshotPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("CaptionPanel2x");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(tr("Generating snapshot"), this);
    caption->setStyleSheet("font-weight: bold");
    labelSnapshotStatus = new QLabel(this);
    labelSnapshotStatus->setObjectName("labelSnapshotStatus");
    bCancelSnapshot = new QPushButton(tr("Cancel"), this);
    bCancelSnapshot->setObjectName("bCancelSnapshot");
    layout->addWidget(caption);
    layout->addWidget(labelSnapshotStatus);
    layout->addWidget(bCancelSnapshot, 0, Qt::AlignHCenter);
    resize(360, 110);
    hide();
}

void SnapshotPanel::Popup(const QString& remoteRoot) {
    labelSnapshotStatus->setText(remoteRoot);
    if (parentWidget()) {
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    }
    show();
    raise();
    repaint();
}

SnapshotController::SnapshotController(app::Session& session, ComparisonPage& page, QWidget* window)
    : QObject(window), session_(session), page_(page), panel_(new SnapshotPanel(window)) {
    connect(panel_->bCancelSnapshot, &QPushButton::clicked, this, &SnapshotController::Cancel);
}

SnapshotController::~SnapshotController() {
    if (job_) {
        job_->Cancel();
        job_.reset();
    }
}

void SnapshotController::Generate(std::function<void()> then) {
    if (job_ || !page_.bGetRemoteSnapshot->isEnabled()) {
        // One Generate at a time; a caller waiting for this one goes on without it.
        if (then) {
            then();
        }
        return;
    }
    page_.bGetRemoteSnapshot->setEnabled(false);
    const remote::RemoteProject project = app::RemoteProjectFromSession(session_);
    const std::string root = NormalizeRemoteFolder(project.remoteRootDirectory);
    if (root.empty()) {
        session_.ProcessContext().ui.Error("Remote path not defined");
        page_.bGetRemoteSnapshot->setEnabled(true);
        if (then) {
            then();
        }
        return;
    }
    then_ = std::move(then);
    panel_->Popup(QString::fromStdString(root));
    // The outcome comes on the job's thread; queued here, it is handled in the window's own loop.
    job_ = std::make_unique<remote::SnapshotJob>(project, session_.ProcessContext().ui,
                                                 [this](const remote::SnapshotOutcome& outcome) {
                                                     posted_.Post([this, outcome] { Finish(outcome); });
                                                 });
    job_->Start();
}

void SnapshotController::Cancel() {
    if (job_) {
        job_->Cancel();
    }
}

void SnapshotController::Finish(const remote::SnapshotOutcome& outcome) {
    job_.reset();
    panel_->hide();
    for (const Error& error : outcome.errors) {
        ShowError(session_.ProcessContext().ui, error);
    }
    if (!outcome.unreadableFolders.empty()) {
        session_.ProcessContext().ui.Error(remote::UnreadableFoldersWarning(outcome.unreadableFolders));
    }
    page_.bGetRemoteSnapshot->setEnabled(true);
    remote::FinishSnapshotCommand(outcome, {[this] { UpdateAge(); }, afterSnapshot, cleanUp});
    emit finished(outcome.stored, outcome.canceled);
    if (auto then = std::move(then_)) {
        then_ = {};
        then();
    }
}

void SnapshotController::UpdateAge() {
    page_.labelSnapshotAge->clear();
    if (showAgeElsewhere) {
        showAgeElsewhere(QString());
    }
    const std::string& fn = session_.Context().snapshotFn;
    if (fn.empty() || !FileExists(fn)) {
        return;
    }
    std::string age = remote::SnapshotAge(fn);
    const QString shown = QString::fromStdString(age.empty() ? "0" : age);
    page_.labelSnapshotAge->setText(shown);
    if (showAgeElsewhere) {
        showAgeElsewhere(shown);
    }
}

void SnapshotController::ShowAgeOrDash() {
    const std::string& fn = session_.Context().snapshotFn;
    if (!fn.empty() && FileExists(fn)) {
        UpdateAge();
    } else {
        page_.labelSnapshotAge->setText("-");
    }
}

}  // namespace pellwick::gui
