// Printing, answering and progress-line handling of the terminal Ui.
#include "cli/terminal_ui.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "common/text.h"

namespace pellwick::cli {
namespace {

// The program's texts break lines with CR or CR LF; on a terminal a lone CR would overwrite the line.
std::string TerminalText(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb\rc" becomes "a\nb\nc"; a lone LF is copied unchanged by the else branch.
        if (text[i] == '\r') {
            result += '\n';
            // Skips the LF of a pair, which would otherwise give two line breaks. The length test
            // covers a CR at the very end.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string Normalized(std::string reply) {
    // Drops whitespace inside the reply too, so " Y es " is read as "yes". The unsigned char
    // parameter is needed because std::isspace is undefined for negative values.
    reply.erase(std::remove_if(reply.begin(), reply.end(), [](unsigned char c) { return std::isspace(c); }),
                reply.end());
    return AsciiLowerCase(reply);
}

const char* AnswerName(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return "Yes";
        case Answer::No:
            return "No";
        case Answer::Cancel:
            break;
    }
    return "Cancel";
}

}  // namespace

TerminalUi::TerminalUi(std::istream& in, std::ostream& err, TerminalUiOptions options)
    : in_(in), err_(err), options_(std::move(options)) {}

void TerminalUi::Information(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (options_.quiet) {
        return;
    }
    PrintLine(err_, TerminalText(text));
}

void TerminalUi::Error(const std::string& text) {
    std::lock_guard lock(mutex_);
    PrintLine(err_, "error: " + TerminalText(text));
}

// A preset answer wins over a terminal; without either the question is reported and cancelled at
// once. Otherwise it repeats until a reply is recognized. The lock is held meanwhile, so texts
// from other threads wait instead of breaking into the question.
Answer TerminalUi::AskYesNoCancel(const std::string& text) {
    std::lock_guard lock(mutex_);
    EndProgressLine();
    if (options_.presetAnswer) {
        err_ << TerminalText(text) << "\n-> " << AnswerName(*options_.presetAnswer) << " (--yes)\n";
        return *options_.presetAnswer;
    }
    if (!options_.interactive) {
        ReportUnanswered(text);
        return Answer::Cancel;
    }
    err_ << TerminalText(text) << '\n';
    std::string reply;
    while (true) {
        err_ << "[y]es, [n]o or [c]ancel? " << std::flush;
        // End of input counts as Cancel; without this exit the loop would never end.
        if (!std::getline(in_, reply)) {
            err_ << '\n';
            return Answer::Cancel;
        }
        const std::string choice = Normalized(reply);
        if (choice == "y" || choice == "yes") {
            return Answer::Yes;
        }
        if (choice == "n" || choice == "no") {
            return Answer::No;
        }
        if (choice == "c" || choice == "cancel") {
            return Answer::Cancel;
        }
    }
}

bool TerminalUi::AskOkCancel(const std::string& text) {
    std::lock_guard lock(mutex_);
    EndProgressLine();
    if (options_.presetAnswer) {
        // Only a preset Yes means OK; a preset No or Cancel both give false.
        const bool ok = *options_.presetAnswer == Answer::Yes;
        err_ << TerminalText(text) << "\n-> " << (ok ? "OK" : "Cancel") << " (--yes)\n";
        return ok;
    }
    if (!options_.interactive) {
        ReportUnanswered(text);
        return false;
    }
    err_ << TerminalText(text) << '\n';
    std::string reply;
    while (true) {
        err_ << "[o]k or [c]ancel? " << std::flush;
        if (!std::getline(in_, reply)) {
            err_ << '\n';
            return false;
        }
        const std::string choice = Normalized(reply);
        if (choice == "o" || choice == "ok") {
            return true;
        }
        if (choice == "c" || choice == "cancel") {
            return false;
        }
    }
}

std::optional<std::string> TerminalUi::InputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& initialText) {
    std::lock_guard lock(mutex_);
    EndProgressLine();
    const std::string question =
        caption.empty() ? TerminalText(prompt) : caption + ": " + TerminalText(prompt);
    if (options_.presetAnswer) {
        // Any preset other than Yes cancels the box. Yes accepts the proposed text as it is, even
        // when it is empty.
        if (*options_.presetAnswer != Answer::Yes) {
            err_ << question << "\n-> Cancel\n";
            return std::nullopt;
        }
        err_ << question << "\n-> \"" << initialText << "\" (--yes)\n";
        return initialText;
    }
    if (!options_.interactive) {
        ReportUnanswered(question);
        return std::nullopt;
    }
    err_ << question << " [" << initialText << "] (end of input cancels): " << std::flush;
    std::string reply;
    if (!std::getline(in_, reply)) {
        err_ << '\n';
        return std::nullopt;
    }
    // An empty line accepts the proposed text. The reply is not normalized as in the other
    // questions, so its spaces and case are kept.
    return reply.empty() ? initialText : reply;
}

void TerminalUi::Notify(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (options_.quiet) {
        return;
    }
    PrintLine(err_, TerminalText(text));
}

void TerminalUi::AddErrorMessage(const std::string& text) {
    std::lock_guard lock(mutex_);
    PrintLine(err_, TerminalText(text));
}

void TerminalUi::SetStatusText(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!options_.progressLine || options_.quiet) {
        return;
    }
    // An empty text takes the progress line off the screen.
    if (text.empty()) {
        EndProgressLine();
    } else {
        ShowProgressLine(TerminalText(text));
    }
}

void TerminalUi::LogLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    if (options_.quiet) {
        return;
    }
    PrintLine(err_, TerminalText(line));
}

void TerminalUi::SetProgress(const std::string& text, int percent) {
    std::lock_guard lock(mutex_);
    if (!options_.progressLine || options_.quiet) {
        return;
    }
    if (text.empty()) {
        EndProgressLine();
        return;
    }
    std::string line = TerminalText(text);
    // A negative percent leaves the number out, and larger values stop at 100: "Copying" with 130
    // is shown as "Copying 100%".
    if (percent >= 0) {
        line += ' ' + std::to_string(std::min(percent, 100)) + '%';
    }
    ShowProgressLine(line);
}

bool TerminalUi::HadUnansweredQuestion() const {
    std::lock_guard lock(mutex_);
    return unanswered_;
}

// The private helpers rely on the caller holding mutex_. It is not recursive, so a helper must not
// lock it or call a public method that does.
void TerminalUi::PrintLine(std::ostream& stream, const std::string& text) {
    // Clears the progress line first; otherwise the text would be appended to it.
    EndProgressLine();
    stream << text << '\n' << std::flush;
}

void TerminalUi::ReportUnanswered(const std::string& text) {
    // Never reset, so a later question that does get an answer cannot hide this one.
    unanswered_ = true;
    err_ << TerminalText(text) << '\n'
         << "pellwick-cli: no answer given: input is not a terminal and --yes was not given; cancelled\n"
         << std::flush;
}

void TerminalUi::ShowProgressLine(const std::string& line) {
    // A rewritten line cannot hold line breaks.
    std::string shown = line;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    err_ << '\r' << shown;
    // Overwrites what a longer line left behind. After "Copying 100%" (12 characters), "Checking"
    // (8) is followed by 4 spaces and then written again, which puts the cursor back at its end.
    if (shown.size() < progressWidth_) {
        err_ << std::string(progressWidth_ - shown.size(), ' ') << '\r' << shown;
    }
    err_ << std::flush;
    progressWidth_ = shown.size();
}

void TerminalUi::EndProgressLine() {
    // A width of 0 means that no progress line is showing, so ordinary output gets no stray
    // carriage returns.
    if (progressWidth_ == 0) {
        return;
    }
    err_ << '\r' << std::string(progressWidth_, ' ') << '\r' << std::flush;
    progressWidth_ = 0;
}

}  // namespace pellwick::cli
