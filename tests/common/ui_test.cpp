// The process-wide Ui port, showing errors by kind, and the recording fake's scripted answers.
#include "common/ui.h"

#include <gtest/gtest.h>

#include "support/recording_ui.h"

namespace pellwick {
namespace {

TEST(UiPort, ScopedUiReceivesTextsAndPutsThePreviousBack) {
    testing::RecordingUi outer;
    testing::RecordingUi inner;
    // Scopes nest like a stack: leaving the inner block makes outer current again. Both fakes are
    // declared before their scopes and so outlive them.
    ScopedUi outerScope(outer);
    {
        ScopedUi innerScope(inner);
        CurrentUi().Information("inside");
    }
    CurrentUi().Error("outside");
    EXPECT_EQ(inner.Texts("information"), std::vector<std::string>{"inside"});
    EXPECT_EQ(outer.Texts("error"), std::vector<std::string>{"outside"});
    EXPECT_TRUE(outer.Texts("information").empty());
}

TEST(UiPort, ShowErrorPicksTheBoxByKind) {
    testing::RecordingUi ui;
    // A refusal goes to the information box; an agent's report and an Error built without a kind
    // go to the error box.
    ShowError(ui, Error{"Path not found: /srv/site/", ErrorKind::Refusal});
    ShowError(ui, Error{"Comparison failed: an unexpected error"});
    ShowError(ui, Error{"error: no path", ErrorKind::AgentReport});
    EXPECT_EQ(ui.Texts("information"), std::vector<std::string>{"Path not found: /srv/site/"});
    EXPECT_EQ(ui.Texts("error"),
              (std::vector<std::string>{"Comparison failed: an unexpected error", "error: no path"}));
}

TEST(UiPort, RecordingUiAnswersFromItsScriptThenCancels) {
    testing::RecordingUi ui;
    // Each scripted answer serves one question. After that the fake answers Cancel, false or
    // nullopt, so an unexpected question is declined. Both questions are recorded, the scripted
    // and the unscripted one.
    ui.ScriptYesNoCancel(Answer::Yes);
    ui.ScriptOkCancel(true);
    ui.ScriptInput(std::string("typed"));
    EXPECT_EQ(ui.AskYesNoCancel("q1"), Answer::Yes);
    EXPECT_EQ(ui.AskYesNoCancel("q2"), Answer::Cancel);
    EXPECT_TRUE(ui.AskOkCancel("q3"));
    EXPECT_FALSE(ui.AskOkCancel("q4"));
    EXPECT_EQ(ui.InputBox("", "q5", ""), std::optional<std::string>("typed"));
    EXPECT_EQ(ui.InputBox("", "q6", ""), std::nullopt);
    EXPECT_EQ(ui.Texts("yesnocancel"), (std::vector<std::string>{"q1", "q2"}));
}

}  // namespace
}  // namespace pellwick
