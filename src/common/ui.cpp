// The process-wide Ui port and its fallback for the time before a front end installs one.
#include "common/ui.h"

#include <atomic>
#include <cstdio>

namespace pellwick {
namespace {

class StandardErrorUi final : public Ui {
  public:
    void Information(const std::string& text) override { Print("information", text); }
    void Error(const std::string& text) override { Print("error", text); }
    Answer AskYesNoCancel(const std::string& text) override {
        Print("question (cancelled)", text);
        return Answer::Cancel;
    }
    bool AskOkCancel(const std::string& text) override {
        Print("question (cancelled)", text);
        return false;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string& prompt,
                                        const std::string&) override {
        Print("input (cancelled)", prompt);
        return std::nullopt;
    }
    void Notify(const std::string& text) override { Print("notice", text); }
    void AddErrorMessage(const std::string& text) override { Print("error", text); }
    void SetStatusText(const std::string&) override {}
    void LogLine(const std::string&) override {}
    void SetProgress(const std::string&, int) override {}

  private:
    static void Print(const char* kind, const std::string& text) {
        std::fprintf(stderr, "%s: %s\n", kind, text.c_str());
    }
};

StandardErrorUi fallbackUi;
std::atomic<Ui*> installedUi{nullptr};

}  // namespace

Ui& CurrentUi() {
    Ui* ui = installedUi.load();
    return ui ? *ui : fallbackUi;
}

void InstallUi(Ui* ui) {
    installedUi.store(ui);
}

ScopedUi::ScopedUi(Ui& ui) : previous_(installedUi.exchange(&ui)) {}

ScopedUi::~ScopedUi() {
    installedUi.store(previous_);
}

}  // namespace pellwick
