#include "ProjectEngine/ProjectSerializer.h"

#include "Platform/FileURL.h"
#include "Platform/UTF8.h"
#include "Platform/Unicode.h"
#include "XMLApiKit/XMLDOMParser.h"
#include "XMLApiKit/XMLDocumentSerializer.h"
#include "XMLApiKit/XMLName.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <locale.h>

namespace ProjectEngine {

using Platform::UUID;
using XMLApiKit::XMLElement;

ProjectSerializer::Error::Error(Kind kind, std::string message)
    : kind_(kind), message_(std::move(message)),
      description_((kind == Kind::invalidFormat ? "Invalid project format: " : "Cannot save the project: ") + message_) {}

ProjectSerializer::Error ProjectSerializer::Error::invalidFormat(std::string message) {
    return Error(Kind::invalidFormat, std::move(message));
}

ProjectSerializer::Error ProjectSerializer::Error::unwritableContent(std::string message) {
    return Error(Kind::unwritableContent, std::move(message));
}

namespace {

constexpr std::string_view rootName = "xml-vimbo-project";

// Besides ASCII letters and digits, a file reference's path keeps the characters a
// URL path allows, except "+", which some readers take for a space.
constexpr std::string_view keptInPath = "!$&'()*,-./:=@_~";

// ---- writing ------------------------------------------------------------------

// Every value is written as text in which each "&" is an ampersand.
std::string escaped(std::string_view text, bool forAttribute) {
    return XMLApiKit::XMLDocumentSerializer::escaped(text, forAttribute);
}

// Every text goes into the file as it is; bytes that are not UTF-8 would make the
// whole file unreadable.
const std::string& checkedText(const std::string& text, const std::string& what) {
    if (!Platform::UTF8::isValid(text))
        throw ProjectSerializer::Error::unwritableContent(what + " is not valid UTF-8 text.");
    return text;
}

std::string attribute(const std::string& text, const std::string& what) {
    return escaped(checkedText(text, what), true);
}

// A path with a NUL in it names, to the system, only what stands before the NUL.
const std::string& checkedPath(const std::string& path, const std::string& what) {
    if (path.find('\0') != std::string::npos)
        throw ProjectSerializer::Error::unwritableContent(what + " holds a NUL character.");
    return checkedText(path, what);
}

std::string tooDeep() {
    std::string limit = std::to_string(ProjectSerializer::maximumGroupDepth);
    return "groups are nested more than " + limit + " levels deep; a project holds at most " + limit +
           " levels of groups.";
}

// Past this many levels of groups, lines are indented no further.
constexpr std::size_t deepestIndentedLevel = 16;

// A name the reader gives back unchanged as an element name: an XML name.
bool isReadableName(const std::string& name) {
    return Platform::UTF8::isValid(name) && XMLApiKit::XMLName::isName(name);
}

// The shortest text that reads back to the same number, with a decimal point for
// whole numbers; an exponent only far from the range of real file times.
std::string timeText(double seconds) {
    double magnitude = std::fabs(seconds);
    bool plain = seconds == 0 || (magnitude >= 1e-3 && magnitude < 9007199254740992.0); // 2^53
    char buffer[64];
    auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed)
                        : std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string text(buffer, result.ptr);
    if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
    return text;
}

// ` name="T"` for a present time, nothing for an absent one.
std::string timeAttribute(std::string_view name, const std::optional<Platform::Date>& time) {
    if (!time) return {};
    return " " + std::string(name) + "=\"" + timeText(time->secondsSinceReferenceDate) + "\"";
}

class Writer {
public:
    void line(std::size_t indent, std::initializer_list<std::string_view> parts) {
        out_.append(indent, ' ');
        for (std::string_view part : parts) out_.append(part);
        out_.push_back('\n');
    }

    // Lines of the form <K>V</K>, in ascending order of the names' canonical
    // compositions. `entry` is what one entry is called ("property"), `name` what
    // its name is called ("property key").
    void entries(std::size_t indent, std::string_view element, const std::map<std::string, std::string>& map,
                 const std::string& entry, const std::string& name) {
        if (map.empty()) {
            line(indent, {"<", element, "></", element, ">"});
            return;
        }
        std::vector<std::pair<std::string, const std::pair<const std::string, std::string>*>> sorted;
        for (const auto& pair : map) {
            if (!isReadableName(pair.first)) {
                if (!Platform::UTF8::isValid(pair.first))
                    throw ProjectSerializer::Error::unwritableContent("a " + name + " is not valid UTF-8 text.");
                throw ProjectSerializer::Error::unwritableContent("the " + name + " '" + pair.first +
                                                                  "' is not a valid XML name.");
            }
            sorted.emplace_back(Platform::Unicode::canonicalComposition(pair.first), &pair);
        }
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second->first < b.second->first;
        });
        line(indent, {"<", element, ">"});
        for (const auto& [composed, pair] : sorted) {
            const auto& [key, value] = *pair;
            std::string text = escaped(checkedText(value, "the value of the " + entry + " '" + key + "'"), false);
            line(indent + 4, {"<", key, ">", text, "</", key, ">"});
        }
        line(indent, {"</", element, ">"});
    }

    void items(const std::vector<ProjectItem>& roots) {
        struct Frame {
            const std::vector<ProjectItem>* list;
            std::size_t next;
            std::size_t indent;
        };
        // frames.size() - 1 is the depth of the group whose children are being written.
        auto indentOf = [](std::size_t depth) { return 8 + 4 * std::min(depth, deepestIndentedLevel); };
        std::vector<Frame> frames{{&roots, 0, indentOf(0)}};
        while (!frames.empty()) {
            Frame& top = frames.back();
            if (top.next == top.list->size()) {
                frames.pop_back();
                if (!frames.empty()) line(frames.back().indent, {"</group>"});
                continue;
            }
            const ProjectItem& item = (*top.list)[top.next++];
            std::size_t indent = top.indent;
            if (const ProjectFileRef* file = item.file()) {
                std::string url = escaped(
                    Platform::percentEncoded(checkedPath(file->relativePath, "a file path"), keptInPath), true);
                line(indent, {"<file url=\"", url, "\"", timeAttribute("last-read-time", file->lastReadTime),
                              timeAttribute("last-write-time", file->lastWriteTime), "></file>"});
                continue;
            }
            const ProjectGroup& group = *item.group();
            std::string name = attribute(group.name, "a group name");
            if (frames.size() > ProjectSerializer::maximumGroupDepth)
                throw ProjectSerializer::Error::unwritableContent(tooDeep());
            if (group.children.empty()) {
                line(indent, {"<group name=\"", name, "\"></group>"});
            } else {
                line(indent, {"<group name=\"", name, "\">"});
                frames.push_back({&group.children, 0, indentOf(frames.size())});
            }
        }
    }

    std::string finish() {
        out_.pop_back(); // the last line has no line end
        return std::move(out_);
    }

private:
    std::string out_;
};

// ---- reading ------------------------------------------------------------------

std::vector<const XMLElement*> childElements(const XMLElement& element) {
    std::vector<const XMLElement*> children;
    for (const auto& node : element.children())
        if (const XMLElement* child = node.asElement()) children.push_back(child);
    return children;
}

// The direct text children joined; CDATA sections, comments and elements do not count.
std::string textContent(const XMLElement& element) {
    std::string text;
    for (const auto& node : element.children())
        if (node.kind() == XMLApiKit::XMLNode::Kind::text) text += node.string();
    return text;
}

const std::string& attributeOrEmpty(const XMLElement& element, std::string_view name) {
    static const std::string empty;
    return element.attributes().valueOr(name, empty);
}

// Each element child is one entry named by the element; empty values are left out
// and a later entry replaces an earlier one.
void readEntries(const XMLElement& element, std::map<std::string, std::string>& into) {
    for (const XMLElement* child : childElements(element)) {
        std::string value = textContent(*child);
        if (!value.empty()) into[child->name()] = std::move(value);
    }
}

// A number in the syntax of strtod in the POSIX locale that makes up the whole text;
// anything else, leading white space included, is no time at all.
std::optional<Platform::Date> readTime(const XMLElement& element, std::string_view name) {
    const std::string* text = element.attribute(name);
    if (!text || text->empty() || std::string_view(" \t\n\v\f\r").find(text->front()) != std::string_view::npos)
        return std::nullopt;
    static const locale_t posix = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    char* end = nullptr;
    double seconds = ::strtod_l(text->c_str(), &end, posix);
    if (end != text->c_str() + text->size()) return std::nullopt;
    return Platform::Date{seconds};
}

// `path` as read from the attribute `text`; refused when it holds a NUL, which
// would make it open another file than the one it shows.
std::string readPath(std::string path, const std::string& text) {
    if (path.find('\0') != std::string::npos)
        throw ProjectSerializer::Error::invalidFormat("the path \"" + text + "\" holds a NUL character.");
    return path;
}

std::vector<ProjectItem> readItems(const XMLElement& entries) {
    std::vector<ProjectItem> roots;
    // A list is filled whole before the groups in it are entered, so the pointers
    // to their children lists stay valid.
    struct Pending {
        const XMLElement* element;
        std::vector<ProjectItem>* list;
        std::size_t depth; // of the items in the list
    };
    std::vector<Pending> pending{{&entries, &roots, 1}};
    while (!pending.empty()) {
        auto [element, list, depth] = pending.back();
        pending.pop_back();
        std::vector<std::pair<const XMLElement*, std::size_t>> groups;
        for (const XMLElement* child : childElements(*element)) {
            if (child->name() == "group") {
                if (depth > ProjectSerializer::maximumGroupDepth)
                    throw ProjectSerializer::Error::invalidFormat(tooDeep());
                groups.emplace_back(child, list->size());
                list->emplace_back(ProjectGroup(UUID::random(), attributeOrEmpty(*child, "name")));
            } else if (child->name() == "file") {
                const std::string& url = attributeOrEmpty(*child, "url");
                std::string path = readPath(Platform::percentDecoded(url).value_or(url), url);
                list->emplace_back(ProjectFileRef(UUID::random(), std::move(path), readTime(*child, "last-read-time"),
                                                  readTime(*child, "last-write-time")));
            }
        }
        for (auto [group, index] : groups)
            pending.push_back({group, &(*list)[index].group()->children, depth + 1});
    }
    return roots;
}

std::vector<TransformationBinding> readBindings(const XMLElement& element) {
    std::vector<TransformationBinding> bindings;
    for (const XMLElement* child : childElements(element)) {
        if (child->name() != "transformation-properties") continue;
        const std::string& xmlPath = attributeOrEmpty(*child, "url");
        const std::string& xslPath = attributeOrEmpty(*child, "xsl-url");
        TransformationBinding binding(UUID::random(), readPath(xmlPath, xmlPath), readPath(xslPath, xslPath));
        for (const XMLElement* parameters : childElements(*child))
            if (parameters->name() == "parameters") readEntries(*parameters, binding.parameters);
        bindings.push_back(std::move(binding));
    }
    return bindings;
}

} // namespace

std::string ProjectSerializer::serialize(const Project& project) {
    Writer writer;
    writer.line(0, {"<", rootName, " name=\"", attribute(project.name, "the project name"), "\">"});
    writer.entries(4, "properties", project.properties, "property", "property key");
    writer.line(4, {"<entries>"});
    writer.items(project.rootItems);
    writer.line(4, {"</entries>"});
    writer.line(4, {"<transformation-properties-entries>"});
    for (const TransformationBinding& binding : project.transformationBindings) {
        writer.line(8, {"<transformation-properties xsl-url=\"",
                        escaped(checkedPath(binding.xslPath, "a stylesheet path"), true), "\" url=\"",
                        escaped(checkedPath(binding.xmlPath, "a document path"), true), "\">"});
        writer.entries(12, "parameters", binding.parameters, "parameter", "parameter name");
        writer.line(8, {"</transformation-properties>"});
    }
    writer.line(4, {"</transformation-properties-entries>"});
    writer.line(0, {"</", rootName, ">"});
    return writer.finish();
}

Project ProjectSerializer::deserialize(std::string_view bytes) {
    XMLApiKit::XMLDocument document = XMLApiKit::XMLDOMParser::parseData(bytes);
    const XMLElement& root = *document.root;
    if (root.name() != rootName)
        throw Error::invalidFormat("Root element must be 'xml-vimbo-project', got '" + root.name() + "'");

    static const std::string untitled = "Untitled";
    std::map<std::string, std::string> properties;
    std::vector<ProjectItem> items;
    std::vector<TransformationBinding> bindings;
    for (const XMLElement* child : childElements(root)) {
        if (child->name() == "properties") {
            properties.clear();
            readEntries(*child, properties);
        } else if (child->name() == "entries") {
            items = readItems(*child);
        } else if (child->name() == "transformation-properties-entries") {
            bindings = readBindings(*child);
        }
    }
    return Project(UUID::random(), root.attributes().valueOr("name", untitled), std::move(items), std::move(bindings),
                   std::move(properties));
}

} // namespace ProjectEngine
