/*
 * Parses JSON by letting the library's event parser drive a ValueBuilder, which assembles the tree
 * and can stop the parse by returning false. The text is read through a TrackingIterator that
 * publishes its position, so the builder can give observers the offset of each member name and say
 * where nesting went too deep. Failures come back as a message and not as an exception.
 */
#include "bridge/transport/json_parse.h"

#include <iterator>
#include <utility>
#include <vector>

namespace kestrona::transport {
namespace {

using json = nlohmann::json;

// Walks the text for the parser and remembers how far it has read, so that observers learn
// where in the text each member name ended.
class TrackingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // `furthest` is shared by all copies of the iterator, so the position stays visible outside
    // however the parser copies or moves the iterators it was given.
    TrackingIterator(const char* at, const char** furthest) : at_(at), furthest_(furthest) {}
    reference operator*() const { return *at_; }
    TrackingIterator& operator++() {
        ++at_;
        *furthest_ = at_;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.at_ == b.at_; }

private:
    const char* at_;
    const char** furthest_;
};

// Deeper values are refused. The parser needs no stack for depth, but copying or writing a value
// does, and a command's arguments are copied on the UI thread; no real request nests this deep.
constexpr std::size_t max_nesting = 512;

// Builds the value from the parser's events. The parser itself works without recursion, so
// deeply nested text costs heap, not stack.
class ValueBuilder {
public:
    // `read_to` points at the variable the iterators advance, so `*read_to_ - begin_` is the
    // number of bytes read at the moment of an event.
    ValueBuilder(json& root, const MemberObserver& observer, const char* begin, const char* const* read_to)
        : root_(root), observer_(observer), begin_(begin), read_to_(read_to) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(json::number_integer_t value) { return put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return put(value); }
    bool string(json::string_t& value) { return put(std::move(value)); }
    bool binary(json::binary_t& value) { return put(json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        if (!open(json::object())) return false;
        // path_ holds one slot per open container. An object's slot takes the name of its current
        // member; an array's stays empty.
        path_.emplace_back();
        return true;
    }
    bool key(json::string_t& name) {
        if (observer_) {
            // The last slot belongs to the object being read and may still hold its previous
            // member, so it is left out. In {"a":{"b":1}}, the name "b" is reported with path
            // ["a"] and offset 9.
            observer_(std::span<const std::string>(path_).first(path_.size() - 1), name,
                      static_cast<std::size_t>(*read_to_ - begin_));
        }
        path_.back() = name;
        // operator[] finds or creates the member. A repeated name therefore reaches the same slot
        // and the later value replaces the earlier: {"a":1,"a":2} yields 2.
        member_ = &(*open_.back())[name];
        return true;
    }
    bool end_object() {
        // member_ is not restored for the enclosing object; there, a new key event sets it before
        // the next value is placed.
        path_.pop_back();
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        if (!open(json::array())) return false;
        path_.emplace_back();
        return true;
    }
    bool end_array() {
        path_.pop_back();
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const json::exception& error) {
        // Keeps the library's text for parse_json; returning false ends the parse.
        message_ = error.what();
        return false;
    }

    [[nodiscard]] const std::string& message() const { return message_; }

private:
    template <class Value>
    json* place(Value&& value) {
        // With no container open, this is the top-level value.
        if (open_.empty()) {
            root_ = json(std::forward<Value>(value));
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.emplace_back(std::forward<Value>(value));
            return &parent.back();
        }
        *member_ = json(std::forward<Value>(value));
        return member_;
    }
    template <class Value>
    bool put(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }
    // Only the innermost open container ever grows, so the pointers to the outer ones stay good.
    bool open(json container) {
        if (open_.size() >= max_nesting) {
            message_ = "nesting deeper than " + std::to_string(max_nesting) + " levels" +
                       describe_position(std::string_view(begin_, static_cast<std::size_t>(*read_to_ - begin_)),
                                         static_cast<std::size_t>(*read_to_ - begin_));
            return false;
        }
        // Stores the address of the container inside the tree, so later values are added in place.
        open_.push_back(place(std::move(container)));
        return true;
    }

    json& root_;
    const MemberObserver& observer_;
    const char* begin_;
    const char* const* read_to_;
    std::vector<json*> open_;
    std::vector<std::string> path_;
    json* member_ = nullptr;
    std::string message_;
};

}  // namespace

std::expected<nlohmann::json, std::string> parse_json(std::string_view text, const MemberObserver& observer) {
    json root;
    const char* begin = text.data();
    const char* read_to = begin;
    ValueBuilder builder(root, observer, begin, &read_to);
    const bool ok = json::sax_parse(TrackingIterator(begin, &read_to), TrackingIterator(begin + text.size(), &read_to),
                                    &builder);
    if (!ok) {
        return std::unexpected(builder.message().empty() ? std::string("invalid JSON") : builder.message());
    }
    return root;
}

std::string describe_position(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(offset - line_start);
}

}  // namespace kestrona::transport
