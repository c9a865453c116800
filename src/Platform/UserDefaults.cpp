#include "Platform/UserDefaults.h"

#include "Platform/AppFolders.h"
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

std::string base64Encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16 | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                          std::uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += alphabet[(n >> shift) & 63];
    }
    if (std::size_t rest = bytes.size() - i) {
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2) n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4 != 0) throw std::runtime_error("bytes are not base64");
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int pad = (text[i + 3] == '=') + (text[i + 2] == '=');
        if (pad && i + 4 != text.size()) throw std::runtime_error("bytes are not base64");
        std::uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            int d = k >= 4 - pad ? 0 : digit(text[i + k]);
            if (d < 0) throw std::runtime_error("bytes are not base64");
            n = n << 6 | std::uint32_t(d);
        }
        out += char(n >> 16);
        if (pad < 2) out += char(n >> 8 & 0xFF);
        if (pad < 1) out += char(n & 0xFF);
    }
    return out;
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
    if (kind == "data" && v.is_string()) return DefaultsData{base64Decode(v.get<std::string>())};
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
