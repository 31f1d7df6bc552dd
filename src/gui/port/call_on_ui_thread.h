// Runs a function on the user-interface thread and waits for its result, from whatever thread calls.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <optional>
#include <type_traits>
#include <utility>

namespace pellwick::gui {

// Called on the context's thread directly; from another thread the caller blocks until the function has run
// there. The context's thread must not itself be waiting for the caller, or both wait for ever.
template <typename Function>
auto CallOnUiThread(QObject* context, Function&& function) -> std::invoke_result_t<Function&> {
    using Result = std::invoke_result_t<Function&>;
    if (QThread::currentThread() == context->thread()) {
        return function();
    }
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            context, [&function] { function(); }, Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(
            context, [&function, &result] { result.emplace(function()); }, Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}

}  // namespace pellwick::gui
