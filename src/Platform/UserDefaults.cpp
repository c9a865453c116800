#include "Platform/UserDefaults.h"

#include "Platform/AppFolders.h"
#include "Platform/Base64.h"
#include "Platform/FileIO.h"
#include "Platform/Logger.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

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
    const auto& [kind, v] = *node.items().begin();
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
        values_ = decode(readFile(*file_));
    } catch (const FileError& error) {
        if (error.code() == ENOENT) return;
        consoleLog(std::string("[XMLVimbo] Could not read the settings: ") + error.what());
        setAsideUnreadableFile_ = true;
    } catch (const std::exception& error) {
        consoleLog("[XMLVimbo] The settings file \"" + file_->string() + "\" is malformed: " + error.what());
        setAsideUnreadableFile_ = true;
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
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
    save();
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values_.erase(key)) save();
}

void UserDefaults::registerDefaults(const DefaultsDictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) registered_.insert_or_assign(key, value);
}

void UserDefaults::save() {
    if (!file_) return;
    try {
        if (setAsideUnreadableFile_) {
            std::filesystem::path aside = *file_;
            aside += ".invalid";
            std::filesystem::rename(*file_, aside);
            setAsideUnreadableFile_ = false;
        }
        writeFileAtomically(*file_, encode(values_));
    } catch (const std::exception& error) {
        consoleLog(std::string("[XMLVimbo] Could not save the settings: ") + error.what());
    }
}

} // namespace Platform
