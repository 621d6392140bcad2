#include "engine/runtime/TypeBuilder.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace pt {

const char* JsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
    }
}

std::optional<int> JsonInt(const Json& j) {
    if (j.is_number_unsigned()) {
        const auto n = j.get<uint64_t>();
        if (n > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
        return static_cast<int>(n);
    }
    if (j.is_number_integer()) {
        const auto n = j.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return static_cast<int>(n);
    }
    if (j.is_number_float()) {
        // Compared as doubles before the cast: casting a double outside the int range is undefined.
        const double d = j.get<double>();
        if (!(d >= INT32_MIN && d <= INT32_MAX) || std::trunc(d) != d) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<float> JsonFloat(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

void ReadFloats(const Json& j, LoadContext& c, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        c.Fail(std::string("expected ") + what + ", got " + (j.is_array() ? "a list of " + std::to_string(j.size()) : std::string(JsonKind(j))));
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) c.Fail(std::string("expected ") + what + ": entry " + std::to_string(i) + " is " + JsonKind(j[i]));
        const std::optional<float> f = JsonFloat(j[i]);
        if (!f) c.Fail(std::string("expected ") + what + ": entry " + std::to_string(i) + ", " + j[i].dump() + ", is too large for a float");
        out[i] = *f;
    }
}

void ReadColor(Color& v, const Json& j, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        if (s.size() == 7 && s[0] == '#') n = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
        else if (s.size() == 9 && s[0] == '#') n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
        if (n < 3) c.Fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)], got \"" + s + "\"");
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    ReadFloats(j, c, f, 3, 4, "a colour [r, g, b(, a)] in 0..1");
    v = {f[0], f[1], f[2], f[3]};
}

void ReadBinding(OpBinding& v, const Json& j, LoadContext& c) {
    if (!j.is_object()) c.Fail(std::string("expected an operation binding {\"target\", \"op\"}, got ") + JsonKind(j));
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "op" && it.key() != "component" && it.key() != "args")
            c.Fail("operation binding has no key '" + it.key() + "' (keys: target, op, component, args)");
    if (!j.contains("target") || !j["target"].is_string()) c.Fail("operation binding needs \"target\": an object path");
    if (!j.contains("op") || !j["op"].is_string()) c.Fail("operation binding needs \"op\": an operation name");
    std::string type = j.contains("component") && j["component"].is_string() ? j["component"].get<std::string>() : "";
    std::string opName = j["op"].get<std::string>();
    std::vector<OpArg> args;
    if (j.contains("args")) {
        if (!j["args"].is_array()) c.Fail("operation binding \"args\" must be a list");
        for (const Json& a : j["args"]) {
            if (a.is_boolean()) args.emplace_back(a.get<bool>());
            else if (a.is_number_integer()) {
                const std::optional<int> n = JsonInt(a);
                if (!n) c.Fail("operation argument " + a.dump() + " is outside -2147483648..2147483647");
                args.emplace_back(*n);
            } else if (a.is_number_float()) {
                const std::optional<float> f = JsonFloat(a);
                if (!f) c.Fail("operation argument " + a.dump() + " is too large for a float");
                args.emplace_back(*f);
            }
            else if (a.is_string()) args.emplace_back(a.get<std::string>());
            else if (a.is_object() && a.contains("object") && a["object"].is_string())
                args.emplace_back(c.ResolveObject(a["object"].get<std::string>()));
            else c.Fail(std::string("operation argument must be a bool, number, string or {\"object\": path}, got ") + JsonKind(a));
        }
    }
    const Operation* op = nullptr;
    Component* target = c.ResolveOperation(j["target"].get<std::string>(), type, opName, op);
    std::string problem = CheckArgs(*op, args);
    if (!problem.empty()) c.Fail("operation '" + opName + "' " + problem);
    v.target = target ? Ref<Component>(target) : Ref<Component>{};
    v.op = op;
    v.args = std::move(args);
}

} // namespace pt
