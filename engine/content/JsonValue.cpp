#include "engine/content/JsonValue.hpp"

#include <climits>

#include "engine/content/ContentLibrary.hpp"

namespace pt {

namespace {

const Json& J(const void* n) { return *static_cast<const Json*>(n); }

class JsonAccess final : public ValueAccess {
public:
    ValueKind Kind(const void* n) const override {
        switch (J(n).type()) {
        case Json::value_t::boolean: return ValueKind::Bool;
        case Json::value_t::number_integer: return ValueKind::Whole;
        case Json::value_t::number_unsigned:
            // Past the range of a signed whole number it can only be read as a number.
            return J(n).get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX) ? ValueKind::Number : ValueKind::Whole;
        case Json::value_t::number_float: return ValueKind::Number;
        case Json::value_t::string: return ValueKind::String;
        case Json::value_t::array: return ValueKind::List;
        case Json::value_t::object: return ValueKind::Record;
        default: return ValueKind::Null;
        }
    }
    bool Bool(const void* n) const override { return J(n).get<bool>(); }
    long long Whole(const void* n) const override { return J(n).get<long long>(); }
    double Number(const void* n) const override { return J(n).get<double>(); }
    std::string String(const void* n) const override { return J(n).get<std::string>(); }
    size_t Size(const void* n) const override { return J(n).is_array() || J(n).is_object() ? J(n).size() : 0; }
    const void* At(const void* n, size_t i) const override { return &J(n).at(i); }
    const void* Find(const void* n, std::string_view key) const override {
        if (!J(n).is_object()) return nullptr;
        auto it = J(n).find(key);
        return it == J(n).end() ? nullptr : &*it;
    }
    void Members(const void* n, const std::function<void(const std::string&, const void*)>& fn) const override {
        if (!J(n).is_object()) return;
        for (auto it = J(n).begin(); it != J(n).end(); ++it) fn(it.key(), &it.value());
    }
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

Json ParseJson(std::string_view text, const std::string& label) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw ContentError(label + ": not valid JSON at " + LineColumn(text, e.byte ? e.byte - 1 : 0) + ": " + e.what());
    }
}

std::unique_ptr<ContentDocument> ParseContent(std::string_view text, const std::string& label) {
    return std::make_unique<JsonDocument>(ParseJson(text, label));
}

std::string JsonObjectOf(const std::vector<std::pair<std::string, int32_t>>& entries) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (auto& [k, v] : entries) j[k] = v;
    return j.dump();
}

std::unique_ptr<ContentDocument> ContentString(const std::string& text) { return std::make_unique<JsonDocument>(Json(text)); }

} // namespace pt
