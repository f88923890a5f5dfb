// PlayerPrefsStore over SQLite: table prefs(key, type, value) in WAL mode, synchronous=NORMAL,
// committed values mirrored in memory, pending writes applied in one transaction per Save.
#include "engine/storage/PlayerPrefsStore.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/storage/IOExceptions.h"

namespace QuarnEngine {

namespace {

using Value = std::variant<std::int32_t, float, std::string>;

// Stored in the type column; the variant's index.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";

// Sets a statement's text parameter from any bytes (embedded zero bytes included).
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
              : std::string();
}

}  // namespace

struct PlayerPrefsStore::Impl {
  std::string folder;
  std::string file;
  mutable std::mutex mutex;

  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* clear = nullptr;
  std::string openError;
  int openCode = SQLITE_OK;  // the primary result code of the failed step
  std::string damagedCopy;

  // What the file holds as of the last successful open or Save.
  std::map<std::string, Value, std::less<>> committed;
  // Writes since then: a value, or nullopt for a deleted key. Applied after clearAll.
  std::map<std::string, std::optional<Value>, std::less<>> pending;
  bool clearAll = false;

  ~Impl() { Close(); }

  void Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(clear);
    upsert = remove = clear = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string DbError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Fail(std::string message) {
    openCode = db ? (sqlite3_errcode(db) & 0xff) : SQLITE_NOMEM;
    openError = std::move(message);
    Close();
    return false;
  }

  // The file is there but is no settings database, or a damaged one (cut short, overwritten).
  bool Damaged() const {
    std::error_code ec;
    return (openCode == SQLITE_NOTADB || openCode == SQLITE_CORRUPT) &&
           std::filesystem::exists(file, ec);
  }

  // Moves a damaged file (with its journal files) aside under a name that says so, never
  // deleting it; false when it cannot be moved.
  bool MoveAside() {
    namespace fs = std::filesystem;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target;
    std::error_code ec;
    for (int n = 1;; ++n) {
      target = folder + "/PlayerPrefs.damaged-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") +
               ".sqlite";
      if (!fs::exists(target, ec)) break;
    }
    fs::rename(file, target, ec);
    if (ec) return false;
    for (const char* side : {"-wal", "-shm"}) {
      std::error_code sideError;
      if (fs::exists(file + side, sideError)) fs::rename(file + side, target + side, sideError);
    }
    damagedCopy = target;
    return true;
  }

  // Opens the file, creates the table and reads every entry into `committed`. On failure the
  // store stays closed, `openError` says why, and nothing on disk was changed.
  bool TryOpen() {
    if (folder.empty()) return Fail("no persistent data folder is set");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Fail("cannot create the folder: " + ec.message());
    if (sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      return Fail(DbError());
    // Another store on the same file (a second process, a test) may hold the write lock briefly.
    sqlite3_busy_timeout(db, 5000);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
      if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(DbError());
    }
    std::map<std::string, Value, std::less<>> loaded;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr) !=
        SQLITE_OK)
      return Fail(DbError());
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      std::string key = ColumnText(select, 0);
      switch (sqlite3_column_int(select, 1)) {
        case kInt:
          loaded[key] = static_cast<std::int32_t>(sqlite3_column_int64(select, 2));
          break;
        case kFloat:
          // SQLite keeps a NaN as NULL.
          loaded[key] = sqlite3_column_type(select, 2) == SQLITE_NULL
                            ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(sqlite3_column_double(select, 2));
          break;
        case kString:
          loaded[key] = ColumnText(select, 2);
          break;
        default:
          break;  // written by something else: not ours to interpret, left in place
      }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Fail(DbError());
    const char* upsertSql =
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v2(db, upsertSql, -1, &upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, "DELETE FROM prefs", -1, &clear, nullptr) != SQLITE_OK)
      return Fail(DbError());
    committed = std::move(loaded);
    openError.clear();
    return true;
  }

  // The value a read sees: pending writes first, then (unless cleared) the committed values.
  const Value* Find(std::string_view key) const {
    if (auto it = pending.find(key); it != pending.end())
      return it->second ? &*it->second : nullptr;
    if (clearAll) return nullptr;
    auto it = committed.find(key);
    return it == committed.end() ? nullptr : &it->second;
  }

  template <class T>
  const T* FindAs(std::string_view key) const {
    const Value* value = Find(key);
    return value ? std::get_if<T>(value) : nullptr;
  }

  void Set(std::string_view key, Value value) {
    std::lock_guard lock(mutex);
    auto it = pending.find(key);
    if (it == pending.end()) it = pending.emplace(std::string(key), std::nullopt).first;
    it->second = std::move(value);
  }

  // Runs one statement to completion; false on error.
  bool Step(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
  }

  bool WritePending() {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = !clearAll || Step(clear);
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
      const std::string& key = it->first;
      if (!it->second) {
        ok = BindText(remove, 1, key) == SQLITE_OK && Step(remove);
        continue;
      }
      const Value& value = *it->second;
      int rc = BindText(upsert, 1, key);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
      if (rc == SQLITE_OK) {
        if (auto* i = std::get_if<std::int32_t>(&value))
          rc = sqlite3_bind_int(upsert, 3, *i);
        else if (auto* f = std::get_if<float>(&value))
          rc = sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        else
          rc = BindText(upsert, 3, std::get<std::string>(value));
      }
      ok = rc == SQLITE_OK && Step(upsert);
      if (rc != SQLITE_OK) {
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
      }
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    std::string error = DbError();
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    openError = error;
    return false;
  }
};

PlayerPrefsStore::PlayerPrefsStore(std::string folder) : impl_(std::make_unique<Impl>()) {
  impl_->folder = std::move(folder);
  if (!impl_->folder.empty()) impl_->file = impl_->folder + "/" + kFileName;
  if (impl_->TryOpen()) return;
  // A damaged file would fail every save of this run and lose what the player earns: it goes
  // aside (kept whole for whoever wants to look at it) and a new file is started.
  if (impl_->Damaged()) {
    const std::string reason = impl_->openError;
    if (impl_->MoveAside() && impl_->TryOpen()) {
      Debug::LogError("PlayerPrefs: the settings file '" + impl_->file + "' is damaged (" + reason +
                      "); it was moved aside to '" + impl_->damagedCopy +
                      "' and a new settings file was started.");
      return;
    }
  }
  Debug::LogError("PlayerPrefs: cannot open the settings file '" + impl_->file + "' (" +
                  impl_->openError + "); values are kept in memory until a save succeeds.");
}

PlayerPrefsStore::~PlayerPrefsStore() = default;

const std::string& PlayerPrefsStore::folder() const {
  return impl_->folder;
}
const std::string& PlayerPrefsStore::filePath() const {
  return impl_->file;
}

const std::string& PlayerPrefsStore::damagedCopy() const {
  return impl_->damagedCopy;
}

bool PlayerPrefsStore::isOpen() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->db != nullptr;
}

std::int32_t PlayerPrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::lock_guard lock(impl_->mutex);
  const std::int32_t* value = impl_->FindAs<std::int32_t>(key);
  return value ? *value : defaultValue;
}

float PlayerPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(impl_->mutex);
  const float* value = impl_->FindAs<float>(key);
  return value ? *value : defaultValue;
}

std::string PlayerPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(impl_->mutex);
  const std::string* value = impl_->FindAs<std::string>(key);
  return value ? *value : std::string(defaultValue);
}

void PlayerPrefsStore::SetInt(std::string_view key, std::int32_t value) {
  impl_->Set(key, value);
}
void PlayerPrefsStore::SetFloat(std::string_view key, float value) {
  impl_->Set(key, value);
}
void PlayerPrefsStore::SetString(std::string_view key, std::string_view value) {
  impl_->Set(key, std::string(value));
}

bool PlayerPrefsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->Find(key) != nullptr;
}

void PlayerPrefsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->pending.find(key);
  if (it == impl_->pending.end()) it = impl_->pending.emplace(std::string(key), std::nullopt).first;
  it->second.reset();
}

void PlayerPrefsStore::DeleteAll() {
  std::lock_guard lock(impl_->mutex);
  impl_->pending.clear();
  impl_->clearAll = true;
}

bool PlayerPrefsStore::HasUnsavedChanges() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->clearAll || !impl_->pending.empty();
}

void PlayerPrefsStore::Save() {
  std::lock_guard lock(impl_->mutex);
  Impl& s = *impl_;
  if (!s.clearAll && s.pending.empty()) return;
  if ((!s.db && !s.TryOpen()) || !s.WritePending()) {
    throw System::IO::IOException("PlayerPrefs: saving to '" + s.file + "' failed (" + s.openError +
                                  "); the changes are kept and the next Save tries again.");
  }
  if (s.clearAll) s.committed.clear();
  for (auto& [key, value] : s.pending) {
    if (value)
      s.committed.insert_or_assign(key, std::move(*value));
    else if (auto it = s.committed.find(key); it != s.committed.end())
      s.committed.erase(it);
  }
  s.pending.clear();
  s.clearAll = false;
}

}  // namespace QuarnEngine
