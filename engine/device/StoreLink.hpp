#pragma once
// The only addresses the game opens: its store links, in the app store's own form
//   market://details?id=<bundle id>      a game's page
//   market://search?q=<query>            a search (the publisher's list of games)
// and their web pages, which the desktop opens instead:
//   https://play.google.com/store/apps/details?id=<bundle id>
//   https://play.google.com/store/search?q=<query>&c=apps
// A bundle id is dot-separated words of letters, digits and '_'; a query is URL-encoded (letters,
// digits, "-._~", '+' for a space, ':' and %XX escapes). Anything else is refused, so no address
// can smuggle an option, a second argument or another scheme to the program that opens it.
#include <string>
#include <string_view>

namespace pt::StoreLink {

bool IsBundleId(std::string_view id);
bool IsEncodedQuery(std::string_view query);

// The store's web address for a link the game opens (a web address is returned as it is); empty
// when the address is none of the forms above.
std::string WebAddress(std::string_view address);

// The query text for a search: each word URL-encoded, the words joined by '+' ("Pawtrail Games"
// gives "Pawtrail+Games").
std::string EncodeQuery(std::string_view words);

} // namespace pt::StoreLink
