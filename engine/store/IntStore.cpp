#include "engine/store/IntStore.hpp"

#include "engine/runtime/Log.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <pwd.h>
#include <thread>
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

// WAL commits with one sync instead of the rollback journal's several; FULL syncs the log on every
// commit, so a commit that returned survives a power cut. The limits keep the log small.
constexpr const char* kWritePragmas = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 100; "
                                      "PRAGMA journal_size_limit = 524288; PRAGMA synchronous = FULL";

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

// Whether a failure to open or read the store says the file is bad. A missing folder, a refused
// permission, a lock held by another instance or a lack of memory say nothing about the file; a
// full disk or an I/O error is met by reading the file read-only first. Anything else (a schema
// that does not parse, an unsupported format, a failed check) is damage.
bool IsDamage(int rc, int osError) {
    switch (rc & 0xff) {
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return false;
    case SQLITE_CANTOPEN:
        return osError != 0 && osError != EACCES && osError != EPERM && osError != ENOENT && osError != EROFS;
    default:
        return true;
    }
}

bool IsWriteTrouble(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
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
    bool writeTrouble = false;  // the failure was a full disk or an I/O error: worth reading read-only
};

void Classify(Inspection& r, int rc) {
    const int osError = r.db ? sqlite3_system_errno(r.db.get()) : 0;
    std::string reason = Reason(r.db.get(), rc);
    r.db.reset();
    r.writeTrouble = IsWriteTrouble(rc);
    (IsDamage(rc, osError) ? r.damage : r.failure) = std::move(reason);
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

// Opens file read-only as it lies on disk, without the shared-memory file a WAL reader needs.
bool OpenFixed(Inspection& r, const fs::path& file) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(FileUri(file).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    r.db.reset(raw);
    if (rc != SQLITE_OK) {
        Classify(r, rc);
        return false;
    }
    sqlite3_extended_result_codes(raw, 1);
    return true;
}

// Reads a store that cannot be written now (a full disk): its saved values show, and the writer
// opens it for writing once there is room.
Inspection InspectReadOnly(const fs::path& file) {
    Inspection r;
    sqlite3* raw = nullptr;
    // Read through the log first, so that values not yet folded into the file show too.
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        r.db.reset(raw);
        sqlite3_extended_result_codes(raw, 1);
        Examine(r);
    } else {
        sqlite3_close_v2(raw);
    }
    if (!r.db || !r.damage.empty()) {
        r = Inspection{};
        if (OpenFixed(r, file)) Examine(r);
    }
    r.readOnly = true;
    return r;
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
        if (!OpenFixed(r, file)) return r;
        raw = r.db.get();
    } else if (rc != SQLITE_OK) {
        Classify(r, rc);
        return r;
    }

    Examine(r);
    if (!r.db || !r.damage.empty()) return r;

    r.readOnly = sqlite3_db_readonly(raw, "main") == 1;
    if (!r.readOnly) {
        sqlite3_exec(raw, kWritePragmas, nullptr, nullptr, nullptr);
    }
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

// ---- the log beside the store

uint32_t Big32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t Little32(const unsigned char* p) {
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

// SQLite's log checksum: pairs of 32-bit words in the byte order the log's magic number names.
void LogChecksum(bool bigEndian, const unsigned char* data, size_t size, uint32_t& s0, uint32_t& s1) {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        const uint32_t a = bigEndian ? Big32(data + i) : Little32(data + i);
        const uint32_t b = bigEndian ? Big32(data + i + 4) : Little32(data + i + 4);
        s0 += a + s1;
        s1 += b + s0;
    }
}

// SQLite reads a log up to its first frame that fails its checksum and quietly drops the rest.
// That is right for a write torn by a crash, which is always the last one and was never
// acknowledged; but when frames of the same log follow the failing one, acknowledged changes are
// being dropped. Returns what is wrong in that case, nothing for a whole or merely torn log.
std::optional<std::string> LogDamage(const fs::path& store, const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    const std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto* b = reinterpret_cast<const unsigned char*>(raw.data());
    constexpr size_t kHeader = 32, kFrameHeader = 24;
    if (raw.size() < kHeader) return std::nullopt;
    const uint32_t magic = Big32(b);
    uint32_t pageSize = Big32(b + 8);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) pageSize = 4096;
    const size_t frameSize = kFrameHeader + pageSize;
    const size_t frames = (raw.size() - kHeader) / frameSize;
    const unsigned char* first = b + kHeader;
    auto salted = [&](size_t i, uint32_t salt1, uint32_t salt2) {
        const unsigned char* f = first + i * frameSize;
        return Big32(f + 8) == salt1 && Big32(f + 12) == salt2;
    };
    // The number of frames from the first that pass with these salts and this checksum seed.
    auto passing = [&](bool bigEndian, uint32_t s0, uint32_t s1, uint32_t salt1, uint32_t salt2) {
        size_t i = 0;
        for (; i < frames; ++i) {
            const unsigned char* f = first + i * frameSize;
            LogChecksum(bigEndian, f, 8, s0, s1);
            LogChecksum(bigEndian, f + kFrameHeader, pageSize, s0, s1);
            if (!salted(i, salt1, salt2) || Big32(f) == 0 || s0 != Big32(f + 16) || s1 != Big32(f + 20)) break;
        }
        return i;
    };

    // Whether the first n frames, as of their last commit, hold only pages the store file
    // already has as they are.
    auto AllInFile = [&](size_t n) {
        std::map<uint32_t, const unsigned char*> latest;
        std::map<uint32_t, const unsigned char*> committed;
        for (size_t i = 0; i < n; ++i) {
            const unsigned char* frame = first + i * frameSize;
            latest[Big32(frame)] = frame + kFrameHeader;
            if (Big32(frame + 4) != 0) committed = latest;
        }
        std::ifstream file(store, std::ios::binary);
        std::vector<char> page(pageSize);
        for (const auto& [number, data] : committed) {
            file.seekg(static_cast<std::streamoff>(number - 1) * pageSize);
            if (!file.read(page.data(), static_cast<std::streamsize>(pageSize)) ||
                std::memcmp(page.data(), data, pageSize) != 0)
                return false;
        }
        return true;
    };

    const uint32_t salt1 = Big32(b + 16), salt2 = Big32(b + 20);
    const bool knownMagic = magic == 0x377f0682 || magic == 0x377f0683;
    uint32_t h0 = 0, h1 = 0;
    LogChecksum(magic & 1, b, 24, h0, h1);
    if (!knownMagic || h0 != Big32(b + 24) || h1 != Big32(b + 28)) {
        // A header that fails its check makes SQLite drop the whole log. After a torn header the
        // frames are an older log's and pass against nothing here; frames that pass against the
        // header as it is, or as it was before one of its fields changed, mean it was whole once.
        // A header torn while the log was being started again leaves the older log's frames,
        // all of them already in the file: dropping those loses nothing.
        if (frames == 0) return std::nullopt;
        const unsigned char* f = first;
        for (bool bigEndian : {true, false}) {
            uint32_t c0 = 0, c1 = 0;
            LogChecksum(bigEndian, b, 24, c0, c1);
            for (auto [s0, s1] : {std::pair{Big32(b + 24), Big32(b + 28)}, std::pair{c0, c1}})
                for (auto [t1, t2] : {std::pair{salt1, salt2}, std::pair{Big32(f + 8), Big32(f + 12)}})
                    if (const size_t n = passing(bigEndian, s0, s1, t1, t2); n > 0 && !AllInFile(n))
                        return "its header fails its checksum, which would drop all " + std::to_string(frames) + " frames";
        }
        return std::nullopt;
    }
    const size_t good = passing(magic & 1, h0, h1, salt1, salt2);
    for (size_t i = good + 1; i < frames; ++i)
        if (salted(i, salt1, salt2))
            return "frame " + std::to_string(good + 1) + " of " + std::to_string(frames) +
                   " fails its checksum, which would drop the frames after it";
    return std::nullopt;
}

// The values of a damaged store that still read back with their checksums, through its log when
// that can be read and from the file alone when not.
ValueMap ReadWhatCan(const fs::path& file) {
    ValueMap values;
    for (const bool fixed : {false, true}) {
        sqlite3* raw = nullptr;
        const int rc = fixed ? sqlite3_open_v2(FileUri(file).c_str(), &raw,
                                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                             : sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) continue;
        ForEachRow(raw, "SELECT key, value, checksum FROM progress", [&](sqlite3_stmt* s) {
            const std::string key = ColumnText(s, 0);
            const sqlite3_int64 value = sqlite3_column_int64(s, 1);
            if (sqlite3_column_type(s, 0) == SQLITE_TEXT && sqlite3_column_type(s, 1) == SQLITE_INTEGER &&
                value >= INT32_MIN && value <= INT32_MAX &&
                sqlite3_column_int64(s, 2) == RowChecksum(key, static_cast<int32_t>(value)))
                values.emplace(key, static_cast<int32_t>(value));
            return true;
        });
        if (!values.empty()) break;
    }
    return values;
}

// ---- the stores

// What one or more frames changed: a wipe first when they wiped the store, then the values set.
struct Batch {
    bool clear = false;
    ValueMap values;
    uint64_t upTo = 0;  // the number of the last frame end whose values it holds

    bool empty() const { return !clear && values.empty(); }
    // Lays later changes over these; a later wipe replaces everything before it. The earlier
    // values' nodes move over rather than being copied.
    void Add(Batch&& later) {
        if (later.clear) {
            *this = std::move(later);
            return;
        }
        later.values.merge(values);
        values = std::move(later.values);
        later.values.clear();
        upTo = later.upTo;
    }
};

class MemoryStore final : public IntStore {
public:
    explicit MemoryStore(bool saving) : saving_(saving) {}
    std::optional<int32_t> Get(std::string_view key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }
    bool Set(std::string_view key, int32_t value) override {
        values_.insert_or_assign(std::string(key), value);
        return saving_;
    }
    bool Clear() override {
        values_.clear();
        return saving_;
    }
    bool saving() const override { return saving_; }
    std::vector<std::pair<std::string, int32_t>> All() const override { return {values_.begin(), values_.end()}; }
    std::filesystem::path File() const override { return {}; }

private:
    ValueMap values_;
    bool saving_;
};

// The game's thread and the writer share no lock: a frame's end puts its values in a one-slot
// mailbox with an atomic exchange (folding them into frames the writer has not taken yet), and
// calls the writer awake only when it sleeps. The game's thread waits for the writer only when it
// asks to (WaitUntilSaved, and the exit's retry); a writer stuck in a slow sync, or put off the
// processor while it holds its own state, never holds up a frame.
class SqliteStore final : public IntStore {
public:
    // db is open for writing, or read-only with the reason in notSaving; the writer opens the
    // file for writing when it can.
    SqliteStore(Db db, fs::path file, ValueMap values, Log& log, std::optional<std::string> notSaving,
                IntStore::Writer writer)
        : db_(std::move(db)), file_(std::move(file)), log_(log), values_(std::move(values)),
          reported_(notSaving.has_value()), writable_(!notSaving), threaded_(writer == IntStore::Writer::OwnThread),
          failure_(notSaving), reason_(notSaving.value_or("")), failing_(notSaving.has_value()) {
        if (writable_) PrepareStatements();
        if (threaded_) writer_ = std::thread([this] { WriterLoop(); });
    }

    ~SqliteStore() override {
        // The exit's retry: whatever is still waiting, and what a failed write kept, get one more
        // try before the store goes.
        WaitFor(HandOver());
        if (threaded_) {
            stop_.store(true);
            Wake();
            looking_.notify_one();
            writer_.join();
        }
        delete mailbox_.load();
        delete spare_.load();
        const size_t unsaved = carry_.empty() ? 0 : carry_.values.size() + (carry_.clear ? 1 : 0);
        if (unsaved > 0)
            log_.Error("Progress store " + file_.string() + ": " + std::to_string(unsaved) +
                       " changes could not be saved before the game closed (" + failure_.value_or("") + ")");
    }

    std::optional<int32_t> Get(std::string_view key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }

    bool Set(std::string_view key, int32_t value) override {
        // A key set before keeps its node: no allocation for the value the game sees.
        if (const auto it = values_.find(key); it != values_.end()) it->second = value;
        else values_.emplace(std::string(key), value);
        if (const auto it = pending_.values.find(key); it != pending_.values.end()) it->second = value;
        else pending_.values.emplace(std::string(key), value);
        return !reported_;
    }

    bool Clear() override {
        values_.clear();
        pending_ = Batch{true, {}, 0};
        return !reported_;
    }

    void EndFrame() override {
        if (!pending_.empty()) HandOver();
        if (failing_.load(std::memory_order_acquire) != reported_) Report();
    }

    bool WaitUntilSaved() override {
        EndFrame();
        WaitFor(handed_);
        Report();
        return !failing_.load(std::memory_order_acquire);
    }

    bool saving() const override { return !reported_; }

    std::vector<std::pair<std::string, int32_t>> All() const override { return {values_.begin(), values_.end()}; }
    std::filesystem::path File() const override { return file_; }

private:
    // ---- on the main thread

    // Hands the values set since the last frame end to the writer, laid over any frames it has not
    // taken yet (the writer commits whole frames, one or more at a time). Returns the number of
    // this frame end, for WaitFor.
    uint64_t HandOver() {
        pending_.upTo = ++handed_;
        Batch* box = mailbox_.exchange(nullptr, std::memory_order_acq_rel);
        if (box) {
            box->Add(std::move(pending_));
        } else {
            box = spare_.exchange(nullptr, std::memory_order_acq_rel);
            if (!box) box = new Batch;
            std::swap(*box, pending_);
        }
        pending_ = Batch{};
        // Sequentially consistent with the writer's going to sleep: either it sees the mailbox
        // full, or this sees it idle and wakes it.
        mailbox_.store(box);
        if (!threaded_) WriteWaiting();
        else if (idle_.load()) Wake();
        return handed_;
    }

    // Until the writer has tried to commit everything up to frame end number upTo.
    void WaitFor(uint64_t upTo) {
        if (!threaded_) return;
        if (tried_.load(std::memory_order_acquire) < upTo) looking_.notify_one();
        for (uint64_t tried = tried_.load(std::memory_order_acquire); tried < upTo;
             tried = tried_.load(std::memory_order_acquire))
            tried_.wait(tried, std::memory_order_acquire);
    }

    // Says on log, once each way, when the writer stops and starts saving again.
    void Report() {
        const bool failing = failing_.load(std::memory_order_acquire);
        if (failing == reported_) return;
        if (failing) {
            std::string why;
            {
                std::lock_guard lock(reasonMutex_);
                why = reason_;
            }
            log_.Error("Progress store " + file_.string() + ": progress is not being saved (" + why +
                       "); the values are kept and saving is tried again");
        } else {
            log_.Info("Progress store " + file_.string() + ": progress is being saved again");
        }
        reported_ = failing;
    }

    // ---- on either side

    void Wake() {
        wakeups_.fetch_add(1);
        wakeups_.notify_one();
    }

    // ---- on the writer thread (on the game's thread when there is none)

    void WriterLoop() {
        using Clock = std::chrono::steady_clock;
        auto look = kFirstLook;
        auto lastWrite = Clock::now();
        for (;;) {
            if (WriteWaiting()) {
                look = kFirstLook;
                lastWrite = Clock::now();
                continue;
            }
            if (stop_.load()) return;
            if (Clock::now() - lastWrite < kStayAwake) {
                // A notify that comes between the look and the wait is lost: it costs one look.
                std::unique_lock lock(lookMutex_);
                looking_.wait_for(lock, look, [&] { return mailbox_.load() || stop_.load(); });
                look = std::min(look * 2, kLastLook);
                continue;
            }
            idle_.store(true);
            const uint32_t seen = wakeups_.load();
            // Looked at again after saying it is idle: a frame handed over in between is seen here,
            // or its frame end saw the writer idle and counts a wake-up past `seen`.
            if (!mailbox_.load() && !stop_.load()) wakeups_.wait(seen);
            idle_.store(false);
            lastWrite = Clock::now();
        }
    }

    // Takes what the game handed over and commits it in one transaction, with whatever a failed
    // write kept (under it). False when the mailbox was empty.
    bool WriteWaiting() {
        Batch* box = mailbox_.exchange(nullptr, std::memory_order_acq_rel);
        if (!box) return false;
        const uint64_t upTo = box->upTo;
        carry_.Add(std::move(*box));
        *box = Batch{};
        delete spare_.exchange(box, std::memory_order_acq_rel);
        // A frame end with nothing new (the exit's) retries what a failed write kept, if anything.
        if (!carry_.empty()) {
            std::optional<std::string> failure = Write(carry_);
            if (!failure) carry_ = Batch{};
            if (failure != failure_) {
                {
                    std::lock_guard lock(reasonMutex_);
                    reason_ = failure.value_or("");
                }
                failing_.store(failure.has_value(), std::memory_order_release);
                failure_ = std::move(failure);
            }
        }
        tried_.store(upTo, std::memory_order_release);
        if (threaded_) tried_.notify_all();
        return true;
    }

    void PrepareStatements() {
        upsert_ = Prepare(db_.get(), "INSERT OR REPLACE INTO progress (key, value, checksum) VALUES (?1, ?2, ?3)");
        clear_ = Prepare(db_.get(), "DELETE FROM progress");
    }

    // Opens the file for writing after a start that could only read it.
    std::optional<std::string> OpenForWriting() {
        upsert_.reset();
        clear_.reset();
        db_.reset();
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        Db db(raw);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(raw, 1);
            sqlite3_busy_timeout(raw, kBusyTimeoutMs);
            rc = sqlite3_exec(raw, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) return Reason(raw, rc);
        if (sqlite3_db_readonly(raw, "main") == 1) return WriteProblem(file_);
        sqlite3_exec(raw, kWritePragmas, nullptr, nullptr, nullptr);
        db_ = std::move(db);
        writable_ = true;
        PrepareStatements();
        return std::nullopt;
    }

    std::optional<std::string> Write(const Batch& batch) {
        if (!writable_)
            if (auto why = OpenForWriting()) return why;
        int rc = SQLITE_OK;
        std::optional<std::string> failure = Commit(batch, rc);
        if (failure && IsWriteTrouble(rc)) {
            // A log grown to its checkpoint can fill the last of a disk that has room for the
            // store itself: fold it into the file, cut it to nothing, and try once more.
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            failure = Commit(batch, rc);
        }
        return failure;
    }

    // One transaction for the whole batch: all of it is committed or none.
    std::optional<std::string> Commit(const Batch& batch, int& rc) {
        sqlite3* db = db_.get();
        if (!upsert_ || !clear_) return std::string(sqlite3_errmsg(db));
        auto step = [&](sqlite3_stmt* s) {
            errno = 0;
            rc = sqlite3_step(s);
            const int osError = errno;
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return rc == SQLITE_DONE ? std::optional<std::string>() : Reason(db, rc, osError);
        };
        auto exec = [&](const char* sql) {
            errno = 0;
            rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            const int osError = errno;
            return rc == SQLITE_OK ? std::optional<std::string>() : Reason(db, rc, osError);
        };
        std::optional<std::string> failure = exec("BEGIN IMMEDIATE");
        if (!failure && batch.clear) failure = step(clear_.get());
        for (auto it = batch.values.begin(); !failure && it != batch.values.end(); ++it) {
            const std::string& key = it->first;
            // An empty key's data pointer is still a valid one: SQLite would take null for NULL.
            sqlite3_bind_text64(upsert_.get(), 1, key.c_str(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_int(upsert_.get(), 2, it->second);
            sqlite3_bind_int64(upsert_.get(), 3, RowChecksum(key, it->second));
            failure = step(upsert_.get());
        }
        if (!failure) failure = exec("COMMIT");
        // SQLite rolls most failed commits back itself; make sure none is left open.
        if (failure && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure;
    }

    // Declared first so that the statements are finalized before the connection closes. The
    // connection and statements belong to the writer thread once it runs.
    Db db_;
    Statement upsert_;
    Statement clear_;
    fs::path file_;
    Log& log_;

    // The game's thread's own.
    ValueMap values_;   // what the game sees
    Batch pending_;     // set since the last frame end
    uint64_t handed_ = 0;  // frame ends handed over
    bool reported_;     // the log has said that saving stopped

    // The writer's own (the game's thread's when there is none, and after the writer has ended).
    bool writable_;
    const bool threaded_;  // a writer thread commits; otherwise the frame's end does
    Batch carry_;  // what a failed write kept, committed with the next frames
    std::optional<std::string> failure_;  // why the last write failed; empty once one went through

    // After a write the writer stays awake for a while and looks in the mailbox at growing
    // intervals, so that a game saving frame after frame never has to call it awake: that call,
    // a system call that puts a thread beside the game's, was the dearest part of a frame's end.
    static constexpr std::chrono::milliseconds kFirstLook{1};
    static constexpr std::chrono::milliseconds kLastLook{16};
    static constexpr std::chrono::seconds kStayAwake{2};

    // Between the two. The mailbox holds the frames handed over and not yet taken; the spare is
    // an empty batch the writer gives back, so that saving every frame allocates no batches.
    std::atomic<Batch*> mailbox_{nullptr};
    std::atomic<Batch*> spare_{nullptr};
    std::atomic<uint64_t> tried_{0};     // the last frame end the writer has tried to commit
    std::atomic<uint32_t> wakeups_{0};   // counted to call a sleeping writer awake
    std::atomic<bool> idle_{false};      // the writer sleeps, or is about to
    std::atomic<bool> stop_{false};
    std::mutex lookMutex_;               // the writer's alone: for its timed looks
    std::condition_variable looking_;    // shortens a look when the game waits for the writer
    std::mutex reasonMutex_;             // taken only when saving stops or starts again
    std::string reason_;                 // failure_ for the game's thread's message
    std::atomic<bool> failing_;
    std::thread writer_;
};

} // namespace

std::unique_ptr<IntStore> IntStore::InMemory(Log&) { return std::make_unique<MemoryStore>(true); }

std::unique_ptr<IntStore> IntStore::Open(const std::filesystem::path& folder, Log& log, Writer writer) {
    const std::string unsaved = "; progress will not be saved this session";
    auto memory = [] { return std::make_unique<MemoryStore>(false); };
    if (folder.empty()) {
        log.Error("Progress store: no data folder" + unsaved);
        return memory();
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        log.Error("Progress store: cannot create the data folder " + folder.string() + " (" + ec.message() + ")" +
                  unsaved);
        return memory();
    }

    const fs::path file = folder / kFileName;
    const bool exists = fs::exists(file, ec);
    if (ec) {
        log.Error("Progress store " + file.string() + " cannot be opened (" + ec.message() + ")" + unsaved);
        return memory();
    }
    if (!exists && !CreateFresh(file, log)) return memory();

    if (const fs::path wal = WithSuffix(file, "-wal"); fs::exists(wal, ec))
        if (const auto damage = LogDamage(file, wal)) {
            const fs::path copy = WithSuffix(WithSuffix(file, ".damaged-" + Timestamp()), "-wal");
            fs::copy_file(wal, copy, fs::copy_options::overwrite_existing, ec);
            log.Error("Progress store " + file.string() + ": its log " + wal.string() + " is damaged (" + *damage +
                      "); " + (ec ? "it could not be copied aside (" + ec.message() + ")" : "kept a copy at " + copy.string()) +
                      " and opened the store with the frames before the damage");
        }

    ValueMap carried;
    Inspection found = Inspect(file);
    if (!found.damage.empty()) {
        found.db.reset();
        const fs::path aside = MoveAside(file, ec);
        if (ec) {
            log.Error("Progress store " + file.string() + " is damaged (" + found.damage +
                      ") and could not be moved aside (" + ec.message() + "); it is left as it is" + unsaved);
            return memory();
        }
        carried = ReadWhatCan(aside);
        log.Error("Progress store " + file.string() + " is damaged (" + found.damage + "); moved it aside to " +
                  aside.string() + " and started a fresh store" +
                  (carried.empty() ? std::string() : " with the " + std::to_string(carried.size()) + " values it still held"));
        if (!CreateFresh(file, log)) {
            auto store = memory();
            for (auto& [key, value] : carried) store->Set(key, value);
            return store;
        }
        found = Inspect(file);
        // A store we have just made should never look damaged; if it does, leave it for a person.
        if (!found.damage.empty()) found.failure = found.damage;
    }
    std::optional<std::string> notSaving;
    if (!found.failure.empty() && found.writeTrouble) {
        const std::string why = found.failure;
        found = InspectReadOnly(file);
        if (found.db && found.damage.empty()) {
            log.Warning("Progress store " + file.string() + " cannot be written now (" + why +
                        "); the saved progress is read and saving resumes when it can");
            notSaving = why;
        } else {
            found.failure = why;
        }
    }
    if (!found.failure.empty() || !found.damage.empty() || !found.db) {
        log.Error("Progress store " + file.string() + " cannot be opened (" + found.failure + found.damage + ")" + unsaved);
        return memory();
    }
    if (found.readOnly && !notSaving) {
        notSaving = "read-only: " + WriteProblem(file);
        log.Warning("Progress store " + file.string() + " is read-only (" + WriteProblem(file) +
                    "); changes will not be saved");
    }
    auto store = std::make_unique<SqliteStore>(std::move(found.db), file, std::move(found.values), log, notSaving, writer);
    if (!carried.empty()) {
        for (auto& [key, value] : carried) store->Set(key, value);
        store->WaitUntilSaved();
    }
    return store;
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
