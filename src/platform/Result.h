#pragma once

#include <utility>
#include <variant>

namespace kavri {

// A value or an error, for streams whose failures are data rather than the end of the stream.
template <class T, class E> class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return content_.index() == 0; }
    bool isFailure() const { return content_.index() == 1; }
    const T& value() const { return std::get<0>(content_); }
    T& value() { return std::get<0>(content_); }
    const E& error() const { return std::get<1>(content_); }

    bool operator==(const Result&) const = default;

private:
    template <std::size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& v)
        : content_(index, std::forward<V>(v)) {}
    std::variant<T, E> content_;
};

} // namespace kavri
