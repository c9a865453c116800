/*
 * Turns the custom template list into one JSON array of objects and back, and keeps it under one
 * user-defaults key. Loading decodes the stored data and gives an empty list when nothing is
 * stored or the data fails to decode. Saving encodes first. Before it overwrites a stored value
 * that no longer decodes, it copies that value to a backup key. The check in save runs the same
 * full decoding as load, so the two agree on what counts as unreadable.
 */
#include "DocumentEngine/TemplateStore.h"

#include "DocumentEngine/JSONCoding.h"
#include "DocumentEngine/SandboxUtilities.h"

#include "Platform/Logger.h"

namespace DocumentEngine {

namespace {

using JSONCoding::JSON;

// The file type and the extension are checked before the other fields are read; an unknown type
// name or a rejected extension throws CodingError.
DocumentTemplate decodeTemplate(const JSON& object) {
    const std::string& typeName = JSONCoding::requiredString(object, "fileType");
    auto fileType = FileType::fromRawValue(typeName);
    if (!fileType) throw CodingError(CodingError::Direction::decoding, "\"" + typeName + "\" is not a file type");
    // The extension becomes part of a file name.
    const std::string& extension = JSONCoding::requiredString(object, "fileExtension");
    if (!SandboxUtilities::isPlainFileExtension(extension))
        throw CodingError(CodingError::Direction::decoding,
                          "the file extension \"" + extension + "\" holds \"/\", \"..\" or a NUL character");
    return DocumentTemplate(JSONCoding::requiredString(object, "id"), *fileType,
                            JSONCoding::requiredString(object, "displayName"),
                            JSONCoding::requiredString(object, "description"),
                            JSONCoding::requiredString(object, "symbolName"),
                            JSONCoding::requiredString(object, "boilerplate"),
                            JSONCoding::requiredBoolean(object, "isBuiltIn"), extension);
}

// One template that fails to decode throws out of the loop, so the list is all or nothing and load
// never returns part of it.
std::vector<DocumentTemplate> decodeTemplates(std::string_view bytes) {
    std::vector<DocumentTemplate> templates;
    for (const JSON& object : JSONCoding::decodeArray(bytes)) templates.push_back(decodeTemplate(object));
    return templates;
}

// Writes each of the eight fields that decodeTemplate reads, under the same keys, so a saved list
// reads back as it was saved.
std::string encodeTemplates(const std::vector<DocumentTemplate>& templates) {
    JSON array = JSON::array();
    for (const auto& record : templates) {
        JSON object = JSON::object();
        object["id"] = record.id;
        object["fileType"] = record.fileType.rawValue();
        object["displayName"] = record.displayName;
        object["description"] = record.description;
        object["symbolName"] = record.symbolName;
        object["boilerplate"] = record.boilerplate;
        object["isBuiltIn"] = record.isBuiltIn;
        object["fileExtension"] = record.fileExtension;
        array.push_back(std::move(object));
    }
    return JSONCoding::encode(array);
}

// True only for a data value whose bytes decode as a whole list; a value of any other kind counts
// as unreadable, so save backs it up too.
bool decodes(const Platform::DefaultsValue& stored) {
    const auto* data = stored.get<Platform::DefaultsData>();
    if (!data) return false;
    try {
        decodeTemplates(data->bytes);
        return true;
    } catch (const CodingError&) {
        return false;
    }
}

} // namespace

UserDefaultsTemplateStore::UserDefaultsTemplateStore(Platform::UserDefaults& defaults, std::string key)
    : defaults_(defaults), key_(std::move(key)) {}

std::vector<DocumentTemplate> UserDefaultsTemplateStore::load() const {
    auto stored = defaults_.data(key_);
    // No value under the key is an empty list, not an error.
    if (!stored) return {};
    try {
        return decodeTemplates(stored->bytes);
    } catch (const CodingError& error) {
        Platform::consoleLog(std::string("[XMLVimbo] Failed to decode custom templates: ") + error.what());
        return {};
    }
}

void UserDefaultsTemplateStore::save(const std::vector<DocumentTemplate>& templates) {
    std::string encoded;
    try {
        encoded = encodeTemplates(templates);
    } catch (const CodingError& error) {
        Platform::consoleLog(std::string("[XMLVimbo] Failed to encode custom templates: ") + error.what());
        return;
    }
    // Runs on every save. Once the encoded list has replaced the unreadable value, the key decodes
    // again and later saves skip this, so each unreadable value is backed up once.
    if (auto stored = defaults_.object(key_); stored && !decodes(*stored)) {
        // The manager started without these templates; they are still the user's.
        std::string backupKey = key_ + ".unreadable";
        // With key "t" it tries "t.unreadable", then "t.unreadable-2", "t.unreadable-3" and so on
        // until a key is free, so an earlier backup is never overwritten.
        for (int suffix = 2; defaults_.object(backupKey); ++suffix)
            backupKey = key_ + ".unreadable-" + std::to_string(suffix);
        defaults_.set(backupKey, *stored);
        Platform::consoleLog("[XMLVimbo] Kept the custom templates that could not be read under \"" + backupKey + "\"");
    }
    // Written only after the backup, so the unreadable value is kept somewhere at every moment.
    defaults_.set(key_, Platform::DefaultsData{std::move(encoded)});
}

} // namespace DocumentEngine
