#pragma once
// The persistent integer store: string keys to 32-bit integers, in one SQLite file.
// Every Set is committed before it returns, so a crash never loses a write that returned.
// A damaged file is moved aside with a clear message and the store starts fresh.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pt {

class Log;

class IntStore {
public:
    // Opens (or creates) the store file "progress.db" in folder, creating the folder when needed.
    // Never throws for a damaged file: it is set aside and reported on log. When nothing at all can
    // be opened the store keeps working in memory and says so on log.
    static std::unique_ptr<IntStore> Open(const std::filesystem::path& folder, Log& log);
    // A store that lives in memory only (headless runs that ask for no data folder). Its Set never fails.
    static std::unique_ptr<IntStore> InMemory(Log& log);

    virtual ~IntStore() = default;
    virtual std::optional<int32_t> Get(std::string_view key) const = 0;
    // Stores value under key. Returns false (and logs the reason) when the write could not be
    // committed; the file then still holds the old value.
    virtual bool Set(std::string_view key, int32_t value) = 0;
    virtual bool Clear() = 0;
    // Every key and value, sorted by key.
    virtual std::vector<std::pair<std::string, int32_t>> All() const = 0;
    // The file behind the store; empty for an in-memory store.
    virtual std::filesystem::path File() const = 0;
};

// The data folder: PAWTRAIL_DATA_DIR when set, else $XDG_DATA_HOME/pawtrail, else ~/.local/share/pawtrail.
// Empty when there is no home folder either.
std::filesystem::path DefaultDataFolder();

} // namespace pt
