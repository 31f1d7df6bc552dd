// The worker side of the settings dialog's checks; nothing here waits for the user-interface thread.
#include "gui/controllers/connection_check_runner.h"

#include <utility>

namespace pellwick::gui {

ConnectionCheckRunner::ConnectionCheckRunner(const Context& context, QObject* parent)
    : QObject(parent), context_(context), workerContext_{context.dataFolder, context.tempFolder, workerUi_} {}

ConnectionCheckRunner::~ConnectionCheckRunner() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool ConnectionCheckRunner::Start(Check check) {
    if (running_) {
        return false;
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    running_ = true;
    worker_ = std::thread([this, work = std::move(check)] {
        CheckOutcome outcome = work(client_, workerContext_);
        posted_.Post([this, result = std::move(outcome)] { Deliver(result); });
    });
    return true;
}

void ConnectionCheckRunner::Deliver(const CheckOutcome& outcome) {
    worker_.join();
    running_ = false;
    for (const std::string& line : workerUi_.TakeLogLines()) {
        context_.ui.LogLine(line);
    }
    emit finished(outcome);
}

ConnectionCheckRunner::Check ConnectionCheckRunner::VerifyUrl(const app::ConnectionTarget& target,
                                                              std::int64_t projectChunkSize) {
    return [target, projectChunkSize](AgentClient& client, const Context& context) {
        const Result<std::string> location = app::VerifyUrl(client, context, target);
        if (!location) {
            return CheckOutcome{location, {}, {}, {}};
        }
        const auto limits = app::VerifyServerLimits(client, context, target);
        if (!limits) {
            return CheckOutcome{limits.error(), {}, {}, {}};
        }
        return CheckOutcome{
            *location + "\r\n\r\n" + app::ServerLimitsFinding(*limits, projectChunkSize), {}, {}, {}};
    };
}

ConnectionCheckRunner::Check ConnectionCheckRunner::VerifyRemoteRoot(const app::ConnectionTarget& target) {
    return [target](AgentClient& client, const Context& context) {
        const auto verified = app::VerifyRemoteRoot(client, context, target);
        if (!verified) {
            return CheckOutcome{verified.error(), {}, {}, {}};
        }
        return CheckOutcome{app::RemoteRootFinding(*verified), verified->detectedRemoteRoot, {}, {}};
    };
}

ConnectionCheckRunner::Check ConnectionCheckRunner::VerifyTempFolder(const app::ConnectionTarget& target) {
    return [target](AgentClient& client, const Context& context) {
        return CheckOutcome{app::VerifyTempFolder(client, context, target), {}, {}, {}};
    };
}

ConnectionCheckRunner::Check ConnectionCheckRunner::DetectScriptLocation(
    const app::ConnectionTarget& target) {
    return [target](AgentClient& client, const Context& context) {
        const auto location = app::DetectScriptLocation(client, context, target);
        if (!location) {
            return CheckOutcome{location.error(), {}, {}, {}};
        }
        return CheckOutcome{std::string(), {}, *location, {}};
    };
}

ConnectionCheckRunner::Check ConnectionCheckRunner::DetectTimeOffset(const app::ConnectionTarget& target) {
    return [target](AgentClient& client, const Context& context) {
        const auto offset = app::DetectTimeOffset(client, context, target);
        if (!offset) {
            return CheckOutcome{offset.error(), {}, {}, {}};
        }
        return CheckOutcome{std::string(), {}, {}, *offset};
    };
}

}  // namespace pellwick::gui
