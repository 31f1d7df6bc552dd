// The terminal side of the Ui port for pellwick-cli: texts are printed, questions answered from options or
// asked.
#pragma once

#include <cstddef>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>

#include "common/ui.h"

namespace pellwick::cli {

struct TerminalUiOptions {
    // From --yes: Yes and OK, and the proposed text of an input box.
    std::optional<Answer> presetAnswer;
    // Standard input is a terminal: questions without a preset answer are asked there.
    bool interactive = false;
    // Standard error is a terminal: progress and status texts share one line that is rewritten in place.
    bool progressLine = false;
    // --quiet: only errors, warnings and questions are printed.
    bool quiet = false;
};

// Every text goes to err (standard error): information, notices, log lines, errors, questions and progress,
// so that standard output carries only a command's data. Safe from any thread; a question blocks its caller
// until answered.
class TerminalUi final : public Ui {
  public:
    TerminalUi(std::istream& in, std::ostream& err, TerminalUiOptions options);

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

    // A question went unanswered (no terminal, no preset answer) and was cancelled; the run should fail.
    bool HadUnansweredQuestion() const;

  private:
    enum class Choice { Yes, No, Ok, Cancel };

    std::optional<Choice> Ask(const std::string& text, const char* choices, bool okCancel);
    void PrintLine(std::ostream& stream, const std::string& text);
    void ReportUnanswered(const std::string& text);
    void ShowProgressLine(const std::string& line);
    void EndProgressLine();

    mutable std::mutex mutex_;
    std::istream& in_;
    std::ostream& err_;
    TerminalUiOptions options_;
    std::size_t progressWidth_ = 0;
    bool unanswered_ = false;
};

}  // namespace pellwick::cli
