// The port through which the program's logic talks to the user: boxes, questions, notices, status, log.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"

namespace pellwick {

enum class Answer { Yes, No, Cancel };

// Every implementation may be called from any thread; a question blocks its caller until answered.
class Ui {
  public:
    virtual ~Ui() = default;

    // Message boxes; they always carry an empty title.
    virtual void Information(const std::string& text) = 0;
    virtual void Error(const std::string& text) = 0;
    virtual Answer AskYesNoCancel(const std::string& text) = 0;
    virtual bool AskOkCancel(const std::string& text) = 0;
    // Empty optional when the user cancels.
    virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& initialText) = 0;

    // A passing notice that needs no answer.
    virtual void Notify(const std::string& text) = 0;
    // The main window's "Messages" panel.
    virtual void AddErrorMessage(const std::string& text) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    // One finished log line for the log list; the log file is written by TLog itself.
    virtual void LogLine(const std::string& line) = 0;
    // Progress of long work: percent in 0..100, or -1 when unknown. An empty text ends it.
    virtual void SetProgress(const std::string& text, int percent) = 0;
};

// Shows an error in the box its kind asks for: a refusal in an information box, anything else in an error
// box.
void ShowError(Ui& ui, const Error& error);
// ShowError for a failed status; nothing for one that succeeded.
void ShowIfFailed(Ui& ui, const Status& status);

// Texts go to standard error and questions are cancelled: for programs without a front end of their own.
class StandardErrorUi final : public Ui {
  public:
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
};

// The process-wide port, for the few widgets of the window that hold no Context (a path field that opens
// its folder, the help links). Everything else takes its Ui from the Context; each main installs the
// context's Ui here too. Until one is installed, a StandardErrorUi answers.
Ui& CurrentUi();

// Installs a port for one scope and puts the previous one back at its end.
class ScopedUi {
  public:
    explicit ScopedUi(Ui& ui);
    ~ScopedUi();
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

  private:
    Ui* previous_;
};

}  // namespace pellwick
