#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

class DefaultsValue;
using DefaultsArray = std::vector<DefaultsValue>;
using DefaultsDictionary = std::map<std::string, DefaultsValue>;

// Raw bytes, kept apart from text so that a reader can tell the two kinds apart.
struct DefaultsData {
    std::string bytes;
    friend bool operator==(const DefaultsData&, const DefaultsData&) = default;
};

// One stored value of a known kind. Readers ask for the kind they expect and get
// nothing when the stored value is of another kind, which is how "a wrong type means
// the default" is written: `defaults.boolean("k").value_or(true)`.
class DefaultsValue {
public:
    using Storage =
        std::variant<bool, std::int64_t, double, std::string, DefaultsData, DefaultsArray, DefaultsDictionary>;

    DefaultsValue(bool value) : storage_(value) {}
    DefaultsValue(std::int64_t value) : storage_(value) {}
    DefaultsValue(int value) : storage_(std::int64_t{value}) {}
    DefaultsValue(double value) : storage_(value) {}
    DefaultsValue(std::string value) : storage_(std::move(value)) {}
    DefaultsValue(const char* value) : storage_(std::string(value)) {}
    DefaultsValue(DefaultsData value) : storage_(std::move(value)) {}
    DefaultsValue(DefaultsArray value) : storage_(std::move(value)) {}
    DefaultsValue(DefaultsDictionary value) : storage_(std::move(value)) {}

    template <typename T> const T* get() const { return std::get_if<T>(&storage_); }
    const Storage& storage() const { return storage_; }

    friend bool operator==(const DefaultsValue&, const DefaultsValue&) = default;

private:
    Storage storage_;
};

// The user's settings: a typed key-value store with registered defaults. A
// persistent store keeps its values as JSON in one file, rewritten atomically on
// every change; an in-memory store (for tests) keeps them only in memory.
//
// A key's value is the stored one, else the registered default, else none. All
// members may be called from any thread.
//
// The file may be shared by several running copies of the program. Each write
// happens under a lock on the file "<file>.lock": the file is read again, this
// store's own changes since its last write are applied to what it holds, and the
// result is written and becomes this store's view. A change made by another process
// is therefore kept (and seen here after the next write), unless this store changed
// the same key since.
class UserDefaults {
public:
    static std::unique_ptr<UserDefaults> inMemory();
    // A store backed by `file`; values already in the file are read at once, entry
    // by entry: an entry that cannot be read is reported on the console and left
    // out, and is kept in the file as written until its key is set or removed. A
    // file that cannot be read at all (not a JSON object, a folder) is reported on
    // the console and, at the next write, set aside as "<file>.invalid", or
    // "<file>.invalid-2", "-3"… when that name is taken, so its content is never
    // lost.
    static std::unique_ptr<UserDefaults> persistent(std::filesystem::path file);
    // The application's store: $XDG_CONFIG_HOME/XMLVimbo/defaults.json, where
    // XDG_CONFIG_HOME defaults to ~/.config.
    static UserDefaults& standard();
    static std::filesystem::path standardFile();

    std::optional<DefaultsValue> object(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const { return typed<bool>(key); }
    std::optional<std::int64_t> integer(const std::string& key) const { return typed<std::int64_t>(key); }
    std::optional<double> number(const std::string& key) const { return typed<double>(key); }
    std::optional<std::string> string(const std::string& key) const { return typed<std::string>(key); }
    std::optional<DefaultsData> data(const std::string& key) const { return typed<DefaultsData>(key); }
    std::optional<DefaultsArray> array(const std::string& key) const { return typed<DefaultsArray>(key); }
    std::optional<DefaultsDictionary> dictionary(const std::string& key) const {
        return typed<DefaultsDictionary>(key);
    }

    // Stores the value (and writes the file of a persistent store). A failed write is
    // reported on the console; the value stays set for this run and is written with
    // the next change.
    //
    // A value the file could not hold is refused with std::invalid_argument and
    // nothing is stored: a number that is not finite, or a key, a text or a
    // dictionary key that is not UTF-8.
    void set(const std::string& key, DefaultsValue value);
    void remove(const std::string& key);
    // Values used for keys that have nothing stored; never written to the file.
    void registerDefaults(const DefaultsDictionary& defaults);

    // The stored values as the file holds them, and back; the format is also what
    // tests of other stores may inspect.
    static std::string encode(const DefaultsDictionary& values);
    static DefaultsDictionary decode(std::string_view json); // throws std::runtime_error

private:
    explicit UserDefaults(std::optional<std::filesystem::path> file);
    template <typename T> std::optional<T> typed(const std::string& key) const {
        auto value = object(key);
        if (!value) return std::nullopt;
        if (const T* v = value->get<T>()) return *v;
        return std::nullopt;
    }
    void save(); // with mutex_ held

    mutable std::mutex mutex_;
    std::optional<std::filesystem::path> file_;
    DefaultsDictionary values_;
    // This store's sets (a value) and removals (none) not yet in the file.
    std::map<std::string, std::optional<DefaultsValue>> pending_;
    DefaultsDictionary registered_;
};

} // namespace Platform
