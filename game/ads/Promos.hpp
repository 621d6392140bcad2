#pragma once
// The cross-promotion buttons: each opens the store page of another of the publisher's games. The
// bundle ids are per-publisher settings, like AdIds, so they are code rather than content. No
// click, no ad, nothing stored.
#include <string>
#include <string_view>

#include "engine/runtime/Component.hpp"

namespace pt {

template <class T>
class TypeBuilder;

class Promos : public Component {
public:
    // Store package names of the promoted games: dot-separated words.
    static constexpr std::string_view ALDER_BUNDLE_ID = "com.pawtrail.alder";
    static constexpr std::string_view DOGWOOD_BUNDLE_ID = "com.pawtrail.dogwood";
    static constexpr std::string_view CEDAR_BUNDLE_ID = "com.pawtrail.cedar";
    static constexpr std::string_view BIRCH_BUNDLE_ID = "com.pawtrail.birch";
    static constexpr std::string_view ELM_BUNDLE_ID = "com.pawtrail.elm";

    static void Describe(TypeBuilder<Promos>& t);

    void AlderPromo();
    void BirchPromo();
    void CedarPromo();
    void DogwoodPromo();
    void ElmPromo();

    // The store page of a bundle id, as it is opened.
    static std::string StoreLink(std::string_view bundleId);

private:
    void Open(std::string_view bundleId);
};

} // namespace pt
