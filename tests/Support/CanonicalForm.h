#pragma once

// What libxml2 reads from a text, as its canonical form (Canonical XML 1.0 with
// comments): two texts with the same canonical form mean the same document to every
// XML reader. Used to check that writing a tree back keeps what the text meant.

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vimbo_test {

inline void ignoreLibraryMessage(void*, const char*, ...) {}

// The canonical form of UTF-8 `text` (whatever its declaration says), or nothing when
// libxml2 finds it not well-formed or not namespace-well-formed, or cannot put it in
// canonical form (as when an entity stays unexpanded). Entities the text declares are
// expanded; nothing is loaded from outside: no external DTD or entity, no network.
inline std::optional<std::string> canonicalForm(std::string_view text) {
    struct Quiet {
        xmlExternalEntityLoader loader = xmlGetExternalEntityLoader();
        xmlGenericErrorFunc handler = xmlGenericError;
        void* handlerContext = xmlGenericErrorContext;
        Quiet() {
            xmlSetExternalEntityLoader([](const char*, const char*, xmlParserCtxtPtr) -> xmlParserInputPtr {
                return nullptr;
            });
            xmlSetGenericErrorFunc(nullptr, ignoreLibraryMessage);
        }
        ~Quiet() {
            xmlSetExternalEntityLoader(loader);
            xmlSetGenericErrorFunc(handlerContext, handler);
        }
    } quiet;
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> context(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!context) return std::nullopt;
    const int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options),
        xmlFreeDoc);
    if (!document || !context->wellFormed || !context->nsWellFormed) return std::nullopt;
    xmlChar* out = nullptr;
    int length = xmlC14NDocDumpMemory(document.get(), nullptr, XML_C14N_1_0, nullptr, 1, &out);
    if (length < 0 || !out) return std::nullopt;
    std::string canonical(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
    xmlFree(out);
    return canonical;
}

} // namespace vimbo_test
