#pragma once

#include <map>
#include <string>
#include <string_view>

namespace App {

// The double-quoted `xmlns="…"` and `xmlns:p="…"` declarations anywhere in the text,
// read by hand from each "xmlns" on (a prefix of ASCII letters, digits, "_" and "-";
// white space around "="), so the time it takes grows with the text and nothing more.
// The default namespace is under the empty prefix; a later declaration of a prefix
// wins. Declarations in single quotes are not read.
std::map<std::string, std::string> scanNamespaceDeclarations(std::string_view text);

} // namespace App
