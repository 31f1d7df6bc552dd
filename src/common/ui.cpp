// The process-wide Ui port, its standard-error fallback, and showing an error by its kind.
#include "common/ui.h"

#include <atomic>
#include <cstdio>

namespace pellwick {
namespace {

// Answers the Ui port on standard error and keeps the process-wide pointer to whichever port is
// installed. CurrentUi follows that pointer and falls back to the standard-error port while it is
// null. ScopedUi swaps the pointer and later restores it, so nested scopes must end in reverse
// order. Status, log and progress texts are dropped here; the rest is printed as "kind: text".
void Print(const char* kind, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", kind, text.c_str());
}

StandardErrorUi fallbackUi;
std::atomic<Ui*> installedUi{nullptr};

}  // namespace

void ShowError(Ui& ui, const Error& error) {
    if (error.kind == ErrorKind::Refusal) {
        ui.Information(error.text);
    } else {
        ui.Error(error.text);
    }
}

void ShowIfFailed(Ui& ui, const Status& status) {
    if (!status) {
        ShowError(ui, status.error());
    }
}

void StandardErrorUi::Information(const std::string& text) {
    Print("information", text);
}

void StandardErrorUi::Error(const std::string& text) {
    Print("error", text);
}

Answer StandardErrorUi::AskYesNoCancel(const std::string& text) {
    Print("question (cancelled)", text);
    return Answer::Cancel;
}

bool StandardErrorUi::AskOkCancel(const std::string& text) {
    Print("question (cancelled)", text);
    return false;
}

std::optional<std::string> StandardErrorUi::InputBox(const std::string&, const std::string& prompt,
                                                     const std::string&) {
    Print("input (cancelled)", prompt);
    return std::nullopt;
}

void StandardErrorUi::Notify(const std::string& text) {
    Print("notice", text);
}

void StandardErrorUi::AddErrorMessage(const std::string& text) {
    Print("error", text);
}

void StandardErrorUi::SetStatusText(const std::string&) {}

void StandardErrorUi::LogLine(const std::string&) {}

void StandardErrorUi::SetProgress(const std::string&, int) {}

Ui& CurrentUi() {
    // Loaded once, so the null test and the dereference see the same port even when another thread
    // swaps it in between.
    Ui* ui = installedUi.load();
    return ui ? *ui : fallbackUi;
}

// The exchange installs the new port and fetches the old one in one atomic step.
ScopedUi::ScopedUi(Ui& ui) : previous_(installedUi.exchange(&ui)) {}

ScopedUi::~ScopedUi() {
    installedUi.store(previous_);
}

}  // namespace pellwick
