// A Ui that records every text it is given and answers questions from a script, for tests.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "common/ui.h"

namespace pellwick::testing {

struct UiEvent {
    std::string kind;  // "information", "error", "yesnocancel", "okcancel", "input", "notify",
                       // "errormessage", "status", "log", "progress"
    std::string text;
};

class RecordingUi final : public Ui {
  public:
    // Answers given to the next questions, in order; an unscripted question is cancelled.
    void ScriptYesNoCancel(Answer answer);
    void ScriptOkCancel(bool ok);
    void ScriptInput(std::optional<std::string> text);

    std::vector<UiEvent> Events() const;
    std::vector<std::string> Texts(const std::string& kind) const;
    void Clear();

    void Information(const std::string& text) override;
    void Error(const std::string& text) override;
    Answer AskYesNoCancel(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initialText) override;
    void Notify(const std::string& text) override;
    void AddErrorMessage(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void LogLine(const std::string& line) override;
    void SetProgress(const std::string& text, int percent) override;

  private:
    void Record(const char* kind, const std::string& text);

    mutable std::mutex mutex_;
    std::vector<UiEvent> events_;
    std::deque<Answer> yesNoCancelAnswers_;
    std::deque<bool> okCancelAnswers_;
    std::deque<std::optional<std::string>> inputAnswers_;
};

}  // namespace pellwick::testing
