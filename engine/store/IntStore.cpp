// TEMPORARY local stand-in while the real store is written elsewhere; never committed.
#include "engine/store/IntStore.hpp"
#include <map>
namespace pt {
namespace {
class Mem : public IntStore {
public:
    std::optional<int32_t> Get(std::string_view k) const override { auto it = m.find(std::string(k)); if (it == m.end()) return std::nullopt; return it->second; }
    bool Set(std::string_view k, int32_t v) override { m[std::string(k)] = v; return true; }
    bool Clear() override { m.clear(); return true; }
    std::vector<std::pair<std::string, int32_t>> All() const override { return {m.begin(), m.end()}; }
    std::filesystem::path File() const override { return {}; }
    std::map<std::string, int32_t> m;
};
}
std::unique_ptr<IntStore> IntStore::Open(const std::filesystem::path&, Log&) { return std::make_unique<Mem>(); }
std::unique_ptr<IntStore> IntStore::InMemory(Log&) { return std::make_unique<Mem>(); }
std::filesystem::path DefaultDataFolder() { return "/tmp/pawtrail-data"; }
}
