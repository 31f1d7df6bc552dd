// Recording Ui for tests.
#include "support/recording_ui.h"

namespace pellwick::testing {

// Stands in for a user: tests queue answers first, the code under test then calls the Ui methods,
// and the test reads back what was shown. Each call goes through Record, which appends to one
// list, so events of different kinds keep their order. Each question type has its own answer
// queue, and one mutex guards the list and the queues, so calls may come from several threads.
void RecordingUi::ScriptYesNoCancel(Answer answer) {
    std::lock_guard lock(mutex_);
    yesNoCancelAnswers_.push_back(answer);
}

void RecordingUi::ScriptOkCancel(bool ok) {
    std::lock_guard lock(mutex_);
    okCancelAnswers_.push_back(ok);
}

void RecordingUi::ScriptInput(std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    inputAnswers_.push_back(std::move(text));
}

// Returns a copy, so the caller can walk it while other threads go on recording.
std::vector<UiEvent> RecordingUi::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> RecordingUi::Texts(const std::string& kind) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& event : events_) {
        if (event.kind == kind)
            texts.push_back(event.text);
    }
    return texts;
}

// Queued answers are kept; only the recorded events go.
void RecordingUi::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

void RecordingUi::Record(const char* kind, const std::string& text) {
    std::lock_guard lock(mutex_);
    events_.push_back({kind, text});
}

void RecordingUi::Information(const std::string& text) {
    Record("information", text);
}
void RecordingUi::Error(const std::string& text) {
    Record("error", text);
}

Answer RecordingUi::AskYesNoCancel(const std::string& text) {
    // Must come before the lock below: Record locks the same mutex, which is not recursive. The
    // question is therefore recorded even when no answer is queued.
    Record("yesnocancel", text);
    std::lock_guard lock(mutex_);
    if (yesNoCancelAnswers_.empty())
        return Answer::Cancel;
    Answer answer = yesNoCancelAnswers_.front();
    yesNoCancelAnswers_.pop_front();
    return answer;
}

bool RecordingUi::AskOkCancel(const std::string& text) {
    Record("okcancel", text);
    std::lock_guard lock(mutex_);
    if (okCancelAnswers_.empty())
        return false;
    bool ok = okCancelAnswers_.front();
    okCancelAnswers_.pop_front();
    return ok;
}

// Only the prompt is recorded, not the caption or initial text. A queued nullopt gives the same
// result as an empty queue.
std::optional<std::string> RecordingUi::InputBox(const std::string&, const std::string& prompt,
                                                 const std::string&) {
    Record("input", prompt);
    std::lock_guard lock(mutex_);
    if (inputAnswers_.empty())
        return std::nullopt;
    auto answer = inputAnswers_.front();
    inputAnswers_.pop_front();
    return answer;
}

void RecordingUi::Notify(const std::string& text) {
    Record("notify", text);
}
void RecordingUi::AddErrorMessage(const std::string& text) {
    Record("errormessage", text);
}
void RecordingUi::SetStatusText(const std::string& text) {
    Record("status", text);
}
void RecordingUi::LogLine(const std::string& line) {
    Record("log", line);
}
// The percentage is dropped, so tests can check only the text.
void RecordingUi::SetProgress(const std::string& text, int) {
    Record("progress", text);
}

}  // namespace pellwick::testing
