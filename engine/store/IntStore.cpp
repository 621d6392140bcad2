#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <pwd.h>
#include <unistd.h>

namespace pt {
namespace fs = std::filesystem;

namespace {

using ValueMap = std::map<std::string, int32_t, std::less<>>;

constexpr const char* kFileName = "progress.db";

// The one table. The CHECKs keep every value a 32-bit integer; the checksum catches a flipped byte
// inside a row, which SQLite's own structural check cannot see.
constexpr std::string_view kCreateTable =
    "CREATE TABLE progress ("
    "key TEXT NOT NULL PRIMARY KEY CHECK (typeof(key) = 'text'), "
    "value INTEGER NOT NULL CHECK (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647), "
    "checksum INTEGER NOT NULL CHECK (typeof(checksum) = 'integer')"
    ") WITHOUT ROWID";

// The files SQLite keeps beside a database; they belong to it and go with it when it is moved aside.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

// A second instance of the game holding the lock should delay a write, not fail it.
constexpr int kBusyTimeoutMs = 1000;

// FNV-1a over the key's bytes and then the value's four bytes, low byte first.
uint32_t RowChecksum(std::string_view key, int32_t value) {
    uint32_t h = 2166136261u;
    auto mix = [&h](unsigned char byte) { h = (h ^ byte) * 16777619u; };
    for (char c : key) mix(static_cast<unsigned char>(c));
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<unsigned char>(v >> shift));
    return h;
}

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite's message, with the operating system's reason when the failure came from a system call.
// SQLite records that reason for a failed open but not for a failed write, so a caller that steps a
// statement passes the errno it saw right after the step.
std::string Reason(sqlite3* db, int rc, int osError = 0) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL;
    if (osError == 0 && db) osError = sqlite3_system_errno(db);
    if (fromSystem && osError != 0) text += std::string(": ") + std::strerror(osError);
    return text;
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Runs sql and hands each row to onRow until it returns false; the result is the last SQLite code,
// SQLITE_DONE when every row was seen.
int ForEachRow(sqlite3* db, const char* sql, const std::function<bool(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        if (!onRow(raw)) return SQLITE_DONE;
    return rc;
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Statement(raw);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += std::string(suffix);
    return p;
}

// A rename is only durable once the folder itself is synced.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file-format write version in the header (byte 18), when the file starts like an SQLite file.
// SQLite opens a file whose write version it does not know read-only without complaint, which would
// leave the store silently unable to save.
std::optional<int> HeaderWriteVersion(const fs::path& file) {
    std::array<char, 20> header{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(header.data(), header.size())) return std::nullopt;
    if (std::memcmp(header.data(), "SQLite format 3", 16) != 0) return std::nullopt;
    return static_cast<unsigned char>(header[18]);
}

// Why the operating system will not let us write the store.
std::string WriteProblem(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return std::string("the file cannot be written: ") + std::strerror(errno);
    ::close(fd);
    if (::access(file.parent_path().c_str(), W_OK) != 0)
        return std::string("its folder cannot be written: ") + std::strerror(errno);
    return "SQLite opened it read-only";
}

// "file:" address for a path, with the characters that mean something in an address escaped.
std::string FileUri(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;
    std::string uri = "file:";
    for (char c : absolute.string()) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// What opening an existing store file found. Exactly one of: an open db (healthy), damage (the file
// is bad and may be set aside) or failure (the file may be fine but cannot be used now).
struct Inspection {
    Db db;
    ValueMap values;
    std::string damage;
    std::string failure;
    bool readOnly = false;
};

void Classify(Inspection& r, int rc) {
    std::string reason = Reason(r.db.get(), rc);
    r.db.reset();
    (IsDamage(rc) ? r.damage : r.failure) = std::move(reason);
}

// Reads and checks an open db; fills values or the damage it found.
void Examine(Inspection& r) {
    sqlite3* db = r.db.get();
    std::string verdict;
    int rc = ForEachRow(db, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) {
        verdict = ColumnText(s, 0);
        return false;
    });
    if (rc != SQLITE_DONE) return Classify(r, rc);
    if (verdict != "ok") {
        constexpr std::string_view preamble = "*** in database main ***\n";
        if (verdict.starts_with(preamble)) verdict.erase(0, preamble.size());
        r.damage = "SQLite's check reports: " + OneLine(verdict);
        return;
    }

    std::optional<std::string> layout;
    rc = ForEachRow(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'progress'",
                    [&](sqlite3_stmt* s) {
                        layout = ColumnText(s, 0);
                        return false;
                    });
    if (rc != SQLITE_DONE) return Classify(r, rc);
    if (!layout) {
        r.damage = "it has no progress table";
        return;
    }
    if (*layout != kCreateTable) {
        r.damage = "its progress table has another layout";
        return;
    }

    rc = ForEachRow(db, "SELECT key, value, checksum FROM progress", [&](sqlite3_stmt* s) {
        const std::string key = ColumnText(s, 0);
        const sqlite3_int64 value = sqlite3_column_int64(s, 1);
        const bool typed = sqlite3_column_type(s, 0) == SQLITE_TEXT && sqlite3_column_type(s, 1) == SQLITE_INTEGER &&
                           sqlite3_column_type(s, 2) == SQLITE_INTEGER;
        const bool inRange = value >= INT32_MIN && value <= INT32_MAX;
        if (!typed || !inRange ||
            sqlite3_column_int64(s, 2) != RowChecksum(key, static_cast<int32_t>(value))) {
            r.damage = "the row for \"" + key + "\" fails its check";
            return false;
        }
        r.values.emplace(key, static_cast<int32_t>(value));
        return true;
    });
    if (rc != SQLITE_DONE) return Classify(r, rc);
}

Inspection Inspect(const fs::path& file) {
    Inspection r;
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        r.failure = ec.message();
        return r;
    }
    if (size == 0) {
        r.damage = "the file is empty";
        return r;
    }
    if (const auto version = HeaderWriteVersion(file); version && *version != 1 && *version != 2) {
        r.damage = "its header gives an unknown file-format write version " + std::to_string(*version);
        return r;
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    r.db.reset(raw);
    if (rc != SQLITE_OK) {
        Classify(r, rc);
        return r;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Closing a WAL database checkpoints it into the main file; a damaged file must stay as we found it.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    rc = sqlite3_exec(raw, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
    if (rc == SQLITE_READONLY_DIRECTORY || rc == SQLITE_READONLY_CANTINIT) {
        // A WAL store in a folder we may not write cannot get the shared-memory file it is read
        // through. Nobody can be writing it then either, so it is read as a fixed file.
        r.db.reset();
        rc = sqlite3_open_v2(FileUri(file).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        r.db.reset(raw);
        if (rc != SQLITE_OK) {
            Classify(r, rc);
            return r;
        }
        sqlite3_extended_result_codes(raw, 1);
    } else if (rc != SQLITE_OK) {
        Classify(r, rc);
        return r;
    }

    Examine(r);
    if (!r.db || !r.damage.empty()) return r;

    r.readOnly = sqlite3_db_readonly(raw, "main") == 1;
    if (!r.readOnly) {
        // WAL commits with one sync instead of the rollback journal's several; FULL syncs the log on
        // every commit, so a commit that returned survives a power cut. The limits keep the log small.
        sqlite3_exec(raw, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "PRAGMA wal_autocheckpoint = 100", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "PRAGMA journal_size_limit = 524288", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return r;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool AnyExists(const fs::path& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    for (const char* suffix : kCompanions)
        if (fs::exists(WithSuffix(base, suffix), ec)) return true;
    return false;
}

// Renames the store file and its companions to "<file>.damaged-<time>", never over an earlier one.
// A companion with nothing in it, and the shared-memory index that SQLite rebuilds from the log,
// hold no progress; they are removed rather than kept. Returns the new name of the store file.
fs::path MoveAside(const fs::path& file, std::error_code& ec) {
    const fs::path stamped = WithSuffix(file, ".damaged-" + Timestamp());
    fs::path aside = stamped;
    for (int n = 2; AnyExists(aside); ++n) {
        aside = stamped;
        aside += '-';
        aside += std::to_string(n);
    }

    std::error_code probe;
    if (fs::exists(file, probe)) {
        fs::rename(file, aside, ec);
        if (ec) return aside;
    }
    for (const char* suffix : kCompanions) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(companion, probe)) continue;
        if (std::string_view(suffix) == "-shm" || fs::file_size(companion, probe) == 0) {
            fs::remove(companion, probe);
            continue;
        }
        fs::rename(companion, WithSuffix(aside, suffix), ec);
        if (ec) return aside;
    }
    SyncFolder(file.parent_path());
    return aside;
}

// Builds an empty store beside file and renames it into place, so that a start cut short never
// leaves a half-made store under the real name. Logs and returns false when it cannot.
bool CreateFresh(const fs::path& file, Log& log) {
    const fs::path draft = WithSuffix(file, ".new");
    std::error_code ec;
    // A draft left by a start that was cut short holds no progress.
    fs::remove(draft, ec);
    for (const char* suffix : kCompanions) fs::remove(WithSuffix(draft, suffix), ec);

    // Companions without their store would be replayed into the new one; keep what they hold aside.
    std::vector<std::string> leftovers;
    bool any = false;
    for (const char* suffix : kCompanions) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(companion, ec)) continue;
        any = true;
        if (std::string_view(suffix) != "-shm" && fs::file_size(companion, ec) > 0) leftovers.push_back(suffix);
    }
    if (any) {
        const fs::path aside = MoveAside(file, ec);
        if (ec) {
            log.Error("Progress store " + file.string() +
                      " is missing but its journal files are there and could not be moved aside (" + ec.message() +
                      "); progress will not be saved this session");
            return false;
        }
        std::string names;
        for (const auto& suffix : leftovers)
            names += (names.empty() ? "" : ", ") + WithSuffix(aside, suffix).string();
        if (!leftovers.empty())
            log.Warning("Progress store " + file.string() +
                        " is missing but its journal files are there; moved them aside to " + names);
    }

    auto fail = [&](const std::string& reason) {
        log.Error("Progress store " + file.string() + " cannot be created (" + reason +
                  "); progress will not be saved this session");
        return false;
    };
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(draft.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        Db db(raw);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(raw, std::string(kCreateTable).c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const std::string reason = Reason(raw, rc);
            db.reset();
            fs::remove(draft, ec);
            return fail(reason);
        }
        // Closing checkpoints the log into the draft, so the draft is complete on its own.
        rc = sqlite3_close(db.release());
        if (rc != SQLITE_OK) return fail(sqlite3_errstr(rc));
    }
    fs::rename(draft, file, ec);
    if (ec) return fail(ec.message());
    SyncFolder(file.parent_path());
    return true;
}

class MemoryStore final : public IntStore {
public:
    std::optional<int32_t> Get(std::string_view key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }
    bool Set(std::string_view key, int32_t value) override {
        values_.insert_or_assign(std::string(key), value);
        return true;
    }
    bool Clear() override {
        values_.clear();
        return true;
    }
    std::vector<std::pair<std::string, int32_t>> All() const override { return {values_.begin(), values_.end()}; }
    std::filesystem::path File() const override { return {}; }

private:
    ValueMap values_;
};

class SqliteStore final : public IntStore {
public:
    SqliteStore(Db db, fs::path file, ValueMap values, Log& log)
        : db_(std::move(db)), file_(std::move(file)), values_(std::move(values)), log_(log) {
        upsert_ = Prepare(db_.get(), "INSERT OR REPLACE INTO progress (key, value, checksum) VALUES (?1, ?2, ?3)");
        clear_ = Prepare(db_.get(), "DELETE FROM progress");
    }

    std::optional<int32_t> Get(std::string_view key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }

    bool Set(std::string_view key, int32_t value) override {
        sqlite3_stmt* s = upsert_.get();
        std::optional<std::string> failure;
        if (!s) {
            failure = sqlite3_errmsg(db_.get());
        } else {
            // An empty view may have no data pointer, which SQLite would take for NULL.
            sqlite3_bind_text64(s, 1, key.empty() ? "" : key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_int(s, 2, value);
            sqlite3_bind_int64(s, 3, RowChecksum(key, value));
            failure = Commit(s);
        }
        if (failure) return Fail("save \"" + std::string(key) + "\" = " + std::to_string(value), *failure);
        values_.insert_or_assign(std::string(key), value);
        return true;
    }

    bool Clear() override {
        const auto failure = clear_ ? Commit(clear_.get()) : std::optional<std::string>(sqlite3_errmsg(db_.get()));
        if (failure) return Fail("clear it", *failure);
        values_.clear();
        return true;
    }

    std::vector<std::pair<std::string, int32_t>> All() const override { return {values_.begin(), values_.end()}; }
    std::filesystem::path File() const override { return file_; }

private:
    // Steps one autocommit statement: nothing once SQLite has committed it, else the reason it did not.
    std::optional<std::string> Commit(sqlite3_stmt* s) {
        errno = 0;
        const int rc = sqlite3_step(s);
        const int osError = errno;
        std::optional<std::string> failure;
        if (rc != SQLITE_DONE) failure = Reason(db_.get(), rc, osError);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        // SQLite rolls most failed commits back itself; make sure none is left open.
        if (failure && !sqlite3_get_autocommit(db_.get()))
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return failure;
    }

    bool Fail(const std::string& what, const std::string& reason) {
        log_.Error("Progress store " + file_.string() + ": could not " + what + " (" + reason +
                   "); it keeps its previous contents");
        return false;
    }

    // Declared first so that the statements are finalized before the connection closes.
    Db db_;
    Statement upsert_;
    Statement clear_;
    fs::path file_;
    ValueMap values_;
    Log& log_;
};

} // namespace

std::unique_ptr<IntStore> IntStore::InMemory(Log&) { return std::make_unique<MemoryStore>(); }

std::unique_ptr<IntStore> IntStore::Open(const std::filesystem::path& folder, Log& log) {
    const std::string unsaved = "; progress will not be saved this session";
    if (folder.empty()) {
        log.Error("Progress store: no data folder" + unsaved);
        return InMemory(log);
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        log.Error("Progress store: cannot create the data folder " + folder.string() + " (" + ec.message() + ")" +
                  unsaved);
        return InMemory(log);
    }

    const fs::path file = folder / kFileName;
    const bool exists = fs::exists(file, ec);
    if (ec) {
        log.Error("Progress store " + file.string() + " cannot be opened (" + ec.message() + ")" + unsaved);
        return InMemory(log);
    }
    if (!exists && !CreateFresh(file, log)) return InMemory(log);

    Inspection found = Inspect(file);
    if (!found.damage.empty()) {
        found.db.reset();
        const fs::path aside = MoveAside(file, ec);
        if (ec) {
            log.Error("Progress store " + file.string() + " is damaged (" + found.damage +
                      ") and could not be moved aside (" + ec.message() + "); it is left as it is" + unsaved);
            return InMemory(log);
        }
        log.Error("Progress store " + file.string() + " is damaged (" + found.damage + "); moved it aside to " +
                  aside.string() + " and started a fresh store");
        if (!CreateFresh(file, log)) return InMemory(log);
        found = Inspect(file);
        // A store we have just made should never look damaged; if it does, leave it for a person.
        if (!found.damage.empty()) found.failure = found.damage;
    }
    if (!found.failure.empty() || !found.db) {
        log.Error("Progress store " + file.string() + " cannot be opened (" + found.failure + ")" + unsaved);
        return InMemory(log);
    }
    if (found.readOnly)
        log.Warning("Progress store " + file.string() + " is read-only (" + WriteProblem(file) +
                    "); changes will not be saved");
    return std::make_unique<SqliteStore>(std::move(found.db), file, std::move(found.values), log);
}

std::filesystem::path DefaultDataFolder() {
    auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    if (const std::string dir = env("PAWTRAIL_DATA_DIR"); !dir.empty()) return dir;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and to be ignored.
    if (const fs::path xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.is_absolute()) return xdg / "pawtrail";
    std::string home = env("HOME");
    if (home.empty())
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "pawtrail";
}

} // namespace pt
