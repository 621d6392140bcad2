/*
 * Turns parsed content values into typed C++ values for the field codecs, and reports bad content
 * through the LoadContext with a message that says what was expected and what was found.
 * ContentInt and ContentFloat do the range checks and return nullopt, leaving the wording to their
 * callers; ReadFloats, ReadColor and ReadBinding build on them and call Fail themselves. Code
 * after a Fail uses the checked value at once, so it relies on Fail not returning.
 */
#include "engine/runtime/TypeBuilder.hpp"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace pt {

// The phrases carry their own article because callers append them straight after "got " or "is ".
const char* KindName(const ContentValue& v) {
    switch (v.kind()) {
    case ValueKind::Null: return "null";
    case ValueKind::Bool: return "a bool";
    case ValueKind::Whole: return "a whole number";
    case ValueKind::Number: return "a number";
    case ValueKind::String: return "a string";
    case ValueKind::List: return "a list";
    case ValueKind::Record: return "an object";
    }
    return "something else";
}

// Accepts a fractional-kind number too when it has no fraction: 3.0 gives 3, while 3.5 gives
// nullopt.
std::optional<int> ContentInt(const ContentValue& v) {
    if (v.IsWhole()) {
        const long long n = v.AsWhole();
        if (n < INT_MIN || n > INT_MAX) return std::nullopt;
        return static_cast<int>(n);
    }
    if (v.kind() == ValueKind::Number) {
        // Compared as doubles before the cast: casting a double outside the int range is undefined.
        const double d = v.AsNumber();
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // before the cast.
        if (!(d >= INT_MIN && d <= INT_MAX) || std::trunc(d) != d) return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<float> ContentFloat(const ContentValue& v) {
    if (!v.IsNumber()) return std::nullopt;
    const double d = v.AsNumber();
    // The limit is compared in double, before narrowing, so an oversized value is caught while it
    // is still finite.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

// The caller's out must have room for maxCount floats. Entries past the list's length are left
// untouched, so defaults put there beforehand survive.
void ReadFloats(const ContentValue& j, LoadContext& c, float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!j.IsList() || j.size() < minCount || j.size() > maxCount)
        c.Fail(std::string("expected ") + what + ", got " + (j.IsList() ? "a list of " + std::to_string(j.size()) : std::string(KindName(j))));
    for (size_t i = 0; i < j.size(); ++i) {
        const ContentValue e = j[i];
        // Tested apart from the conversion so that a wrong kind and an oversized number get
        // different messages.
        if (!e.IsNumber()) c.Fail(std::string("expected ") + what + ": entry " + std::to_string(i) + " is " + KindName(e));
        const std::optional<float> f = ContentFloat(e);
        if (!f) c.Fail(std::string("expected ") + what + ": entry " + std::to_string(i) + ", " + e.Text() + ", is too large for a float");
        out[i] = *f;
    }
}

void ReadColor(Color& v, const ContentValue& j, LoadContext& c) {
    if (j.IsString()) {
        std::string s = j.AsString();
        // Alpha starts at 255, so a six-digit colour is opaque: "#ff8000" reads 255, 128, 0 and
        // becomes about (1, 0.502, 0, 1).
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        if (s.size() == 7 && s[0] == '#') n = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
        else if (s.size() == 9 && s[0] == '#') n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
        if (n < 3) c.Fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)], got \"" + s + "\"");
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    // The fourth 1 is the alpha kept when the list has only three entries.
    float f[4] = {1, 1, 1, 1};
    ReadFloats(j, c, f, 3, 4, "a colour [r, g, b(, a)] in 0..1");
    v = {f[0], f[1], f[2], f[3]};
}

// Writes v only after every check has passed, so an early return leaves the binding as it was.
void ReadBinding(OpBinding& v, const ContentValue& j, LoadContext& c) {
    if (!j.IsRecord()) c.Fail(std::string("expected an operation binding {\"target\", \"op\"}, got ") + KindName(j));
    // Refusing unknown keys makes a misspelt optional key, such as "arg", an error instead of a
    // silently missing argument.
    j.ForEach([&](const std::string& key, const ContentValue&) {
        if (key != "target" && key != "op" && key != "component" && key != "args")
            c.Fail("operation binding has no key '" + key + "' (keys: target, op, component, args)");
    });
    if (!j.Has("target") || !j["target"].IsString()) c.Fail("operation binding needs \"target\": an object path");
    if (!j.Has("op") || !j["op"].IsString()) c.Fail("operation binding needs \"op\": an operation name");
    std::string type = j.Has("component") && j["component"].IsString() ? j["component"].AsString() : "";
    std::string opName = j["op"].AsString();
    std::vector<OpArg> args;
    if (j.Has("args")) {
        ContentValue list = j["args"];
        if (!list.IsList()) c.Fail("operation binding \"args\" must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            ContentValue a = list[i];
            if (a.IsBool()) args.emplace_back(a.AsBool());
            else if (a.IsWhole()) {
                // The whole-number branch comes before the general one, so 2 is passed as an int
                // rather than a float.
                const std::optional<int> n = ContentInt(a);
                if (!n) c.Fail("operation argument " + a.Text() + " is outside -2147483648..2147483647");
                args.emplace_back(*n);
            } else if (a.kind() == ValueKind::Number) {
                const std::optional<float> f = ContentFloat(a);
                if (!f) c.Fail("operation argument " + a.Text() + " is too large for a float");
                args.emplace_back(*f);
            } else if (a.IsString()) args.emplace_back(a.AsString());
            else if (a.IsRecord() && a.Has("object") && a["object"].IsString())
                args.emplace_back(c.ResolveObject(a["object"].AsString()));
            else c.Fail(std::string("operation argument must be a bool, number, string or {\"object\": path}, got ") + KindName(a));
        }
    }
    // Filled in by ResolveOperation, which also receives the arguments; that is why they are
    // converted first.
    const Operation* op = nullptr;
    Component* target = c.ResolveOperation(j["target"].AsString(), type, opName, args, op);
    if (!op) return;  // checked alone: the target is in a scene this file does not know
    std::string problem = CheckArgs(*op, args);
    if (!problem.empty()) c.Fail("operation '" + opName + "' " + problem);
    // The operation can be known while the target is null; the binding then keeps op and args with
    // an empty reference.
    v.target = target ? Ref<Component>(target) : Ref<Component>{};
    v.op = op;
    v.args = std::move(args);
}

} // namespace pt
