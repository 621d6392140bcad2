// Which addresses the game may open, and the web page the desktop opens for each.
#include <gtest/gtest.h>

#include <string>

#include "engine/device/StoreLink.hpp"

namespace pt {
namespace {

// A table of addresses runs through the link check, each with the web page it must map to or an
// empty string for a refusal. Further tests cover overlong parts and the encoding that turns plain
// words into a query. All the functions used are called directly on StoreLink, so no scene or
// device is needed.
struct LinkCase {
    const char* address;
    const char* web;  // "" when refused
};

// Accepted links come first, then refusals grouped by the rule they break. Many refused rows
// differ from an accepted one in a single detail, such as a hyphen in the id or a cut-off percent
// escape, so a failing row points at the rule. A new rule needs a row on each side.
const LinkCase kLinks[] = {
    {"market://details?id=com.pawtrail.kitten", "https://play.google.com/store/apps/details?id=com.pawtrail.kitten"},
    {"market://details?id=com.Some_Studio.game2", "https://play.google.com/store/apps/details?id=com.Some_Studio.game2"},
    {"market://search?q=pub:Pawtrail+Games", "https://play.google.com/store/search?q=pub:Pawtrail+Games&c=apps"},
    {"market://search?q=pub:Caf%C3%A9+Kittens", "https://play.google.com/store/search?q=pub:Caf%C3%A9+Kittens&c=apps"},
    // the web pages themselves are the desktop's fallback and pass unchanged
    {"https://play.google.com/store/apps/details?id=com.pawtrail.kitten",
     "https://play.google.com/store/apps/details?id=com.pawtrail.kitten"},
    {"https://play.google.com/store/search?q=pub:Pawtrail+Games&c=apps",
     "https://play.google.com/store/search?q=pub:Pawtrail+Games&c=apps"},
    // bundle ids: at least two non-empty words of letters, digits and '_'
    {"market://details?id=kitten", ""},
    {"market://details?id=", ""},
    {"market://details?id=com..kitten", ""},
    {"market://details?id=.com.kitten", ""},
    {"market://details?id=com.kitten.", ""},
    {"market://details?id=com.kitten&x=1", ""},
    {"market://details?id=com.kit-ten", ""},
    {"market://details?id=com.kitten --new-window", ""},
    {"market://details?id=com.kitten;rm -rf ~", ""},
    {"market://details?id=com.kitten\n", ""},
    // queries: URL-encoded only
    {"market://search?q=", ""},
    {"market://search?q=pub:Pawtrail Games", ""},
    {"market://search?q=pub:a&b", ""},
    {"market://search?q=pub:a%2", ""},
    {"market://search?q=pub:a%zz", ""},
    {"market://search?q=pub:a#frag", ""},
    {"market://search?q=$(id)", ""},
    {"https://play.google.com/store/search?q=pub:a", ""},  // the web search keeps its "&c=apps" end
    // other schemes and hosts
    {"", ""},
    {"https://example.com/", ""},
    {"http://play.google.com/store/apps/details?id=com.pawtrail.kitten", ""},
    {"file:///etc/passwd", ""},
    {"-q market://details?id=com.pawtrail.kitten", ""},
    {"MARKET://details?id=com.pawtrail.kitten", ""},
    {"market://launch?id=com.pawtrail.kitten", ""},
};

// EXPECT rather than ASSERT lets the loop go on after a mismatch, and the message names the
// address that failed.
TEST(StoreLink, OnlyTheGamesLinksPassAndMapToTheirWebPages) {
    for (const LinkCase& c : kLinks) EXPECT_EQ(StoreLink::WebAddress(c.address), c.web) << "address: " << c.address;
}

TEST(StoreLink, OverlongPartsAreRefused) {
    // The id is 304 characters, all of them allowed and in two proper words, so length alone can
    // be the reason for refusal. The same goes for the 300 letters of the query below.
    std::string id = "com." + std::string(300, 'a');
    EXPECT_EQ(StoreLink::WebAddress("market://details?id=" + id), "");
    EXPECT_EQ(StoreLink::WebAddress("market://search?q=" + std::string(300, 'a')), "");
}

TEST(StoreLink, QueriesJoinWordsWithPlusAndEscapeTheRest) {
    // Runs of spaces join as one plus, and spaces at either end vanish. A literal plus must become
    // %2B, since a bare one already stands for a space. An accented letter is escaped byte by
    // byte: é is C3 A9 in UTF-8, giving %C3%A9, so this source must stay UTF-8.
    struct Case {
        const char* words;
        const char* query;
    } cases[] = {
        {"Pawtrail Games", "Pawtrail+Games"},
        {"  Pawtrail   Games ", "Pawtrail+Games"},
        {"pub:Pawtrail Games", "pub:Pawtrail+Games"},
        {"Cats & Co", "Cats+%26+Co"},
        {"a+b", "a%2Bb"},
        {"Café", "Caf%C3%A9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoreLink::EncodeQuery(c.words), c.query) << "words: '" << c.words << "'";
        // No words give an empty query, which is not a valid one for a link, so the check that
        // encoded output is accepted applies to the other rows.
        if (*c.query) {
            EXPECT_TRUE(StoreLink::IsEncodedQuery(StoreLink::EncodeQuery(c.words))) << c.words;
        }
    }
}

} // namespace
} // namespace pt
