#include "XSDComposer/Model/Ancestors.h"

#include <utility>

namespace XSDComposer {

Ancestors::Link::~Link() {
    // A long chain of links nobody else shares is released one link at a time instead
    // of through nested destructors.
    auto rest = std::move(next);
    while (rest && rest.use_count() == 1) rest = std::move(rest->next);
}

Ancestors::Ancestors(std::initializer_list<std::string> keys) {
    for (const auto& key : keys) head_ = std::make_shared<const Link>(key, head_);
}

bool Ancestors::contains(std::string_view key) const {
    for (const Link* link = head_.get(); link; link = link->next.get())
        if (link->key == key) return true;
    return false;
}

Ancestors Ancestors::adding(std::string key) const {
    Ancestors result = *this;
    result.head_ = std::make_shared<const Link>(std::move(key), head_);
    return result;
}

std::set<std::string> Ancestors::keys() const {
    std::set<std::string> keys;
    for (const Link* link = head_.get(); link; link = link->next.get()) keys.insert(link->key);
    return keys;
}

Ancestors Ancestors::foreign(bool foreign) const {
    Ancestors result = *this;
    result.foreign_ = foreign_ || foreign;
    return result;
}

} // namespace XSDComposer
