// A Ui that shows nothing but errors, for benchmarks that time the work rather than a terminal.
#pragma once

#include <iostream>
#include <optional>
#include <string>

#include "common/ui.h"

namespace pellwick::testing {

class QuietUi final : public Ui {
  public:
    void Information(const std::string&) override {}
    void Error(const std::string& text) override { std::cerr << text << "\n"; }
    Answer AskYesNoCancel(const std::string&) override { return Answer::Cancel; }
    bool AskOkCancel(const std::string&) override { return false; }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void Notify(const std::string&) override {}
    void AddErrorMessage(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
    void LogLine(const std::string&) override {}
    void SetProgress(const std::string&, int) override {}
};

}  // namespace pellwick::testing
