#pragma once

#include "DocumentEngine/DocumentTemplate.h"
#include "DocumentEngine/TemplateStore.h"

#include "Platform/Signal.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DocumentEngine {

// The user's custom templates: read from the store once, then kept here, and written
// back whole after every change. No operation fails. Lives on the main thread.
class TemplateManager {
public:
    explicit TemplateManager(std::unique_ptr<TemplateStore> store);

    TemplateStore& store() const { return *store_; }

    // In the user's order, the order of adding.
    const std::vector<DocumentTemplate>& customTemplates() const { return customTemplates_; }
    // Emitted on every change of customTemplates, also one that leaves it as it was
    // (deleting an id that is not there).
    const Platform::Signal<>& customTemplatesChanged() const { return customTemplatesChanged_; }

    // The built-in templates, then the custom ones.
    std::vector<DocumentTemplate> allTemplates() const;

    // Whether a template other than `excluding` has the name, ignoring letter case and
    // the spaces and tabs around either name (not line breaks). Names are valid UTF-8,
    // as all engine text is.
    bool isTemplateNameTaken(std::string_view name, const std::optional<std::string>& excluding = std::nullopt) const;

    // The text without the spaces and tabs around it (line breaks stay), as template
    // names, descriptions and extensions are stored and compared.
    static std::string trimmed(std::string_view text);
    // Appended as given.
    void addTemplate(const DocumentTemplate& record);
    // Replaces the first custom template with the same id; none, and nothing happens.
    void updateTemplate(const DocumentTemplate& record);
    void deleteTemplate(const std::string& id);
    // A custom copy named after the source with " Copy", appended. Its name is not
    // checked against the others.
    DocumentTemplate duplicateTemplate(const DocumentTemplate& source);

private:
    void setCustomTemplates(std::vector<DocumentTemplate> templates);

    std::unique_ptr<TemplateStore> store_;
    std::vector<DocumentTemplate> customTemplates_;
    Platform::Signal<> customTemplatesChanged_;
};

} // namespace DocumentEngine
