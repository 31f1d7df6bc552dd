// A Ui for work on a worker thread that must never wait for the user-interface thread: it keeps the log lines
// for the caller to write when the work is done, and answers every question as cancelled.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/ui.h"

namespace pellwick::gui {

class DeferredLogUi final : public Ui {
  public:
    // The kept log lines and texts, in order, taken out of the object.
    std::vector<std::string> TakeLogLines();

    void Information(const std::string& text) override { Keep(text); }
    void Error(const std::string& text) override { Keep(text); }
    Answer AskYesNoCancel(const std::string&) override { return Answer::Cancel; }
    bool AskOkCancel(const std::string&) override { return false; }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void Notify(const std::string&) override {}
    void AddErrorMessage(const std::string& text) override { Keep(text); }
    void SetStatusText(const std::string&) override {}
    void LogLine(const std::string& line) override { Keep(line); }
    void SetProgress(const std::string&, int) override {}

  private:
    void Keep(const std::string& line);

    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace pellwick::gui
