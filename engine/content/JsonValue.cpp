/*
 * Turns JSON text into values that other code reads through ContentValue without touching the JSON
 * library. Text goes through a nesting scan and then the parser; excessive depth and parse errors
 * are thrown as ContentError carrying the caller's label. The parsed tree is kept in a document
 * object, and a view pairs a pointer into that tree with one shared, stateless accessor. A view
 * therefore owns nothing and must not outlive its document. One function goes the other way and
 * writes key and number pairs out as JSON.
 */
#include "engine/content/JsonValue.hpp"

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/content/ContentLibrary.hpp"

namespace pt {

namespace {

// The cast is unchecked: n must be a node pointer that began in ViewOf or came from At, Find or
// Members.
const Json& J(const void* n) { return *static_cast<const Json*>(n); }

class JsonAccess final : public ValueAccess {
public:
    ValueKind Kind(const void* n) const override {
        switch (J(n).type()) {
        case Json::value_t::boolean: return ValueKind::Bool;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return ValueKind::Whole;
        case Json::value_t::number_float: return ValueKind::Number;
        case Json::value_t::string: return ValueKind::String;
        case Json::value_t::array: return ValueKind::List;
        case Json::value_t::object: return ValueKind::Record;
        default: return ValueKind::Null;
        }
    }
    bool Bool(const void* n) const override { return J(n).get<bool>(); }
    long long Whole(const void* n) const override {
        // Converting a larger unsigned value would wrap, so it is clamped: 9223372036854775808
        // gives 9223372036854775807, not a negative number.
        if (J(n).is_number_unsigned() && J(n).get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
        return J(n).get<long long>();
    }
    double Number(const void* n) const override { return J(n).get<double>(); }
    std::string String(const void* n) const override { return J(n).get<std::string>(); }
    // The library's own size() says 1 for a string or number, hence the test. At indexes lists
    // only, so a record's count is no range for it.
    size_t Size(const void* n) const override { return J(n).is_array() || J(n).is_object() ? J(n).size() : 0; }
    const void* At(const void* n, size_t i) const override { return &J(n).at(i); }
    // Null means the key is absent or n is no record; a key present with a JSON null gives a real
    // pointer whose Kind is Null.
    const void* Find(const void* n, std::string_view key) const override {
        if (!J(n).is_object()) return nullptr;
        auto it = J(n).find(key);
        return it == J(n).end() ? nullptr : &*it;
    }
    void Members(const void* n, const std::function<void(const std::string&, const void*)>& fn) const override {
        if (!J(n).is_object()) return;
        for (auto it = J(n).begin(); it != J(n).end(); ++it) fn(it.key(), &it.value());
    }
    std::string Text(const void* n) const override { return J(n).dump(); }
};

const JsonAccess kAccess;

std::string LineColumn(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') { ++line; col = 1; } else ++col;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

class JsonDocument final : public ContentDocument {
public:
    explicit JsonDocument(Json j) : json_(std::move(j)) {}
    ContentValue root() const override { return ViewOf(json_); }

private:
    Json json_;
};

} // namespace

ContentValue ViewOf(const Json& j) { return {&j, &kAccess}; }

namespace {

// Where a JSON value sits in its file, as keys and list indices: objects[0].children[2].
struct JsonPlace {
    bool list = false;
    size_t index = 0;
    std::string key;
};

// Each entry is one open container and the position reached in it: key "objects", index 0, key
// "children", index 2 join to objects[0].children[2].
std::string PlaceText(const std::vector<JsonPlace>& stack) {
    std::string path;
    for (const JsonPlace& p : stack) {
        if (p.list) path += "[" + std::to_string(p.index) + "]";
        else path += (path.empty() ? "" : ".") + p.key;
    }
    return path.empty() ? "the top level" : path;
}

// Finds nesting deeper than kMaxContentDepth in one pass over the text, before any value is built:
// every later step (copying a field value, destroying it) would otherwise recurse once per level.
// Strings are skipped whole; anything malformed is left for the JSON parser to report.
void CheckNesting(std::string_view text, const std::string& label) {
    std::vector<JsonPlace> stack;
    bool keyNext = false;  // inside an object, the next string is a key
    size_t line = 1, column = 1;
    for (size_t i = 0; i < text.size(); ++i, ++column) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            column = 0;
        } else if (c == '"') {
            const size_t start = i + 1;
            // A backslash skips the next character, so \" does not end the string. In unterminated
            // text this can carry i past the end, which the std::min below allows for.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            column += i - start + 1;
            if (keyNext && !stack.empty()) stack.back().key.assign(text.substr(start, std::min(i, text.size()) - start));
            keyNext = false;
        } else if (c == '{' || c == '[') {
            // Tested before the push, so 64 open containers pass and the 65th throws, with the
            // stack still naming where it sits.
            if (stack.size() >= kMaxContentDepth)
                throw ContentError(label + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ", under " +
                                   PlaceText(stack) + ": values nest deeper than " + std::to_string(kMaxContentDepth) + " levels");
            stack.push_back({c == '[', 0, {}});
            keyNext = c == '{';
        } else if (c == '}' || c == ']') {
            if (!stack.empty()) stack.pop_back();
            keyNext = false;
        } else if (c == ',' && !stack.empty()) {
            if (stack.back().list) ++stack.back().index;
            else keyNext = true;
        }
    }
}

} // namespace

Json ParseJson(std::string_view text, const std::string& label) {
    CheckNesting(text, label);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library's byte position starts at 1, with 0 for unknown, while LineColumn takes an
        // offset from 0.
        throw ContentError(label + ": not valid JSON at " + LineColumn(text, e.byte ? e.byte - 1 : 0) + ": " + e.what());
    }
}

std::unique_ptr<ContentDocument> ParseContent(std::string_view text, const std::string& label) {
    return std::make_unique<JsonDocument>(ParseJson(text, label));
}

std::string JsonObjectOf(const std::vector<std::pair<std::string, int32_t>>& entries) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // The ordered object keeps insertion order; a repeated key keeps its first place and takes the
    // last value.
    for (auto& [k, v] : entries) j[k] = v;
    return j.dump();
}

// Wraps the text as a string value without parsing it, so "true" stays a string.
std::unique_ptr<ContentDocument> ContentString(const std::string& text) { return std::make_unique<JsonDocument>(Json(text)); }

} // namespace pt
