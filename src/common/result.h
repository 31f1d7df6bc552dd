// Results of operations that can fail: the value, or the error with the text the user is to be shown.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace pellwick {

enum class ErrorKind {
    // The operation could not be done; shown in an error box.
    Failure,
    // An expected refusal ("Path not found: ..."); shown in an information box.
    Refusal,
    // The server agent's own report (a "[custom error]" section, "error:" or "warning:" text); shown in an
    // error box. The upload writes these into its log.
    AgentReport,
};

// What went wrong, exactly as the user is told it. Callers decide where it goes: a box, a log line, stderr.
struct Error {
    std::string text;
    ErrorKind kind = ErrorKind::Failure;

    bool operator==(const Error&) const = default;
};

// A value or an Error; the part of std::expected the program uses (C++23 has it, our compilers not yet).
template <typename T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, Error>, "a Result holds a value or an Error, not an Error as value");

  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only when has_value(): otherwise std::bad_variant_access.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    // Only when !has_value(): otherwise std::bad_variant_access.
    const Error& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, Error> state_;
};

// Success without a value, or an Error.
template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool has_value() const { return !error_; }
    explicit operator bool() const { return has_value(); }
    // Only when !has_value().
    const Error& error() const { return error_.value(); }

  private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace pellwick
