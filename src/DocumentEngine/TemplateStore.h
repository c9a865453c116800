#pragma once

#include "DocumentEngine/DocumentTemplate.h"

#include "Platform/UserDefaults.h"

#include <string>
#include <vector>

namespace DocumentEngine {

// Where the custom templates live. Neither operation fails towards its caller.
class TemplateStore {
public:
    virtual ~TemplateStore() = default;
    virtual std::vector<DocumentTemplate> load() const = 0;
    // Replaces the whole stored list.
    virtual void save(const std::vector<DocumentTemplate>& templates) = 0;
};

// The list as one JSON array under one key of the user defaults, read afresh each
// time. A stored value that does not decode is reported on the console and read as
// no templates; before anything replaces it, it is moved to a backup key of its own
// (reported too), so the user's templates survive whatever made them unreadable.
// A list that cannot be encoded is reported and nothing is written.
class UserDefaultsTemplateStore final : public TemplateStore {
public:
    UserDefaultsTemplateStore(Platform::UserDefaults& defaults, std::string key);

    std::vector<DocumentTemplate> load() const override;
    void save(const std::vector<DocumentTemplate>& templates) override;

    Platform::UserDefaults& defaults() const { return defaults_; }
    const std::string& key() const { return key_; }

private:
    Platform::UserDefaults& defaults_;
    std::string key_;
};

// The list in memory only.
class InMemoryTemplateStore final : public TemplateStore {
public:
    std::vector<DocumentTemplate> load() const override { return templates; }
    void save(const std::vector<DocumentTemplate>& list) override { templates = list; }

    std::vector<DocumentTemplate> templates;
};

} // namespace DocumentEngine
