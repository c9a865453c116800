#include "Platform/UserDefaults.h"

#include "Platform/AppFolders.h"
#include "Platform/Base64.h"
#include "Platform/FileIO.h"
#include "Platform/Logger.h"
#include "Platform/UTF8.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

namespace {

using nlohmann::json;

// Each value is an object with one key naming its kind, so that bytes, integers and
// floating-point numbers keep their kind across a write and a read.
json encodeValue(const DefaultsValue& value);

json encodeDictionary(const DefaultsDictionary& values) {
    json object = json::object();
    for (const auto& [key, value] : values) object[key] = encodeValue(value);
    return object;
}

json encodeValue(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) return {{"bool", v}};
            else if constexpr (std::is_same_v<T, std::int64_t>) return {{"integer", v}};
            else if constexpr (std::is_same_v<T, double>) return {{"double", v}};
            else if constexpr (std::is_same_v<T, std::string>) return {{"string", v}};
            else if constexpr (std::is_same_v<T, DefaultsData>) return {{"data", base64Encode(v.bytes)}};
            else if constexpr (std::is_same_v<T, DefaultsArray>) {
                json items = json::array();
                for (const auto& item : v) items.push_back(encodeValue(item));
                return {{"array", std::move(items)}};
            } else return {{"dictionary", encodeDictionary(v)}};
        },
        value.storage());
}

DefaultsValue decodeValue(const json& node);

DefaultsDictionary decodeDictionary(const json& object) {
    if (!object.is_object()) throw std::runtime_error("a dictionary is not a JSON object");
    DefaultsDictionary values;
    for (const auto& [key, node] : object.items()) values.emplace(key, decodeValue(node));
    return values;
}

DefaultsValue decodeValue(const json& node) {
    if (!node.is_object() || node.size() != 1) throw std::runtime_error("a value is not an object with one kind");
    // The iterator is kept: a reference into items().begin()'s temporary would dangle.
    const auto entry = node.begin();
    const std::string& kind = entry.key();
    const json& v = entry.value();
    if (kind == "bool" && v.is_boolean()) return v.get<bool>();
    if (kind == "integer" && v.is_number_integer()) return v.get<std::int64_t>();
    if (kind == "double" && v.is_number()) return v.get<double>();
    if (kind == "string" && v.is_string()) return v.get<std::string>();
    if (kind == "data" && v.is_string()) {
        auto bytes = base64Decode(v.get<std::string>());
        if (!bytes) throw std::runtime_error("bytes are not base64");
        return DefaultsData{std::move(*bytes)};
    }
    if (kind == "array" && v.is_array()) {
        DefaultsArray items;
        for (const auto& item : v) items.push_back(decodeValue(item));
        return items;
    }
    if (kind == "dictionary") return decodeDictionary(v);
    throw std::runtime_error("a value of kind \"" + kind + "\" is malformed");
}

// Why the file could not hold the value, or nothing when it can. JSON has no form for
// a number that is not finite, and its text must be UTF-8.
std::optional<std::string> unwritable(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                if (!std::isfinite(v)) return "it holds a number that is not finite";
            } else if constexpr (std::is_same_v<T, std::string>) {
                if (!UTF8::isValid(v)) return "it holds text that is not UTF-8";
            } else if constexpr (std::is_same_v<T, DefaultsArray>) {
                for (const auto& item : v)
                    if (auto why = unwritable(item)) return why;
            } else if constexpr (std::is_same_v<T, DefaultsDictionary>) {
                for (const auto& [key, item] : v) {
                    if (!UTF8::isValid(key)) return "it holds a dictionary key that is not UTF-8";
                    if (auto why = unwritable(item)) return why;
                }
            }
            return std::nullopt;
        },
        value.storage());
}

// What a settings file holds: the entries that decode, and the others as written.
struct FileContent {
    DefaultsDictionary values;
    std::map<std::string, json> unreadable;
};

// Entry by entry, so that one entry that does not decode (a value written by a later
// version, a hand edit) costs that entry alone. Throws std::runtime_error when the
// text is not a JSON object at all.
FileContent readEntries(std::string_view text, const std::filesystem::path& file, bool report) {
    json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::exception& error) {
        throw std::runtime_error(error.what());
    }
    if (!parsed.is_object()) throw std::runtime_error("the settings are not a JSON object");
    FileContent content;
    for (auto& [key, node] : parsed.items()) {
        try {
            content.values.emplace(key, decodeValue(node));
        } catch (const std::exception& error) {
            if (report)
                consoleLog("[XMLVimbo] The setting \"" + key + "\" in \"" + file.string() +
                           "\" cannot be read and is left out: " + error.what());
            content.unreadable.emplace(key, std::move(node));
        }
    }
    return content;
}

// An exclusive flock(2) on a file of its own, held for the object's life. The
// settings file itself cannot carry the lock: every write replaces it with a new
// file. Without a lock file (a read-only folder) the write goes ahead unlocked, and
// will most likely fail on its own.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_); // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_;
};

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path named = file;
    named += std::string(suffix);
    return named;
}

// Moves the file out of the way under the first free name of "<file>.invalid",
// "<file>.invalid-2", … Called with the lock held, so no other copy of the program
// takes the same name meanwhile.
void setAside(const std::filesystem::path& file) {
    std::filesystem::path aside = withSuffix(file, ".invalid");
    std::error_code error;
    for (int suffix = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++suffix)
        aside = withSuffix(file, ".invalid-" + std::to_string(suffix));
    std::filesystem::rename(file, aside);
    consoleLog("[XMLVimbo] Kept the settings file that could not be read as \"" + aside.string() + "\"");
}

// The file's content before a write. A missing file holds nothing; one whose content
// cannot be read as settings (or that is not a file) is set aside and holds nothing.
// A file that could not be read for another reason (no permission, an I/O error)
// fails the write, so that settings that may be fine are never replaced.
FileContent contentBeforeWrite(const std::filesystem::path& file) {
    std::string text;
    try {
        text = readFile(file);
    } catch (const FileError& error) {
        if (error.code() == ENOENT) return {};
        if (error.code() != EISDIR && error.code() != EINVAL) throw;
        setAside(file);
        return {};
    }
    try {
        return readEntries(text, file, false);
    } catch (const std::runtime_error&) {
        setAside(file);
        return {};
    }
}

std::string encodeContent(const FileContent& content) {
    json object = encodeDictionary(content.values);
    for (const auto& [key, node] : content.unreadable) object[key] = node;
    return object.dump(2);
}

} // namespace

std::string UserDefaults::encode(const DefaultsDictionary& values) { return encodeDictionary(values).dump(2); }

DefaultsDictionary UserDefaults::decode(std::string_view text) {
    json parsed;
    try {
        parsed = json::parse(text);
    } catch (const json::exception& error) {
        throw std::runtime_error(error.what());
    }
    return decodeDictionary(parsed);
}

UserDefaults::UserDefaults(std::optional<std::filesystem::path> file) : file_(std::move(file)) {
    if (!file_) return;
    try {
        values_ = readEntries(readFile(*file_), *file_, true).values;
    } catch (const FileError& error) {
        if (error.code() == ENOENT) return;
        consoleLog(std::string("[XMLVimbo] Could not read the settings: ") + error.what());
    } catch (const std::exception& error) {
        consoleLog("[XMLVimbo] The settings file \"" + file_->string() + "\" is malformed: " + error.what());
    }
}

std::unique_ptr<UserDefaults> UserDefaults::inMemory() { return std::unique_ptr<UserDefaults>(new UserDefaults(std::nullopt)); }

std::unique_ptr<UserDefaults> UserDefaults::persistent(std::filesystem::path file) {
    return std::unique_ptr<UserDefaults>(new UserDefaults(std::move(file)));
}

std::filesystem::path UserDefaults::standardFile() { return AppFolders::config() / "defaults.json"; }

UserDefaults& UserDefaults::standard() {
    static const std::unique_ptr<UserDefaults> instance = persistent(standardFile());
    return *instance;
}

std::optional<DefaultsValue> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    return std::nullopt;
}

void UserDefaults::set(const std::string& key, DefaultsValue value) {
    std::optional<std::string> why = UTF8::isValid(key) ? unwritable(value) : "its key is not UTF-8";
    if (why) throw std::invalid_argument("Cannot store the setting \"" + UTF8::repaired(key) + "\": " + *why + ".");
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, value);
    pending_.insert_or_assign(key, std::move(value));
    save();
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    // Written even when this store holds no value: another process may have stored one.
    pending_.insert_or_assign(key, std::nullopt);
    save();
}

void UserDefaults::registerDefaults(const DefaultsDictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

void UserDefaults::save() {
    if (!file_) {
        pending_.clear();
        return;
    }
    try {
        std::error_code ignored;
        if (file_->has_parent_path()) std::filesystem::create_directories(file_->parent_path(), ignored);
        FileLock lock(withSuffix(*file_, ".lock"));
        FileContent content = contentBeforeWrite(*file_);
        for (auto& [key, change] : pending_) {
            content.unreadable.erase(key);
            if (change) content.values.insert_or_assign(key, *change);
            else content.values.erase(key);
        }
        writeFileAtomically(*file_, encodeContent(content));
        values_ = std::move(content.values);
        pending_.clear();
    } catch (const std::exception& error) {
        consoleLog(std::string("[XMLVimbo] Could not save the settings: ") + error.what());
    }
}

} // namespace Platform
