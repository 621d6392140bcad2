#pragma once
// The level files number themselves: each one's "level" record carries its id (and, for the level
// controller, its slot), and over n files these run 0..n-1, one file apiece. Whoever builds
// per-level lists from the records holds them to that with CheckLevelNumbers before indexing.
#include <string>
#include <vector>

namespace pt {

class LoadContext;

// Fails on the first record whose number is taken by an earlier one or lies outside 0..n-1 (a
// missing one then shows as a gap, which the message names). The message names the record's file
// and its field `field` (".id"); `what` is how a number reads in it ("level id", "slot").
void CheckLevelNumbers(const std::vector<int>& numbers, const std::string& field, const std::string& what, LoadContext& ctx);

// The same for a list of records, by one of their int fields.
template <class R>
void CheckLevelNumbers(const std::vector<R>& records, int R::*number, const std::string& field, const std::string& what,
                       LoadContext& ctx) {
    std::vector<int> numbers;
    numbers.reserve(records.size());
    for (const R& r : records) numbers.push_back(r.*number);
    CheckLevelNumbers(numbers, field, what, ctx);
}

} // namespace pt
