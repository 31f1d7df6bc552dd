// A Ui that hands every call to another one: the base of the decorators that change only a few calls.
#pragma once

#include "common/ui.h"

namespace pellwick {

// Passes each call unchanged to the wrapped Ui and returns its answer, so a derived class
// overrides only the calls it changes and reaches the wrapped one through Inner(). Wrappers can be
// stacked, since each is a Ui itself.
class ForwardingUi : public Ui {
  public:
    explicit ForwardingUi(Ui& inner) : inner_(inner) {}

    void Information(const std::string& text) override { inner_.Information(text); }
    void Error(const std::string& text) override { inner_.Error(text); }
    Answer AskYesNoCancel(const std::string& text) override { return inner_.AskYesNoCancel(text); }
    bool AskOkCancel(const std::string& text) override { return inner_.AskOkCancel(text); }
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initialText) override {
        return inner_.InputBox(caption, prompt, initialText);
    }
    void Notify(const std::string& text) override { inner_.Notify(text); }
    void AddErrorMessage(const std::string& text) override { inner_.AddErrorMessage(text); }
    void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
    void LogLine(const std::string& line) override { inner_.LogLine(line); }
    void SetProgress(const std::string& text, int percent) override { inner_.SetProgress(text, percent); }

  protected:
    Ui& Inner() const { return inner_; }

  private:
    // Held by reference and not owned: the wrapped Ui must outlive this object. A reference cannot
    // be rebound, so the target stays the same for the wrapper's whole life.
    Ui& inner_;
};

}  // namespace pellwick
