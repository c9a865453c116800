/*
 * Keeps the custom templates that the store loaded and serves them after the built-ins. Every
 * change copies the held vector, edits the copy, then replaces the held list, emits the change
 * signal and saves, in that order. Name checks compare trimmed, case-folded display names against
 * both built-ins and custom templates.
 */
#include "DocumentEngine/TemplateManager.h"

#include "XMLApiKit/ScalarText.h"

#include "Platform/UUID.h"
#include "Platform/Unicode.h"

#include <algorithm>

namespace DocumentEngine {

namespace {

// Tabs and the space separators; line breaks are part of a name.
bool isBlank(char32_t c) {
    // Zs is the Unicode space-separator category, which covers the ordinary space and the no-break
    // space among others.
    return c == U'\t' || Platform::Unicode::generalCategory(c) == Platform::Unicode::GeneralCategory::Zs;
}

// Trims before folding, so " xml " and "XML" compare equal.
std::string comparable(std::string_view name) {
    return Platform::Unicode::caseFolded(TemplateManager::trimmed(name));
}

} // namespace

// The store is loaded only here and must not be null, since it is dereferenced at once.
TemplateManager::TemplateManager(std::unique_ptr<TemplateStore> store)
    : store_(std::move(store)), customTemplates_(store_->load()) {}

std::string TemplateManager::trimmed(std::string_view text) { return std::string(XMLApiKit::trimScalars(text, isBlank)); }

std::vector<DocumentTemplate> TemplateManager::allTemplates() const {
    std::vector<DocumentTemplate> all = DocumentTemplate::builtInTemplates();
    all.insert(all.end(), customTemplates_.begin(), customTemplates_.end());
    return all;
}

bool TemplateManager::isTemplateNameTaken(std::string_view name, const std::optional<std::string>& excluding) const {
    std::string wanted = comparable(name);
    auto takes = [&](const DocumentTemplate& record) {
        // When `excluding` is nullopt every id differs from it, so no template is skipped. A
        // built-in id such as "xml" can be excluded too.
        return record.id != excluding && comparable(record.displayName) == wanted;
    };
    const auto& builtIns = DocumentTemplate::builtInTemplates();
    return std::any_of(builtIns.begin(), builtIns.end(), takes) ||
           std::any_of(customTemplates_.begin(), customTemplates_.end(), takes);
}

void TemplateManager::addTemplate(const DocumentTemplate& record) {
    auto templates = customTemplates_;
    // The id is not checked, so adding a record with an existing id keeps both.
    templates.push_back(record);
    setCustomTemplates(std::move(templates));
}

void TemplateManager::updateTemplate(const DocumentTemplate& record) {
    auto found = std::find_if(customTemplates_.begin(), customTemplates_.end(),
                              [&](const DocumentTemplate& stored) { return stored.id == record.id; });
    // An unknown id changes nothing, emits no signal and does not save. Built-ins are never in
    // this list, so updating one is ignored.
    if (found == customTemplates_.end()) return;
    auto templates = customTemplates_;
    templates[static_cast<std::size_t>(found - customTemplates_.begin())] = record;
    setCustomTemplates(std::move(templates));
}

void TemplateManager::deleteTemplate(const std::string& id) {
    auto templates = customTemplates_;
    // Deleting an id that is absent still emits the signal and saves an unchanged list.
    std::erase_if(templates, [&](const DocumentTemplate& stored) { return stored.id == id; });
    setCustomTemplates(std::move(templates));
}

DocumentTemplate TemplateManager::duplicateTemplate(const DocumentTemplate& source) {
    // The copy keeps the source's extension: a copy of a schema template still makes
    // schema files.
    DocumentTemplate copy(Platform::UUID::random().string(), source.fileType, source.displayName + " Copy",
                          source.description, source.symbolName, source.boilerplate, false, source.fileExtension);
    addTemplate(copy);
    return copy;
}

void TemplateManager::setCustomTemplates(std::vector<DocumentTemplate> templates) {
    customTemplates_ = std::move(templates);
    // Listeners see the new list before it is saved. If save throws, the held list has already
    // changed.
    customTemplatesChanged_.emit();
    store_->save(customTemplates_);
}

} // namespace DocumentEngine
