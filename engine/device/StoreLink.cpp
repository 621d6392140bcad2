/*
 * Checks store addresses against four fixed forms, turns the two market forms into their web
 * pages, and builds the text a search link carries. WebAddress picks the form by its prefix and
 * passes the rest to IsBundleId or IsEncodedQuery, and the result is empty when that check fails.
 * EncodeQuery writes only what IsEncodedQuery accepts, apart from the length. No state is kept, so
 * the calls need no order.
 */
#include "engine/device/StoreLink.hpp"

#include <cctype>

namespace pt::StoreLink {

namespace {

// Longer than any store link the game forms; a cap keeps a runaway string out of the log and argv.
constexpr size_t kMaxPart = 200;

constexpr std::string_view kMarketDetails = "market://details?id=";
constexpr std::string_view kMarketSearch = "market://search?q=";
constexpr std::string_view kWebDetails = "https://play.google.com/store/apps/details?id=";
constexpr std::string_view kWebSearch = "https://play.google.com/store/search?q=";
constexpr std::string_view kWebSearchEnd = "&c=apps";

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

// Takes one word per pass: a.b gives a, then b with no dot left, so two words. The strings .a,
// a..b and a. each give an empty word and are refused.
bool IsBundleId(std::string_view id) {
    if (id.empty() || id.size() > kMaxPart) return false;
    int words = 0;
    size_t start = 0;
    while (true) {
        size_t dot = id.find('.', start);
        std::string_view word = id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (word.empty()) return false;
        for (char c : word)
            if (!IsWordChar(c)) return false;
        ++words;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return words >= 2;  // a store package name has at least two words
}

bool IsEncodedQuery(std::string_view q) {
    if (q.empty() || q.size() > kMaxPart) return false;
    for (size_t i = 0; i < q.size(); ++i) {
        char c = q[i];
        if (IsUnreserved(c) || c == '+' || c == ':') continue;
        // Both digits must lie inside the string: in a%2 the % is at 1, 1 + 2 is not below the
        // size 3, and the query is refused.
        if (c == '%' && i + 2 < q.size() && IsHex(q[i + 1]) && IsHex(q[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

std::string WebAddress(std::string_view a) {
    if (a.starts_with(kMarketDetails)) {
        std::string_view id = a.substr(kMarketDetails.size());
        return IsBundleId(id) ? std::string(kWebDetails) + std::string(id) : std::string();
    }
    if (a.starts_with(kMarketSearch)) {
        std::string_view q = a.substr(kMarketSearch.size());
        return IsEncodedQuery(q) ? std::string(kWebSearch) + std::string(q) + std::string(kWebSearchEnd) : std::string();
    }
    if (a.starts_with(kWebDetails)) return IsBundleId(a.substr(kWebDetails.size())) ? std::string(a) : std::string();
    // The subtraction below cannot wrap: the ending starts with '&', which the prefix does not
    // contain, so the two cannot overlap.
    if (a.starts_with(kWebSearch) && a.ends_with(kWebSearchEnd)) {
        std::string_view q = a.substr(kWebSearch.size(), a.size() - kWebSearch.size() - kWebSearchEnd.size());
        return IsEncodedQuery(q) ? std::string(a) : std::string();
    }
    return {};
}

// Spaces are held back until a further character comes, so leading and trailing ones vanish and a
// run gives one '+'. A literal '+' becomes %2B. The length is not capped here: 67 escaped bytes
// make 201 characters, which IsEncodedQuery refuses.
std::string EncodeQuery(std::string_view words) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    bool pendingSpace = false;
    for (char c : words) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += '+';
        pendingSpace = false;
        if (IsUnreserved(c) || c == ':') {
            out += c;
        } else {
            auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

} // namespace pt::StoreLink
