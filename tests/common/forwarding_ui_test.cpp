// The forwarding base: every call reaches the inner port with its text and its answer comes back.
#include "common/forwarding_ui.h"

#include <gtest/gtest.h>

#include "support/recording_ui.h"

namespace pellwick {
namespace {

TEST(ForwardingUi, HandsEveryCallAndAnswerThrough) {
    testing::RecordingUi inner;
    inner.ScriptYesNoCancel(Answer::No);
    inner.ScriptOkCancel(true);
    inner.ScriptInput("typed");
    ForwardingUi ui(inner);
    ui.Information("info");
    ui.Error("error");
    EXPECT_EQ(ui.AskYesNoCancel("yes or no"), Answer::No);
    EXPECT_TRUE(ui.AskOkCancel("ok"));
    EXPECT_EQ(ui.InputBox("caption", "prompt", "initial"), std::optional<std::string>("typed"));
    ui.Notify("notice");
    ui.AddErrorMessage("message");
    ui.SetStatusText("status");
    ui.LogLine("line");
    ui.SetProgress("progress", 40);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"information", "info"}, {"error", "error"},      {"yesnocancel", "yes or no"}, {"okcancel", "ok"},
        {"input", "prompt"},     {"notify", "notice"},    {"errormessage", "message"},  {"status", "status"},
        {"log", "line"},         {"progress", "progress"}};
    std::vector<std::pair<std::string, std::string>> events;
    for (const testing::UiEvent& event : inner.Events()) {
        events.emplace_back(event.kind, event.text);
    }
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace pellwick
