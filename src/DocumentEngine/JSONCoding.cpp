/*
 * Wraps ordered_json parsing, dumping and member lookup so that every library exception or shape
 * error becomes a CodingError. Each error is tagged as decoding or encoding and, for a member,
 * names its key.
 */
#include "DocumentEngine/JSONCoding.h"

namespace DocumentEngine::JSONCoding {

namespace {

const JSON& member(const JSON& object, const char* key) {
    // The object check comes first, so an array element that is a number or string fails here
    // before any key is looked up.
    if (!object.is_object()) throw CodingError(CodingError::Direction::decoding, "an entry is not a JSON object");
    auto found = object.find(key);
    if (found == object.end())
        throw CodingError(CodingError::Direction::decoding, std::string("the key \"") + key + "\" is missing");
    return *found;
}

CodingError wrongKind(const char* key, const char* kind) {
    return CodingError(CodingError::Direction::decoding, std::string("the value of \"") + key + "\" is not " + kind);
}

} // namespace

JSON decodeArray(std::string_view bytes) {
    JSON value;
    try {
        // A parse error from the library is rethrown with the library's message, tagged as
        // decoding.
        value = JSON::parse(bytes);
    } catch (const JSON::exception& error) {
        throw CodingError(CodingError::Direction::decoding, error.what());
    }
    if (!value.is_array()) throw CodingError(CodingError::Direction::decoding, "the value is not a JSON array");
    return value;
}

std::string encode(const JSON& value) {
    try {
        // The library's dump throws on a string that is not valid UTF-8; that becomes an encoding
        // CodingError.
        return value.dump();
    } catch (const JSON::exception& error) {
        throw CodingError(CodingError::Direction::encoding, error.what());
    }
}

const std::string& requiredString(const JSON& object, const char* key) {
    const JSON& value = member(object, key);
    if (!value.is_string()) throw wrongKind(key, "a string");
    // The result refers into `object`, so it is valid only while that JSON value lives and is
    // unchanged.
    return value.get_ref<const std::string&>();
}

bool requiredBoolean(const JSON& object, const char* key) {
    const JSON& value = member(object, key);
    if (!value.is_boolean()) throw wrongKind(key, "a Boolean");
    return value.get<bool>();
}

} // namespace DocumentEngine::JSONCoding
